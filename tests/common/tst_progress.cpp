// The progress window's cancel flag, raised by キャンセル or Esc while the job offers it;
// long work on the screens' thread, its window on the screen while a step holds, its
// キャンセル pressed while the rest of the input is dropped, and a box it opens answered.
#include "common/frmSplash.h"
#include "common/longwork.h"
#include "common/placement.h"
#include "support/heldwork.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

class ProgressTest : public QObject {
    Q_OBJECT
private slots:
    void cancelOnlyEmptiesTheTag() {
        TestFolder folder(false);
        auto* s = new frmSplash;
        QCOMPARE(s->windowTitle(), QStringLiteral("進行状況"));
        QVERIFY(s->cmdESC->isHidden());
        QCOMPARE(s->lblBar->text(), QStringLiteral("/"));
        s->setTag("frmResult3");
        s->showModeless();
        s->prgBar->setMaximum(3);
        s->prgBar->setValue(1);
        QTest::keyClick(s, Qt::Key_Escape);  // no cancel offered: no keys of its own
        QCOMPARE(s->tag(), QStringLiteral("frmResult3"));
        s->cmdESC->show();
        QTest::keyClick(s, Qt::Key_Escape);  // Esc is the cancel offered
        QCOMPARE(s->tag(), QString());
        s->setTag("frmResult3");
        QTest::mouseClick(s->cmdESC, Qt::LeftButton);
        QCOMPARE(s->tag(), QString());
        QVERIFY(!s->isUnloaded());
        pressCloseBox(s);
        QVERIFY(!s->isUnloaded());
        QVERIFY(s->unload());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The screen a work holds is drawn again as the work leaves it, what changed in it
    // meanwhile included; a control the screen itself keeps still stays so.
    void theHeldScreenIsDrawnAgainAfterTheWork() {
        TestFolder folder(false);
        QWidget screen;
        place(&screen, 0, 0, 300, 120);
        auto* changed = new QLabel("前", &screen);
        place(changed, 10, 10, 200, 20);
        auto* panel = new QWidget(&screen);
        place(panel, 10, 40, 200, 60);
        auto* inPanel = new QLabel("前", panel);
        place(inPanel, 0, 0, 200, 20);
        auto* still = new QLabel("前", &screen);
        place(still, 10, 100, 200, 20);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        still->setUpdatesEnabled(false);
        {
            LongWork work("データ集計中．．．", 500, {.screen = &screen});
            QVERIFY(!screen.updatesEnabled() && !inPanel->updatesEnabled());
            changed->setText("後");
            inPanel->setText("後");
        }
        QVERIFY(screen.updatesEnabled() && changed->updatesEnabled() && inPanel->updatesEnabled());
        QVERIFY(!still->updatesEnabled());
        still->setUpdatesEnabled(true);
        QLabel drawn("後");
        place(&drawn, 0, 0, 200, 20);
        const QImage want = drawn.grab().toImage();
        QTRY_COMPARE(shownPicture(&screen).copy(changed->geometry()), want);
        QCOMPARE(shownPicture(&screen).copy(inPanel->geometry().translated(panel->pos())), want);
    }

    // While a step holds, the window is on the screen drawn as it stands, its figures as
    // the work last set them; what is typed meanwhile is dropped; at the end it is gone.
    void longWorkKeepsItsWindowOnTheScreen() {
        TestFolder folder(false);
        QLineEdit box;
        box.show();
        ProgressLooks looks;
        {
            LongWork work("データ集計中．．．");
            for (int i = 1; i <= 2; ++i) {
                work.progress(i, 2, QString("%1回目").arg(i));
                const QString look = QString("%1回目 %1/2").arg(i);
                work.beside([&] { looks.waitUntilSeen(look); });
            }
            QTest::keyClicks(&box, "abc");
            QCOMPARE(box.text(), QString());
        }
        QCOMPARE(looks.seen, (QStringList{"shown データ集計中．．． 1回目 1/2",
                                          "shown データ集計中．．． 2回目 2/2"}));
        QVERIFY(!findScreen("frmSplash"));
        QTest::keyClicks(&box, "abc");
        QCOMPARE(box.text(), QString("abc"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Work that may be stopped offers キャンセル: a click on it or Esc on any window of the
    // program presses it while the work runs; what else is typed is dropped.
    void cancelPressedWhileTheWorkRuns_data() {
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("キャンセル clicked") << false;
        QTest::newRow("Esc on another window") << true;
    }
    void cancelPressedWhileTheWorkRuns() {
        QFETCH(bool, byEsc);
        TestFolder folder(false);
        QLineEdit box;
        box.show();
        {
            LongWork work("データ集計中．．．", 0, {.cancellable = true});
            work.progress(1, 3);
            auto* w = qobject_cast<frmSplash*>(findScreen("frmSplash"));
            QVERIFY(w && w->isVisible() && w->cmdESC->isVisible());
            QTest::keyClicks(&box, "abc");
            QTest::keyClick(&box, Qt::Key_Return);
            QCOMPARE(box.text(), QString());
            QVERIFY(!work.cancelled());
            if (byEsc)
                QTest::keyClick(&box, Qt::Key_Escape);
            else
                QTest::mouseClick(w->cmdESC, Qt::LeftButton);
            QVERIFY(work.cancelled());
        }
        // Without the offer, Esc is dropped with the rest.
        {
            LongWork work("データ集計中．．．");
            auto* w = qobject_cast<frmSplash*>(findScreen("frmSplash"));
            QVERIFY(w && w->cmdESC->isHidden());
            QTest::keyClick(&box, Qt::Key_Escape);
            QTest::keyClick(w, Qt::Key_Escape);
            QVERIFY(!work.cancelled());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A box the work opens shows over its window with the ordinary pointer, takes a click,
    // and the work goes on after it, its window and its hold as they were.
    void aBoxOpenedByTheWorkIsAnswered() {
        TestFolder folder(false);
        QLineEdit box;
        box.show();
        {
            LongWork work("メール送信中");
            work.progress(2, 4, "  50% 完了しました");
            work.seeNow();
            QStringList seen;
            QTimer look;
            look.setInterval(10);
            QElapsedTimer waited;
            waited.start();
            connect(&look, &QTimer::timeout, [&] {
                auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!b && waited.elapsed() < 60000) return;
                look.stop();
                if (!b) return;
                const QCursor* c = QApplication::overrideCursor();
                seen << (c && c->shape() == Qt::WaitCursor ? "busy pointer" : "ordinary pointer")
                     << "over " + b->parentWidget()->objectName();
                if (Screen* w = findScreen("frmSplash"); w && w->isVisible())
                    seen << controlText(w, "lblNow") + "/" + controlText(w, "lblTotal") + " " +
                                controlText(w, "lblMsg2");
                QTest::mouseClick(b->defaultButton(), Qt::LeftButton);
            });
            look.start();
            QCOMPARE(msgBox("553   メールアドレスが正しくありません。"), int(vbOK));
            QCOMPARE(seen,
                     (QStringList{"ordinary pointer", "over frmSplash", "2/4   50% 完了しました"}));
            work.progress(3, 4, "  75% 完了しました");
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            Screen* w = findScreen("frmSplash");
            QVERIFY(w && w->isVisible());
            QTRY_COMPARE_WITH_TIMEOUT((work.keepPainted(), controlText(w, "lblNow")), QString("3"),
                                      60000);
            QTest::keyClicks(&box, "abc");
            QCOMPARE(box.text(), QString());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(ProgressTest)
#include "tst_progress.moc"
