// The folder chooser over stand-in volumes.
#include "common/basTidewell.h"
#include "common/frmFolderSelect.h"
#include "common/screen.h"
#include "common/services.h"
#include "platform/drives.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Two volumes, the first holding the user's home with a desktop.
struct Volumes {
    QTemporaryDir a, b, home;
    QString gone;  // a volume that is listed but not ready
    bool withRoot = false;
    Volumes() {
        // A sibling of b's directory that nothing creates here, so the drive is listed while its
        // path does not exist. It lies outside the temporary directories, so a test that creates
        // it must remove it.
        gone = b.path() + "-gone";
        // The tests expect the chooser to start on the desktop under HOME, so both variables must
        // point into volume a before a chooser is built.
        qputenv("HOME", QFile::encodeName(a.path() + "/home"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(a.path() + "/home/.config"));
        QDir(a.path()).mkpath("home/Desktop/売上");
        QDir(a.path()).mkpath("home/Desktop/顧客");
        QDir(a.path()).mkpath("prog/sub");
        // The lambda reads withRoot each time it is called, so a test may set it after
        // construction but before it opens the chooser.
        setDriveLister([this] {
            QList<Drive> d{{a.path(), "USB"}, {b.path(), ""}, {gone, "DVD"}};
            if (withRoot) d.prepend({"/", ""});
            return d;
        });
    }
    // The lister holds this object's address, so it is taken out before the directories go.
    ~Volumes() { setDriveLister(nullptr); }
    QString desktop() const { return a.path() + "/home/Desktop"; }
};

// Clears the last answer, then lets drive act on the dialog while it is modal. The callback has to
// end by pressing F1 or Escape; the answer is then read from gsFolder and gbFolderCancel.
void openChooser(const std::function<void(frmFolderSelect*)>& drive) {
    gsFolder = "";
    setModalHandler([&](Screen* s) { drive(qobject_cast<frmFolderSelect*>(s)); });
    auto* dlg = new frmFolderSelect;
    dlg->showModal();
    // The handler refers to this call's own argument, so it must not outlive the call.
    setModalHandler(nullptr);
}

QComboBox* drives(QWidget* dlg) { return dlg->findChild<QComboBox*>("drvCSV"); }

// Looks the drive up by its stored path, because the visible label may carry a volume name, as in
// "path [USB]".
void chooseDrive(QWidget* dlg, const QString& root) {
    drives(dlg)->setCurrentIndex(drives(dlg)->findData(root));
}

// Searches at every depth, but finds just what the tree holds at that moment; null if the folder
// is not there.
QTreeWidgetItem* item(QWidget* dlg, const QString& text) {
    const auto found = dlg->findChild<QTreeWidget*>("dirCSV")->findItems(
        text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void clickOnce(QWidget* dlg, const QString& text) {
    auto* tree = dlg->findChild<QTreeWidget*>("dirCSV");
    QTreeWidgetItem* it = item(dlg, text);
    QVERIFY(it);
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // tree.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(it).center());
}

void doubleClick(QWidget* dlg, const QString& text) {
    auto* tree = dlg->findChild<QTreeWidget*>("dirCSV");
    QTreeWidgetItem* it = item(dlg, text);
    QVERIFY(it);
    const QPoint at = tree->visualItemRect(it).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace

// Each test sets up a TestFolder and Volumes, works the dialog inside openChooser, and checks the
// globals once the dialog has closed. F1 accepts and Escape cancels.
class FolderSelectTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this after each test and data row. Deferred deletes wait for an event loop, so
    // they are sent by hand here.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void answersTheOpenedFolder() {
        TestFolder folder(false);
        Volumes v;
        openChooser([&](frmFolderSelect* dlg) {
            QCOMPARE(dlg->openedFolder(), v.desktop());
            QCOMPARE(drives(dlg)->currentData().toString(), v.a.path());
            QCOMPARE(drives(dlg)->currentText(), v.a.path() + " [USB]");
            QVERIFY(!gbFolderCancel);
            // A single click chooses; a double click opens, to show the subfolders.
            clickOnce(dlg, "顧客");
            // The single click left the opened folder alone. The double click that follows
            // replaces the choice, so 売上 is answered and not 顧客.
            QCOMPARE(dlg->openedFolder(), v.desktop());
            doubleClick(dlg, "売上");
            QCOMPARE(dlg->openedFolder(), v.desktop() + "/売上");
            QTest::keyClick(dlg, Qt::Key_F1);
        });
        QCOMPARE(gsFolder, v.desktop() + "/売上");
        QVERIFY(!gbFolderCancel);
    }

    // As a person answers it: a folder clicked once, then 実行; or a folder above the
    // one opened.
    void aFolderClickedOnceIsTheAnswer_data() {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("answer");
        QTest::newRow("a subfolder") << "顧客"
                                     << "/home/Desktop/顧客";
        QTest::newRow("the folder above") << "home"
                                          << "/home";
    }
    void aFolderClickedOnceIsTheAnswer() {
        QFETCH(QString, clicked);
        QFETCH(QString, answer);
        TestFolder folder(false);
        Volumes v;
        openChooser([&](frmFolderSelect* dlg) {
            clickOnce(dlg, clicked);
            QTest::keyClick(dlg, Qt::Key_F1);
        });
        QCOMPARE(gsFolder, v.a.path() + answer);
        QVERIFY(!gbFolderCancel);
    }

    void withoutADesktopStartsInTheProgramFolder() {
        TestFolder folder(false);
        Volumes v;
        // The constructor has just made the desktop, so it has to go before the chooser opens.
        QDir(v.desktop()).removeRecursively();
        setProgramFolder(v.a.path() + "/prog");
        openChooser([&](frmFolderSelect* dlg) {
            QCOMPARE(dlg->openedFolder(), v.a.path() + "/prog");
            QVERIFY(item(dlg, "sub"));
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QCOMPARE(gsFolder, QString());
        QVERIFY(gbFolderCancel);
    }

    void aRootAnswersItsPath_data() {
        QTest::addColumn<bool>("systemRoot");
        QTest::newRow("a volume's root") << false;
        QTest::newRow("the system root") << true;
    }
    void aRootAnswersItsPath() {
        QFETCH(bool, systemRoot);
        TestFolder folder(false);
        Volumes v;
        v.withRoot = systemRoot;
        const QString root = systemRoot ? QStringLiteral("/") : v.b.path();
        openChooser([&](frmFolderSelect* dlg) {
            chooseDrive(dlg, root);
            QCOMPARE(dlg->openedFolder(), root);
            QTest::keyClick(dlg, Qt::Key_F1);
        });
        // The system root must come back as "/" and not as an empty string, and a volume's root
        // without a slash added.
        QCOMPARE(gsFolder, root);
    }

    void aDriveNotReadyAsksRetryOrCancel() {
        TestFolder folder(false);
        Volumes v;
        ScriptedMessages msgs;
        // The first choice of the missing drive uses up both answers: Retry finds it still missing
        // and asks again, then Cancel gives up, which makes two messages.
        msgs.answer(vbRetry);
        msgs.answer(vbCancel);
        openChooser([&](frmFolderSelect* dlg) {
            // Moves off the starting drive first, so that falling back to b shows the last working
            // drive is restored and not the first one.
            chooseDrive(dlg, v.b.path());
            chooseDrive(dlg, v.gone);
            QCOMPARE(msgs.shown.size(), 2);
            for (const Message& m : msgs.shown) {
                QCOMPARE(m.text, QStringLiteral("デバイスが準備されていません。"));
                QCOMPARE(m.title, QStringLiteral("ルミサロ"));
                QCOMPARE(m.style, int(vbRetryCancel | vbCritical));
            }
            // Back on the last drive that worked.
            QCOMPARE(drives(dlg)->currentData().toString(), v.b.path());
            QCOMPARE(dlg->openedFolder(), v.b.path());

            // Retry once the medium is in.
            msgs.onShow = [&](const Message&) { QDir().mkpath(v.gone); };
            msgs.answer(vbRetry);
            chooseDrive(dlg, v.gone);
            QCOMPARE(msgs.shown.size(), 3);
            QCOMPARE(dlg->openedFolder(), v.gone);
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QDir(v.gone).removeRecursively();
        // Escape cancels even though a folder was opened successfully just before.
        QVERIFY(gbFolderCancel);
    }
};

QTEST_MAIN(FolderSelectTest)
#include "tst_folderselect.moc"
