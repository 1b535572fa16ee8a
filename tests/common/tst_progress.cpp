// The progress window's cancel flag, raised by キャンセル or Esc while the job offers it;
// long work on the screens' thread, its window on the screen while a step holds.
#include "common/frmSplash.h"
#include "common/longwork.h"
#include "support/testsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>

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
};

QTEST_MAIN(ProgressTest)
#include "tst_progress.moc"
