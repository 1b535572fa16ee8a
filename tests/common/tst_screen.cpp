// The screen base and shared widgets, driven as a person would.
#include "common/basTidewell.h"
#include "common/longwork.h"
#include "common/messages.h"
#include "common/placement.h"
#include "common/screen.h"
#include "common/screenfit.h"
#include "common/screenregistry.h"
#include "common/widgets.h"
#include "support/testsupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

class Probe : public Screen {
public:
    Probe() {
        setObjectName("frmProbe");
        resize(400, 300);
        box = new QLineEdit("abc", this);
        box->setObjectName("txtBox");
        box2 = new QLineEdit("xyz", this);
        box2->setObjectName("txtBox2");
        placeAt(box2, 0, 40);
        for (const char* n : {"cmdESC", "cmdF1", "cmdF2", "cmdF3"}) {
            auto* b = new QPushButton("押す", this);
            b->setObjectName(n);
            connect(b, &QPushButton::clicked, this,
                    [this, n] { pressed << QString::fromLatin1(n); });
        }
        connect(this, &Screen::activated, this, [this] { ++activations; });
    }
    QLineEdit* box;
    QLineEdit* box2;
    QStringList pressed;
    int activations = 0;
};

// When a window was shown, and when it was drawn whole, in ms since start().
class WindowLog : public QObject {
public:
    explicit WindowLog(QWidget* w) : m_w(w) { w->installEventFilter(this); }
    void start() {
        m_clock.start();
        shows.clear();
        wholePaints.clear();
    }
    QList<qint64> shows, wholePaints;

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        if (!m_clock.isValid()) return false;
        if (ev->type() == QEvent::Show) shows << m_clock.elapsed();
        if (ev->type() == QEvent::Paint &&
            static_cast<QPaintEvent*>(ev)->region().boundingRect() == m_w->rect())
            wholePaints << m_clock.elapsed();
        return false;
    }

private:
    QWidget* m_w;
    QElapsedTimer m_clock;
};

}  // namespace

class ScreenTest : public QObject {
    Q_OBJECT
private slots:
    void functionKeysPressActiveButtonsFirst() {
        TestFolder folder(false);
        Probe p;
        p.showModeless();
        p.box->setFocus();
        QTest::keyClick(p.box, Qt::Key_F1);
        QTest::keyClick(p.box, Qt::Key_Escape);  // before the box can take Esc
        ctl<QPushButton>(&p, "cmdF2")->setEnabled(false);
        QTest::keyClick(p.box, Qt::Key_F2);
        ctl<QPushButton>(&p, "cmdF3")->setText("  ");
        QTest::keyClick(p.box, Qt::Key_F3);
        QTest::keyClick(p.box, Qt::Key_F4);  // no such button
        QCOMPARE(p.pressed, (QStringList{"cmdF1", "cmdESC"}));
        QCOMPARE(p.box->text(), QStringLiteral("abc"));
        auto* f1 = ctl<QPushButton>(&p, "cmdF1");
        f1->setFocus();
        QTest::keyClick(f1, Qt::Key_Return);  // Enter on a button presses it
        QCOMPARE(p.pressed.last(), QStringLiteral("cmdF1"));
    }

    void closeBoxNeverClosesAndUnloadNeedsTheFlag() {
        TestFolder folder(false);
        QPointer<Probe> p = new Probe;
        p->setChecksCanUnload(true);
        p->showModeless();
        pressCloseBox(p);
        QVERIFY(p->isVisible());
        gbCanUnload = false;
        QVERIFY(!p->unload());
        gbCanUnload = true;
        QVERIFY(p->unload());
        QVERIFY(!p->isVisible());
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(p.isNull());  // an unloaded screen is gone
    }

    void leavingLetsNoOtherScreenClose() {
        TestFolder folder(false);
        QPointer<Probe> opener = new Probe;
        opener->setChecksCanUnload(true);
        opener->showModeless();
        // A dialog that closes itself by its own action, as every chooser does.
        setModalHandler([](Screen* dlg) { click(dlg, "cmdF1"); });
        QPointer<Probe> dlg = new Probe;
        dlg->setChecksCanUnload(true);
        connect(ctl<QPushButton>(dlg, "cmdF1"), &QPushButton::clicked, dlg, [&] {
            QVERIFY(!dlg->unload());
            QVERIFY(dlg->leave());
        });
        dlg->showModal();
        setModalHandler(nullptr);
        QVERIFY(dlg->isUnloaded());
        QVERIFY(!gbCanUnload);
        pressCloseBox(opener);
        QVERIFY(!opener->unload());
        QVERIFY(opener->isVisible());
        QVERIFY(opener->leave());
    }

    void activationFiresForOurScreensOnly() {
        TestFolder folder(false);
        ScriptedMessages msgs;
        Probe opener;
        opener.showModeless();
        QCOMPARE(opener.activations, 1);
        msgBox("a box is not a screen");
        QCOMPARE(opener.activations, 1);
        int dialogActivations = 0;
        setModalHandler([&](Screen* dlg) {
            QCOMPARE(findScreen("frmDialog"), dlg);
            dlg->unload();
        });
        auto* dlg = new Probe;
        dlg->setObjectName("frmDialog");
        connect(dlg, &Screen::activated, [&] { ++dialogActivations; });
        dlg->showModal();
        setModalHandler(nullptr);
        QCOMPARE(dialogActivations, 1);
        QCOMPARE(opener.activations, 2);  // the opener is active again
        // Another program handing the focus back is no activation.
        opener.activateWindow();
        QCOMPARE(opener.activations, 2);
    }

    void screensOpenCentredOnTheDesktop() {
        TestFolder folder(false);
        Screen s;
        s.resize(300, 200);
        s.showModeless();
        // With its frame, where none of ours has been framed yet: the allowance for one.
        const QRect area = s.screen()->availableGeometry();
        const QSize whole = QSize(300, 200).grownBy(kFrameAllowance);
        QCOMPARE(s.pos(), QPoint(area.left() + (area.width() - whole.width()) / 2,
                                 area.top() + (area.height() - whole.height()) / 2));
        // Moved by the user, it stays where it was put when a dialog above it closes.
        s.move(10, 20);
        emit s.activated();
        QCOMPARE(s.pos(), QPoint(10, 20));
    }

    void topLevelScreenHidesTheMenu() {
        TestFolder folder(false);
        Probe menu;
        setMenuScreen(&menu);
        menu.showModeless();
        auto* s = new Probe;
        s->setHidesMenu(true);
        s->showModeless();
        QVERIFY(!menu.isVisible());
        s->unload();
        QVERIFY(menu.isVisible());
        QCOMPARE(menu.activations, 2);
        setMenuScreen(nullptr);
    }

    // The board's key to the search: the board unloads, the menu's activation opens the
    // search. The menu stays hidden between the two (shown and hidden at once, a compositing
    // desktop may map it after the hide, over the search) and comes back after the search.
    void theMenuStaysHiddenBetweenTwoScreens() {
        TestFolder folder(false);
        Probe menu;
        setMenuScreen(&menu);
        menu.showModeless();
        auto* board = new Probe;
        board->setHidesMenu(true);
        board->showModeless();
        QPointer<Probe> search;
        connect(&menu, &Screen::activated, &menu, [&search] {
            if (search) return;
            search = new Probe;
            search->setHidesMenu(true);
            search->showModeless();
        });
        WindowLog log(&menu);
        log.start();
        board->unload();
        QVERIFY(search && search->isVisible());
        QVERIFY(!menu.isVisible());
        QCOMPARE(log.shows.size(), 0);
        search->unload();
        QVERIFY(menu.isVisible());
        QCOMPARE(log.shows.size(), 1);
        QCOMPARE(menu.activations, 3);
        setMenuScreen(nullptr);
    }

    // A screen is drawn whole again a while after a window over it has gone: a dialog
    // closed, long work's progress window with the screen's picture held meanwhile. Drawn
    // only at once, a compositing desktop may keep the picture it had.
    void aScreenIsDrawnAgainAfterAWindowOverItGoes_data() {
        QTest::addColumn<bool>("longWork");
        QTest::newRow("a dialog closed") << false;
        QTest::newRow("the progress window") << true;
    }
    void aScreenIsDrawnAgainAfterAWindowOverItGoes() {
        QFETCH(bool, longWork);
        TestFolder folder(false);
        Probe s;
        s.showModeless();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        WindowLog log(&s);
        if (longWork) {
            LongWork work(QStringLiteral("データ集計中．．．"), 0, {.screen = &s});
            s.box->setText(QStringLiteral("結果"));
            log.start();
        } else {
            auto* dialog = new Probe;
            dialog->showModeless();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            log.start();
            dialog->unload();
        }
        QTRY_VERIFY(!log.wholePaints.isEmpty() && log.wholePaints.last() >= 50);
        QTRY_VERIFY(log.wholePaints.last() >= 300);  // and again, for a busy desktop
    }

    // A popup list opened and closed (a menu, a tooltip the same) is the program's own
    // drawing over its screen: the screen is not drawn whole again for it.
    void aPopupDrawsNoScreenAgain() {
        TestFolder folder(false);
        Probe s;
        auto* list = new QComboBox(&s);
        list->addItems({QStringLiteral("一"), QStringLiteral("二")});
        s.showModeless();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QTest::qWait(1500);  // the passes of the screen's own showing are over
        WindowLog log(&s);
        log.start();
        for (int i = 0; i < 3; ++i) {
            list->showPopup();
            QTRY_VERIFY(list->view()->window()->isVisible());
            list->hidePopup();
            QTRY_VERIFY(!list->view()->window()->isVisible());
        }
        QTest::qWait(1500);
        QCOMPARE(log.wholePaints, QList<qint64>());
    }

    // A box opens over the screen that shows it, its parent, which places it there (Qt
    // centres a box over its parent; a compositor keeps it with it). The desktop's active
    // window comes later: a box shown as a screen opens would go over the menu it has just
    // hidden, or over nothing.
    void boxesOpenOverTheScreenThatShowsThem() {
        TestFolder folder(false);
        Probe menu;
        setMenuScreen(&menu);
        menu.showModeless();
        QTRY_COMPARE(QApplication::activeWindow(), &menu);

        auto* s = new Probe;
        s->setHidesMenu(true);
        QWidget* boxOver = nullptr;
        bool boxShown = false;
        connect(s, &Screen::activated, s, [&] {
            if (boxShown) return;
            boxShown = true;
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    boxOver = box->parentWidget();
                    box->defaultButton()->click();
                }
            });
            msgBox(QStringLiteral("開いたところで"));
        });
        s->showModeless();
        QVERIFY(boxShown);
        QCOMPARE(boxOver, s);
        QCOMPARE(activeScreen(), s);

        s->unload();
        QVERIFY(menu.isVisible());
        QCOMPARE(activeScreen(), &menu);
        setMenuScreen(nullptr);
    }

    void warmUpsRunOnceTheMenuIsPainted() {
        TestFolder folder(false);
        Probe menu;
        setMenuScreen(&menu);
        menu.showModeless();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        int first = 0, second = 0;
        registerWarmUp("frmProbe", [&first] { ++first; });
        registerWarmUp("frmProbe2", [&second] { ++second; });
        menu.repaint();
        QCOMPARE(first + second, 0);  // after the paint, not within it
        QTRY_COMPARE(first + second, 2);
        QCOMPARE(first, 1);
        QVERIFY(!warmUpsPending());
        setMenuScreen(nullptr);
    }

    void enteringABoxSelectsItsText() {
        TestFolder folder(false);
        Probe p;
        p.showModeless();
        QVERIFY(QTest::qWaitForWindowActive(&p));
        p.box2->setFocus(Qt::TabFocusReason);
        QCOMPARE(p.box2->selectedText(), QStringLiteral("xyz"));
        QTest::mouseClick(p.box, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::qWait(1);
        QCOMPARE(p.box->selectedText(), QStringLiteral("abc"));
    }

    void aMissingControlIsReported() {
        TestFolder folder(false);
        Probe p;
        MissingControls missing;
        QVERIFY(!ctl(&p, "txtBax"));
        QVERIFY(!ctl<QPushButton>(&p, "txtBox"));
        QVERIFY(!setControlText(&p, "cmdF", "x", 9));
        QVERIFY(!setControlText(findScreen("frmGone"), "lblTantou", "x"));
        QCOMPARE(controlText(&p, "PicFocus1"), QString());
        QCOMPARE(missing.reported, (QStringList{"frmProbe.txtBax: no such control",
                                                "frmProbe.txtBox: no such control",
                                                "frmProbe.cmdF_9: no such control",
                                                "(no screen).lblTantou: no such control",
                                                "frmProbe.PicFocus1: holds no text"}));
    }

    void lastFocusHolderHandsBackToTheFirst() {
        TestFolder folder(false);
        Probe p;
        p.showModeless();
        QVERIFY(QTest::qWaitForWindowActive(&p));
        ctl(&p, "PicFocus2")->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), p.focusHolder());
    }

    void labelButtonClicksOnReleaseOverIt() {
        TestFolder folder(false);
        Probe p;
        auto* lb = new LabelButton(&p, "lblSelect_1", "lblKubomi_1", "選択");
        place(lb, 10, 100, 80, 30);
        QSignalSpy clicked(lb, &LabelButton::clicked);
        p.showModeless();
        QTest::mousePress(lb, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(gbPressed);
        const QPoint drawn = scaledRect(QRect(10, 100, 80, 30), drawScale()).topLeft();
        QCOMPARE(lb->pos(), drawn + QPoint(1, 1));  // drawn pressed
        QTest::mouseRelease(lb, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!gbPressed);
        QCOMPARE(lb->pos(), drawn);
        QCOMPARE(clicked.count(), 1);
        QTest::mousePress(lb, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(lb, Qt::LeftButton, {}, QPoint(200, 5));  // released elsewhere
        QCOMPARE(clicked.count(), 1);
        lb->setChosen(true, vbColor(0xFFFF80));
        QCOMPARE(ctl<QLabel>(&p, "lblKubomi_1")->palette().color(QPalette::Window),
                 vbColor(0xFFFF80));
    }

    void wheelGathersSmallStepsToNotches() {
        TestFolder folder(false);
        Probe p;
        auto* bar = new QScrollBar(Qt::Vertical, &p);
        bar->setRange(0, 10);
        WheelScroller wheel(&p, [bar](const QPoint&) { return bar; });
        p.showModeless();
        auto spin = [&](int delta) {
            QWheelEvent ev(QPointF(5, 5), p.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(p.box, &ev);
        };
        for (int i = 0; i < 4; ++i) spin(-30);  // a touchpad's small steps: one notch
        QCOMPARE(bar->value(), 1);
        spin(-240);
        QCOMPARE(bar->value(), 3);
        bar->setEnabled(false);
        spin(-120);
        QCOMPARE(bar->value(), 3);
    }
};

QTEST_MAIN(ScreenTest)
#include "tst_screen.moc"
