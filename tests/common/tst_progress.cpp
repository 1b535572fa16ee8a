// The progress window's cancel flag, raised by キャンセル or Esc while the job offers it.
#include "common/frmSplash.h"
#include "support/testsupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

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
};

QTEST_MAIN(ProgressTest)
#include "tst_progress.moc"
