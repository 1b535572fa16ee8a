// The scanner over SANE, against SANE's own test backend: virtual devices that
// deliver a test picture. Its configuration lives in a folder of the test's own,
// so no scanner of the machine takes part.
#include "common/frmScanSelect.h"
#include "common/messages.h"
#include "common/screen.h"
#include "platform/sanescanner.h"
#include "platform/scanchooser.h"
#include "support/scanstandin.h"
#include "support/testsupport.h"

#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

Q_DECLARE_METATYPE(QImage::Format)

namespace {

ScanSettings asked(const QString& mode, int depth, int dpi, const QString& source = {}) {
    ScanSettings s;
    s.mode = mode;
    s.depth = depth;
    s.dpi = dpi;
    s.source = source;
    return s;
}

// What the test backend makes of its area at a resolution (it truncates).
int pixels(double mm, int dpi) { return int(dpi * mm / 25.4); }

QList<QImage> scan(Scanner& s, int* answered = nullptr) {
    QList<QImage> images;
    const int n = s.acquire([&](const QImage& image) { images << image; });
    if (answered) *answered = n;
    return images;
}

// Drives the chooser as the carte screen opens it.
void choose(const std::function<void(Screen*)>& drive) {
    const auto previous = setModalHandler(drive);
    chooseScanDevice(nullptr);
    setModalHandler(previous);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class SaneScannerTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_conf;
    std::shared_ptr<SaneScanner> m_scanner;
    std::shared_ptr<Scanner> m_before;

    // The test backend enabled (with lines added to its configuration) or no backend.
    void configure(bool enabled, const QStringList& testLines = {}) {
        QFile::remove(m_conf.filePath("dll.conf"));
        QFile::remove(m_conf.filePath("test.conf"));
        if (enabled) {
            QVERIFY(QFile::copy(QStringLiteral(LUMISALO_TESTS_DIR "/platform/sane/dll.conf"),
                                m_conf.filePath("dll.conf")));
        } else {
            QFile empty(m_conf.filePath("dll.conf"));
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        QFile base(QStringLiteral(LUMISALO_TESTS_DIR "/platform/sane/test.conf"));
        QVERIFY(base.open(QIODevice::ReadOnly));
        QFile conf(m_conf.filePath("test.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(base.readAll() + testLines.join('\n').toUtf8() + '\n');
    }

private slots:
    void initTestCase() {
        QVERIFY(m_conf.isValid());
        // SANE reads where its configuration is once, when it first starts.
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(m_conf.path()));
        // Kept loaded past each session's end, so the leak check can name what the
        // backend itself leaves behind.
        QVERIFY(dlopen(LUMISALO_SANE_TEST_BACKEND, RTLD_NOW | RTLD_NODELETE));
    }
    void init() {
        configure(true);
        m_scanner = std::make_shared<SaneScanner>();
        m_scanner->setSettings(asked("Gray", 8, 50));
        m_before = setScanner(m_scanner);
    }
    void cleanup() {
        setScanner(m_before);
        m_scanner.reset();
    }

    void theProgramScansThroughSane() {
        cleanup();
        auto* real = dynamic_cast<SaneScanner*>(&scanner());
        QVERIFY(real);
        real->setDevice("test:1");
        // A stand-in stepping back puts back the same scanner, its choice kept.
        setScanner(std::make_shared<SaneScanner>());
        setScanner(nullptr);
        QCOMPARE(&scanner(), real);
        QCOMPARE(scanner().device(), QStringLiteral("test:1"));
        real->setDevice({});
        m_before = setScanner(m_scanner);
    }

    void devicesAreTheBackendsDevices() {
        const QList<ScanDevice> found = m_scanner->devices();
        QCOMPARE(found.size(), 2);
        QCOMPARE(found[0].name, QStringLiteral("test:0"));
        QCOMPARE(found[1].name, QStringLiteral("test:1"));
        // Two of one model: the device name tells them apart.
        QCOMPARE(found[0].label, QStringLiteral("Noname frontend-tester (test:0)"));
        QCOMPARE(found[1].label, QStringLiteral("Noname frontend-tester (test:1)"));

        configure(true, {"number_of_devices 1"});
        QCOMPARE(m_scanner->devices().size(), 1);
        QCOMPARE(m_scanner->devices()[0].label, QStringLiteral("Noname frontend-tester"));
    }

    void images_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QStringList>("conf");
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<QRgb>("pixel");
        const QStringList black{"test-picture \"Solid black\""};
        const QStringList white{"test-picture \"Solid white\""};
        const QRgb k = qRgb(0, 0, 0), w = qRgb(255, 255, 255);
        QTest::newRow("gray") << "Gray" << 8 << black << QImage::Format_Grayscale8 << k;
        QTest::newRow("gray white") << "Gray" << 8 << white << QImage::Format_Grayscale8 << w;
        QTest::newRow("gray 16 bits") << "Gray" << 16 << white << QImage::Format_Grayscale8 << w;
        // In line art a set bit is black.
        QTest::newRow("line art black") << "Gray" << 1 << black << QImage::Format_Mono << k;
        QTest::newRow("line art white") << "Gray" << 1 << white << QImage::Format_Mono << w;
        QTest::newRow("colour") << "Color" << 8 << black << QImage::Format_RGB888 << k;
        QTest::newRow("colour white") << "Color" << 8 << white << QImage::Format_RGB888 << w;
        QTest::newRow("colour 16 bits") << "Color" << 16 << white << QImage::Format_RGB888 << w;
        // In one-bit colour a set bit is the full colour.
        QTest::newRow("colour 1 bit black") << "Color" << 1 << black << QImage::Format_RGB888 << k;
        QTest::newRow("colour 1 bit white") << "Color" << 1 << white << QImage::Format_RGB888 << w;
        QTest::newRow("red, green, blue one by one")
            << "Color" << 8 << (white + QStringList{"three-pass true", "three-pass-order BGR"})
            << QImage::Format_RGB888 << w;
    }
    void images() {
        QFETCH(QString, mode);
        QFETCH(int, depth);
        QFETCH(QStringList, conf);
        QFETCH(QImage::Format, format);
        QFETCH(QRgb, pixel);
        configure(true, conf);
        m_scanner->setSettings(asked(mode, depth, 60));
        int answered = -1;
        const QList<QImage> images = scan(*m_scanner, &answered);
        QCOMPARE(answered, 1);
        QCOMPARE(images.size(), 1);
        const QImage& image = images[0];
        QCOMPARE(image.format(), format);
        QCOMPARE(image.size(), QSize(pixels(20, 60), pixels(10, 60)));
        // Every pixel, up to the last one of the last line.
        for (const QPoint p : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1)})
            QCOMPARE(image.pixel(p), pixel);
    }

    void aHandScannerTellsItsLengthAtTheEnd() {
        configure(true, {"hand-scanner true"});
        const QList<QImage> images = scan(*m_scanner);
        QCOMPARE(images.size(), 1);
        QVERIFY(images[0].width() > 0);
        QVERIFY(images[0].height() > 0);
    }

    void theDeviceDefaultsApplyWhereTheSettingsSayNothing() {
        // The test configuration starts in gray at 50 dpi.
        m_scanner->setSettings(asked("", 0, 0));
        QList<QImage> images = scan(*m_scanner);
        QCOMPARE(images.size(), 1);
        QCOMPARE(images[0].format(), QImage::Format_Grayscale8);
        QCOMPARE(images[0].width(), pixels(20, 50));
        // What the program asks for: colour at 150 dpi.
        m_scanner->setSettings({});
        images = scan(*m_scanner);
        QCOMPARE(images.size(), 1);
        QCOMPARE(images[0].format(), QImage::Format_RGB888);
        QCOMPARE(images[0].width(), pixels(20, 150));
    }

    void aFeederDeliversEverySheet() {
        // The test backend's feeder holds ten sheets.
        m_scanner->setSettings(asked("Gray", 8, 50, "Automatic Document Feeder"));
        int answered = 0;
        const QList<QImage> images = scan(*m_scanner, &answered);
        QCOMPARE(answered, 10);
        QCOMPARE(images.size(), 10);
        // A flatbed delivers one.
        m_scanner->setSettings(asked("Gray", 8, 50, "Flatbed"));
        QCOMPARE(scan(*m_scanner, &answered).size(), 1);
        QCOMPARE(answered, 1);
    }

    void theChosenDeviceIsUsedElseTheFirst() {
        QCOMPARE(m_scanner->device(), QString());
        QCOMPARE(scan(*m_scanner).size(), 1);
        m_scanner->setDevice("test:1");
        QCOMPARE(scan(*m_scanner).size(), 1);
        // A device that is not there (unplugged, a name from elsewhere) delivers nothing;
        // the scan never falls back to another one.
        for (const char* name : {"test:9", "nothing:0", "test:1;rm", "../../tmp/x:0"}) {
            m_scanner->setDevice(name);
            int answered = -1;
            QVERIFY(scan(*m_scanner, &answered).isEmpty());
            QCOMPARE(answered, 0);
            QCOMPARE(m_scanner->device(), QString::fromLatin1(name));
        }
    }

    void withoutABackendThereIsNoScanner() {
        configure(false);
        QVERIFY(m_scanner->devices().isEmpty());
        int answered = -1;
        QVERIFY(scan(*m_scanner, &answered).isEmpty());
        QCOMPARE(answered, 0);
    }

    void theChooserSetsTheDeviceUsedFromThenOn() {
        bool shown = false;
        choose([&](Screen* dlg) {
            shown = true;
            QCOMPARE(dlg->objectName(), QStringLiteral("frmScanSelect"));
            QCOMPARE(dlg->windowTitle(), QStringLiteral("スキャナ選択"));
            auto* list = dlg->findChild<QListWidget*>("lstScanner");
            QCOMPARE(list->count(), 2);
            QCOMPARE(list->item(1)->text(), QStringLiteral("Noname frontend-tester (test:1)"));
            QCOMPARE(list->currentRow(), 0);  // nothing chosen yet: the first is in use
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(dlg, Qt::Key_F1);
            QVERIFY(dlg->isUnloaded());
        });
        QVERIFY(shown);
        QCOMPARE(scanner().device(), QStringLiteral("test:1"));
        QCOMPARE(scan(scanner()).size(), 1);

        // Opened again it marks the device in use; Enter on another chooses it.
        choose([&](Screen* dlg) {
            auto* list = dlg->findChild<QListWidget*>("lstScanner");
            QCOMPARE(list->currentRow(), 1);
            QTest::keyClick(list, Qt::Key_Up);
            QTest::keyClick(list, Qt::Key_Return);
            QVERIFY(dlg->isUnloaded());
        });
        QCOMPARE(scanner().device(), QStringLiteral("test:0"));

        // 戻る leaves the device as it was.
        choose([&](Screen* dlg) {
            QTest::keyClick(dlg->findChild<QListWidget*>("lstScanner"), Qt::Key_Down);
            QTest::keyClick(dlg, Qt::Key_Escape);
            QVERIFY(dlg->isUnloaded());
        });
        QCOMPARE(scanner().device(), QStringLiteral("test:0"));
    }

    void withNoDeviceTheChooserSaysSoAndChangesNothing() {
        configure(false);
        m_scanner->setDevice("test:1");
        ScriptedMessages msgs;
        bool shown = false;
        choose([&](Screen* dlg) {
            shown = true;
            dlg->unload();
        });
        QVERIFY(!shown);
        QCOMPARE(msgs.texts(), QStringList{"スキャナが見つかりません。"});
        QCOMPARE(msgs.shown[0].style, int(vbExclamation));
        QCOMPARE(m_scanner->device(), QStringLiteral("test:1"));
    }

    void standInsTakeThePlaceOfTheScannerAndTheDialog() {
        {
            ScanStandIn standIn;
            standIn.pick = "test:1";
            standIn.scanner->images = {QImage(4, 3, QImage::Format_RGB888)};
            bool shown = false;
            choose([&](Screen* dlg) {
                shown = true;
                dlg->unload();
            });
            QVERIFY(!shown);
            QCOMPARE(standIn.chosen, 1);
            QCOMPARE(scan(scanner()).size(), 1);
            QCOMPARE(standIn.scanner->asked, QStringList{"test:1"});
        }
        // Both step back: the dialog opens again, over the scanner before.
        QCOMPARE(&scanner(), m_scanner.get());
        bool shown = false;
        choose([&](Screen* dlg) {
            shown = true;
            dlg->unload();
        });
        QVERIFY(shown);
    }
};

QTEST_MAIN(SaneScannerTest)
#include "tst_sanescanner.moc"
