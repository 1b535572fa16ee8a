#include "support/testsupport.h"

#include "common/screenregistry.h"
#include "app/startup.h"
#include "common/basTidewell.h"
#include "common/placement.h"
#include "common/screenfit.h"
#include "common/frmSplash.h"
#include "common/screen.h"
#include "common/widgets.h"
#include "common/services.h"
#include "data/connection.h"
#include "settings/contracts.h"

#include <QApplication>
#include <QPixmapCache>
#include <QPointer>
#include <QScreen>
#include <QCloseEvent>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <utility>

namespace {

void failOnMissingControl(const QString& problem) {
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(problem), __FILE__, __LINE__);
    else
        qFatal("%s", qPrintable(problem));
}

void installMissingControlFailure() { setMissingControlHandler(failOnMissingControl); }

// A scale a test drew at by a DrawnAt it has let go: its next function takes the next scale,
// unless a DrawnAt of that function already stands.
bool g_testDrewAtItsOwn = false;
int g_drawnAtStanding = 0;

// What sets a type in a style sheet: a font or any of its parts.
const QRegularExpression kSheetType(QStringLiteral("(^|[\\s;{])font(-[a-z]+)?\\s*:"));

// What the screen base's check leaves to this one: a type set by a style sheet (on a
// control, or the program's own for every control), and a control with a style sheet not in
// its own type drawn at the scale.
QStringList typesBySheets(const QWidget* screen) {
    QStringList out;
    const auto name = [](const QWidget* w) {
        return QStringLiteral("%1 (%2)").arg(w->objectName(), w->metaObject()->className());
    };
    if (kSheetType.match(qApp->styleSheet()).hasMatch())
        out << QStringLiteral("the program's style sheet sets a type");
    QList<QWidget*> widgets = screen->findChildren<QWidget*>();
    widgets.prepend(const_cast<QWidget*>(screen));
    for (const QWidget* w : widgets) {
        if (w->styleSheet().isEmpty() || !w->isVisibleTo(screen)) continue;
        if (kSheetType.match(w->styleSheet()).hasMatch()) {
            out << QStringLiteral("%1 given a type by its style sheet").arg(name(w));
            continue;
        }
        if (!hasOwnType(w)) continue;
        // A bar coloured by its style sheet draws no text, so its type shows nowhere.
        if (const auto* l = qobject_cast<const QLabel*>(w); l && l->text().isEmpty()) continue;
        const QFont drawn = smallerType(ownType(w), drawScale(), w->logicalDpiY());
        if (QFontInfo(w->font()).pixelSize() != QFontInfo(drawn).pixelSize())
            out << QStringLiteral("%1 with a style sheet in %2 px, its own type drawn in %3 px")
                       .arg(name(w))
                       .arg(QFontInfo(w->font()).pixelSize())
                       .arg(QFontInfo(drawn).pixelSize());
    }
    return out;
}

// With LUMISALO_TEST_DRAW_SCALE set (one scale, or several parted by commas), every screen test
// runs drawn smaller: each test function, and each row of a table, at the next of the scales in
// turn (a test that puts the scale back to 1, or draws at one of its own through DrawnAt, gets
// the next one at its next test), and after every step each shown control must be where its
// own rectangle says and in its own type.
class DrawnSmallerCheck : public QObject {
public:
    explicit DrawnSmallerCheck(QList<double> scales) : m_scales(std::move(scales)) {}

protected:
    bool eventFilter(QObject* obj, QEvent* event) override {
        const char* function = QTest::currentTestFunction();
        // Each row of a table is a test of its own: its cleanup put the scale back. Compared
        // in place, for this runs for every event of every object.
        const char* row = function ? QTest::currentDataTag() : nullptr;
        if (function && (m_function != function || m_row != row)) {
            m_function = function;
            m_row = row;
            m_failed = false;
            const bool drewAtItsOwn = std::exchange(g_testDrewAtItsOwn, false);
            if ((drawScale() == 1.0 || drewAtItsOwn) && g_drawnAtStanding == 0)
                setDrawScale(m_scales[m_next++ % m_scales.size()]);
        }
        if (event->type() == QEvent::UpdateRequest && function && !m_failed) {
            if (auto* screen = qobject_cast<Screen*>(obj); screen && screen->isVisible()) {
                const QStringList wrong = controlsNotAsPlaced(screen) + typesBySheets(screen);
                if (!wrong.isEmpty()) {
                    m_failed = true;
                    QTest::qFail(
                        qPrintable(screen->objectName() +
                                   QStringLiteral(" drawn smaller at %1: ").arg(drawScale()) +
                                   wrong.join(QStringLiteral("; "))),
                        __FILE__, __LINE__);
                }
            }
        }
        return false;
    }

private:
    QList<double> m_scales;
    qsizetype m_next = 0;
    QByteArray m_function;
    QByteArray m_row;
    bool m_failed = false;
};

void installDrawnSmallerCheck() {
    const DrawScales drawn = drawScalesFrom(qEnvironmentVariable("LUMISALO_TEST_DRAW_SCALE"));
    // A scale mistyped would run every test at full size and say nothing.
    if (!drawn.fault.isEmpty()) qFatal("%s", qPrintable(drawn.fault));
    if (drawn.scales.isEmpty()) return;
    setDrawScale(drawn.scales.first());
    QCoreApplication::instance()->installEventFilter(new DrawnSmallerCheck(drawn.scales));
}

}  // namespace

// Every screen test links this file, so every one of them gets the failure.
Q_COREAPP_STARTUP_FUNCTION(installMissingControlFailure)
Q_COREAPP_STARTUP_FUNCTION(installDrawnSmallerCheck)

DrawScales drawScalesFrom(const QString& text) {
    DrawScales out;
    if (text.isEmpty()) return out;
    for (const QString& s : text.split(QLatin1Char(','))) {
        bool ok = false;
        const double scale = s.trimmed().toDouble(&ok);
        if (!ok || scale <= 0 || scale >= 1)
            return {{},
                    QStringLiteral("LUMISALO_TEST_DRAW_SCALE=%1: %2 is no scale between 0 and 1")
                        .arg(text, s.isEmpty() ? QStringLiteral("an empty part") : s)};
        out.scales << scale;
    }
    return out;
}

DrawnAt::DrawnAt(double scale) : m_previous(drawScale()) {
    ++g_drawnAtStanding;
    setDrawScale(scale);
}

DrawnAt::~DrawnAt() {
    setDrawScale(m_previous);
    --g_drawnAtStanding;
    g_testDrewAtItsOwn = true;
}

TestFolder::TestFolder(bool openDb) : DataFolder(openDb) { resetHandOverValues(); }

TestFolder::~TestFolder() {
    for (Screen* s : openScreens()) {
        s->leave();
        delete s;
    }
    setMenuScreen(nullptr);
    releaseInstanceLock();
    resetHandOverValues();
}

ScriptedMessages::ScriptedMessages() { m_previous = setMessageService(this); }
ScriptedMessages::~ScriptedMessages() { setMessageService(m_previous); }

int ScriptedMessages::show(const Message& m) {
    shown << m;
    if (onShow) onShow(m);
    return m_answers.isEmpty() ? defaultAnswer(m.style) : m_answers.takeFirst();
}

QStringList ScriptedMessages::texts() const {
    QStringList out;
    for (const Message& m : shown) out << m.text;
    return out;
}

void pressCloseBox(QWidget* window) {
    QCloseEvent ev;
    QSpontaneKeyEvent::setSpontaneous(&ev);
    // notify() keeps the event spontaneous; sendEvent() would not.
    QApplication::instance()->notify(window, &ev);
}

bool windowShowsItNow(QWidget* window) {
    const QImage shown = window->screen()
                             ->grabWindow(window->winId())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    QPixmapCache::clear();
    const QImage drawn = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return !shown.isNull() && shown == drawn;
}

QString progressShown() {
    auto* s = qobject_cast<frmSplash*>(findScreen(QStringLiteral("frmSplash")));
    if (!s) return QStringLiteral("none");
    const QString step = s->lblStep->text();
    return QStringLiteral("%1 %2 %3 %4%5/%6")
        .arg(windowShowsItNow(s) ? QStringLiteral("shown") : QStringLiteral("unpainted"),
             s->lblMsg1->text(), s->lblMsg2->text(), step.isEmpty() ? step : step + u' ',
             s->lblNow->text(), s->lblTotal->text());
}

ProgressLooks::ProgressLooks() {
    auto* timer = new QTimer;
    m_timer.reset(timer);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [this] {
        const QString look = progressShown();
        if (look != QLatin1String("none") && !look.endsWith(QLatin1String(" /")) &&
            !seen.contains(look)) {
            seen << look;
            const std::lock_guard lock(m_mutex);
            m_shared << look;
            m_changed.notify_all();
        }
    });
    timer->start();
}

ProgressLooks::~ProgressLooks() = default;

bool ProgressLooks::waitUntilSeen(const QString& part, int timeoutMs) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return !m_shared.filter(part).isEmpty(); });
}

bool ProgressLooks::waitUntilSeen(const QRegularExpression& look, int timeoutMs) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return !m_shared.filter(look).isEmpty(); });
}

bool windowShowsItDrawnAnew(QWidget* window) {
    return QTest::qWaitFor([window] { return windowShowsItNow(window); }, 3000);
}

void click(QWidget* screen, const QString& name, int index) {
    QWidget* w = ctl(screen, name, index);
    QVERIFY2(w, qPrintable(controlName(name, index)));
    QTest::mouseClick(w, Qt::LeftButton);
}

void type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    bool ascii = true;
    for (QChar c : text) ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(box, text);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

QString focused() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

namespace {

// The controls of one declaration: itself, or each element of an array.
QStringList controlNames(const Control& c) {
    if (c.first < 0) return {c};
    QStringList out;
    for (int i = c.first; i <= c.last; ++i) out << controlName(c, i);
    return out;
}

bool isOfKind(const QWidget* w, Control::Kind kind) {
    switch (kind) {
    case Control::Label: return qobject_cast<const QLabel*>(w);
    case Control::List: return qobject_cast<const QListWidget*>(w);
    case Control::Option: return qobject_cast<const QRadioButton*>(w);
    case Control::Box: return qobject_cast<const QLineEdit*>(w);
    case Control::Button: return qobject_cast<const QPushButton*>(w);
    }
    return false;
}

}  // namespace

std::unique_ptr<Screen> makeStandIn(const QString& name, std::span<const Control> controls) {
    auto s = std::make_unique<Screen>();
    s->setObjectName(name);
    for (const Control& c : controls)
        for (const QString& n : controlNames(c)) {
            QWidget* w = nullptr;
            switch (c.kind) {
            case Control::Label: w = new QLabel(s.get()); break;
            case Control::List: w = new QListWidget(s.get()); break;
            case Control::Option: w = new QRadioButton(s.get()); break;
            case Control::Box: w = new QLineEdit(s.get()); break;
            case Control::Button: w = new QPushButton(s.get()); break;
            }
            w->setObjectName(n);
        }
    return s;
}

void verifyContract(const QWidget* screen, std::span<const Control> controls) {
    for (const Control& c : controls)
        for (const QString& n : controlNames(c)) {
            const auto* w = screen->findChild<QWidget*>(n);
            QVERIFY2(w && isOfKind(w, c.kind), qPrintable(screen->objectName() + '.' + n));
        }
}

void verifyWarmUpLeavesNothing(const std::function<void()>& warmUp) {
    const QString before = databaseDump(*gcnDB);
    const auto windows = QApplication::topLevelWidgets().size();
    warmUp();
    QCOMPARE(databaseDump(*gcnDB), before);
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    QVERIFY(openScreens().isEmpty());
}

ExportStandIn::ExportStandIn() {
    m_previousScreen = registerScreen(frmMasterOutContract::screen,
                                      [] { return standIn<frmMasterOutContract>().release(); });
    m_previous = setModalHandler([this](Screen* out) {
        opened << controlText(out, frmMasterOutContract::lblSelect);
        out->leave();
    });
}

ExportStandIn::~ExportStandIn() {
    setModalHandler(m_previous);
    registerScreen(frmMasterOutContract::screen, m_previousScreen);
}

MissingControls::MissingControls() {
    setMissingControlHandler([this](const QString& problem) { reported << problem; });
}

MissingControls::~MissingControls() { installMissingControlFailure(); }

int sweepScreenSave(Screen* screen, const std::function<void()>& save, ScriptedMessages& msgs) {
    const QString before = databaseDump(*gcnDB);
    const QPointer<Screen> open(screen);
    EndRecorder end;
    msgs.shown.clear();
    return sweepStatementFaults(save, [&](int n) {
        const QByteArray where = "write " + QByteArray::number(n);
        QVERIFY2(databaseDump(*gcnDB) == before, where + ": the database changed");
        bool told = false;
        for (const Message& m : msgs.shown)
            told = told || m.text.startsWith(QStringLiteral("データの更新に失敗しました。\r\n"));
        QVERIFY2(told, where + ": no stop message");
        QVERIFY2(end.count == 0, where + ": the program ended");
        QVERIFY2(open && !open->isUnloaded(), where + ": the screen closed");
        QVERIFY2(!gcnDB->inTransaction(), where + ": a transaction stayed open");
        msgs.shown.clear();
    });
}
