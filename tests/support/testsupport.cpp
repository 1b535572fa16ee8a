#include "support/testsupport.h"

#include "common/screenregistry.h"
#include "app/startup.h"
#include "common/basTidewell.h"
#include "common/screen.h"
#include "common/widgets.h"
#include "common/services.h"
#include "data/connection.h"

#include <QApplication>
#include <QPointer>
#include <QCloseEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpontaneKeyEvent>
#include <QTest>

#include <stdexcept>

TestFolder::TestFolder(bool openDb) : DataFolder(openDb) { resetHandOverValues(); }

TestFolder::~TestFolder() {
    for (Screen* s : openScreens()) {
        gbCanUnload = true;
        s->unload();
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

ExportStandIn::ExportStandIn() {
    m_previousScreen = registerScreen(QStringLiteral("frmMasterOut"), [] {
        auto* out = new Screen;
        out->setObjectName(QStringLiteral("frmMasterOut"));
        (new QLabel(out))->setObjectName(QStringLiteral("lblSelect"));
        return out;
    });
    m_previous = setModalHandler([this](Screen* out) {
        opened << controlText(out, QStringLiteral("lblSelect"));
        gbCanUnload = true;
        out->unload();
    });
}

ExportStandIn::~ExportStandIn() {
    setModalHandler(m_previous);
    registerScreen(QStringLiteral("frmMasterOut"), m_previousScreen);
}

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
