// A program run in parts loses no function to a misspelt table: the program is run again
// as ctest runs one of its parts, with the part table of each case.
#include "support/rulesupport.h"

#include <QFile>
#include <QProcess>
#include <QTest>

// The class plays both sides: the data-driven test starts this program again with a table, a part
// and a list of parts in the environment, and in that child init() decides whether
// aPartsFunction() runs, is skipped or fails. The outer run goes through init() too, before every
// function and every row.
class TestParts : public QObject {
    Q_OBJECT

private slots:
    // The table comes from LUMISALO_TEST_TABLE ("function=part ..."), the case's.
    void init() {
        QHash<QString, QString> partOf;
        // "aPartsFunction=screens" gives the key aPartsFunction and the value screens. An empty
        // table gives an empty hash, which the row "other not run" relies on.
        for (const QString& entry :
             qEnvironmentVariable("LUMISALO_TEST_TABLE").split(' ', Qt::SkipEmptyParts))
            partOf.insert(entry.section('=', 0, 0), entry.section('=', 1));
        if (!inThisTestPart(*this, partOf)) QSKIP("another part's");
    }

    // What the runs of the cases run.
    void aPartsFunction() {}

    void aTableThatCouldLoseAFunctionFailsTheRun_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("parts");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("told");
        QTest::newRow("its part") << "aPartsFunction=screens"
                                  << "screens"
                                  << "screens other" << true
                                  << "PASS   : TestParts::aPartsFunction()";
        // A skipped function leaves the exit code at 0, as a passed one does, so the text looked
        // for is what tells this row from the first.
        QTest::newRow("another part")
            << "aPartsFunction=screens"
            << "other"
            << "screens other" << true << "SKIP   : TestParts::aPartsFunction()";
        QTest::newRow("a misspelt part")
            << "aPartsFunction=sceens"
            << "screens"
            << "screens other" << false
            << "aPartsFunction's part sceens is none of the parts run (screens other)";
        // Table and list agree here; it is the part asked for that is in neither.
        QTest::newRow("a part no list knows")
            << "aPartsFunction=screens"
            << "screen"
            << "screens other" << false << "part screen is none of the parts run";
        QTest::newRow("a misspelt function")
            << "aPartFunction=screens"
            << "screens"
            << "screens other" << false << "aPartFunction has a part but is no test function";
        // With no entry, the function would fall to the part "other", and the list does not hold
        // that part.
        QTest::newRow("other not run")
            << ""
            << "screens"
            << "screens" << false << "has no part and no part \"other\" is run";
        QTest::newRow("no list") << "aPartsFunction=screens"
                                 << "screens"
                                 << "" << false << "part screens is none of the parts run ()";
    }
    void aTableThatCouldLoseAFunctionFailsTheRun() {
        QFETCH(QString, table);
        QFETCH(QString, part);
        QFETCH(QString, parts);
        QFETCH(bool, passes);
        QFETCH(QString, told);
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // All three are set even when empty, so that values inherited from the outer run cannot
        // decide a case.
        env.insert("LUMISALO_TEST_TABLE", table);
        env.insert("LUMISALO_TEST_PART", part);
        env.insert("LUMISALO_TEST_PARTS", parts);
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QFile::symLinkTarget("/proc/self/exe"), {"aPartsFunction"});
        QVERIFY(run.waitForFinished(120000));
        const QString out = QString::fromUtf8(run.readAll());
        QVERIFY2(out.contains(told), qPrintable(out));
        // Compared in both directions: a faulty table must fail the child, and a right one must
        // not.
        QCOMPARE(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, passes);
    }
};

// No application object is needed, since waitForFinished() waits without an event loop.
QTEST_APPLESS_MAIN(TestParts)
#include "tst_testparts.moc"
