// The check the screen tests run drawn smaller: a scale mistyped stops the run rather than
// run every test at full size, and a control given a type by a style sheet is found, as one
// placed by hand is. The program is run again with the case's scale and screen.
#include "common/placement.h"
#include "common/screen.h"
#include "common/screenfit.h"
#include "support/testsupport.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTest>

namespace {

// A screen with one placed label that has both a type of its own and the case's style sheet, the
// pair the drawn-smaller check has to tell apart. The label needs its text: the check passes over
// a label without any before it compares sizes.
class Counter : public Screen {
public:
    explicit Counter(const QString& sheet) {
        setObjectName(QStringLiteral("frmCounter"));
        placeFixedSize(this, 400, 300);
        auto* label = new QLabel(QStringLiteral("来店者数"), this);
        label->setObjectName(QStringLiteral("lblRaiten"));
        place(label, 10, 20, 120, 24);
        QFont own = label->font();
        own.setPointSizeF(12);
        setType(label, own);
        label->setStyleSheet(sheet);
    }
};

}  // namespace

// Reading the scales is tested by direct calls. The check itself is tested in a child process,
// because it reports by failing the running test or by qFatal(), which would take this program
// down with it.
class DrawnSmallerTest : public QObject {
    Q_OBJECT

private slots:
    void aScaleIsReadOrRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<double>>("scales");
        QTest::addColumn<QString>("fault");
        QTest::newRow("unset") << "" << QList<double>{} << "";
        QTest::newRow("one") << "0.87" << QList<double>{0.87} << "";
        QTest::newRow("two in turn") << "0.87,0.91" << QList<double>{0.87, 0.91} << "";
        // Split at the comma this is "0" and "87". The 0 is refused at once, so the fault names it
        // and not the 87.
        QTest::newRow("a decimal comma")
            << "0,87" << QList<double>{}
            << "LUMISALO_TEST_DRAW_SCALE=0,87: 0 is no scale between 0 and 1";
        QTest::newRow("a word") << "small" << QList<double>{}
                                << "LUMISALO_TEST_DRAW_SCALE=small: small is no scale between 0 "
                                   "and 1";
        // One bad part discards the good ones before it: 0.87 is read first, yet no scale comes
        // back.
        QTest::newRow("larger") << "0.87,1.5" << QList<double>{}
                                << "LUMISALO_TEST_DRAW_SCALE=0.87,1.5: 1.5 is no scale between 0 "
                                   "and 1";
        QTest::newRow("a part left out")
            << "0.87,,0.91" << QList<double>{}
            << "LUMISALO_TEST_DRAW_SCALE=0.87,,0.91: an empty part is no scale between 0 and 1";
    }
    void aScaleIsReadOrRefused() {
        QFETCH(QString, text);
        const DrawScales read = drawScalesFrom(text);
        QTEST(read.scales, "scales");
        QTEST(read.fault, "fault");
    }

    // What the runs of the cases run: the screen with the style sheet LUMISALO_CASE_SHEET
    // names, shown and painted.
    void aScreen() {
        // Declared before the screen so that it is destroyed after it: the folder's destructor
        // deletes every screen still open, and this one lives on the stack.
        TestFolder folder(false);
        Counter s(qEnvironmentVariable("LUMISALO_CASE_SHEET"));
        s.showModeless();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        s.repaint();
        // The check looks at a screen on its update requests, so events must run before the
        // function returns.
        QTest::qWait(20);
    }

    void theCheckFailsTheRun_data() {
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("told");
        QTest::newRow("as placed") << "0.87"
                                   << "" << true << "PASS   : DrawnSmallerTest::aScreen()";
        // This sheet names no font, so the check goes on to compare the label's pixel size with
        // its own type drawn at 0.87.
        QTest::newRow("a sheet that colours only")
            << "0.87"
            << "background: red" << true << "PASS   : DrawnSmallerTest::aScreen()";
        QTest::newRow("a mistyped scale")
            << "0,87"
            << "" << false << "LUMISALO_TEST_DRAW_SCALE=0,87: 0 is no scale between 0 and 1";
        QTest::newRow("a type by a style sheet")
            << "0.91"
            << "QLabel { color: red; font-size: 20px }" << false
            << "lblRaiten (QLabel) given a type by its style sheet";
    }
    void theCheckFailsTheRun() {
        QFETCH(QString, scale);
        QFETCH(QString, sheet);
        QFETCH(bool, passes);
        QFETCH(QString, told);
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LUMISALO_TEST_DRAW_SCALE", scale);
        env.insert("LUMISALO_CASE_SHEET", sheet);
        run.setProcessEnvironment(env);
        // A qFatal() message goes to stderr and the PASS lines to stdout; merged, either can be
        // found in one text.
        run.setProcessChannelMode(QProcess::MergedChannels);
        // Naming aScreen keeps the child from running this test again and starting children
        // without end.
        run.start(QFile::symLinkTarget("/proc/self/exe"), {"aScreen"});
        QVERIFY(run.waitForFinished(120000));
        const QString out = QString::fromUtf8(run.readAll());
        QVERIFY2(out.contains(told), qPrintable(out));
        QCOMPARE(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, passes);
    }
};

// Constructing the application runs the startup functions that read the scale and install the
// check, so a mistyped scale stops the run before its first test.
QTEST_MAIN(DrawnSmallerTest)
#include "tst_drawnsmaller.moc"
