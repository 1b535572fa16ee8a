// The carte screen "カルテ編集" over a fresh database and program folder: opened from
// the board and from the history, its photo slots (import, scan, switch, clear,
// turn, enlarge), 登録 over a new and a stored carte and 削除, each through the
// failure sweep of the database and the photo files, and 戻る's question.
#include "common/basTidewell.h"
#include "common/filejournal.h"
#include "common/photoview.h"
#include "common/screen.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/widgets.h"
#include "customers/contracts.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "platform/photo.h"
#include "platform/photofit.h"
#include "platform/scanchooser.h"
#include "platform/scanner.h"
#include "reception/contracts.h"
#include "reception/frmKarute.h"
#include "common/filejournal.h"
#include "reception/frmRireki.h"
#include "reception/frmUketuke.h"
#include "reception/kartephoto.h"
#include "support/builders.h"
#include "support/choosers.h"
#include "support/testsupport.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <cerrno>

// Declared by hand for the last test, which opens the carte through the real board and history and
// so needs the screens registered.
void registerReceptionScreens();

namespace {
using B = frmUketukeContract;
using R = frmRirekiContract;
// The sale's ID is also the prefix of its stored photos: photo 1 of sale 57 is 57_1 plus its
// extension.
constexpr int kSale = 57;
const QDate kDay(2006, 12, 25);

// Encodes the picture in memory, so a test can write it under whatever name it needs. The sizes
// differ from photo to photo, which lets a test tell by size alone which one is showing.
QByteArray imageBytes(const QSize& size, const QColor& colour, const char* format = "JPG") {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Two folders matter throughout: the carte photo folder holds what is saved, the work folder the
// copies the open screen works on. Until 登録 or 削除 goes through, the first must not change.
QString stored(const QString& name) { return kartePhotoFolder() + "/" + name; }
QString work(const QString& name) { return programPath("work/" + name); }

// The carte photo folder as "name=hash ...", hidden files too.
QString photoFiles() {
    // Name and content both go into the text, so one comparison notices a photo added, removed,
    // renamed or overwritten. Eight hex digits of the hash keep a failure message readable.
    QStringList out;
    for (const QString& name : folderEntries(kartePhotoFolder()))
        out << name + "=" +
                   QCryptographicHash::hash(readFile(stored(name)), QCryptographicHash::Md5)
                       .toHex()
                       .left(8);
    return out.join(' ');
}

// The sale's TblKarute row as "user|text|ext1|ext2|ext3|turn1|turn2|turn3", "-" for Null.
QString carteRow() {
    const Recordset rs =
        gcnDB->query("SELECT Karute_User, Karute_Naiyou, Karute_picture1, Karute_picture2, "
                     "Karute_picture3, Karute_Muki1, Karute_Muki2, Karute_Muki3 FROM TblKarute "
                     "WHERE Karute_UriageID = ?",
                     {kSale});
    // A sale without a carte gives "none", which differs from a carte whose columns are all Null.
    if (rs.recordCount() == 0) return "none";
    QStringList out;
    for (int c = 0; c < rs.columnCount(); ++c) {
        const QVariant v = rs.value(0, c);
        out << (v.isNull() ? QString("-") : v.toString());
    }
    return out.join('|');
}

// The stored carte of the sale: photos 1 (jpg, turned once), 2 (bmp) and 3 (BMP).
void storeCarte(const QVariant& user = 7) {
    // The rotation columns count from 1, so 2 is one quarter turn and 1 is the photo as taken. A
    // null user stores the carte without a customer, a case theCarteKeepsItsCustomer needs.
    gcnDB->exec("INSERT INTO TblKarute (Karute_UriageID, Karute_User, Karute_Naiyou, "
                "Karute_picture1, Karute_picture2, Karute_picture3, Karute_Muki1, Karute_Muki2, "
                "Karute_Muki3) VALUES (?, ?, '前回の内容', 'jpg', 'bmp', 'BMP', 2, 1, 1)",
                {kSale, user});
    // The work table's mark has to agree with the stored carte. There is one row in it, so the
    // statement needs no condition.
    gcnDB->exec("UPDATE WrkUketuke SET WUketuke_Karute = -1");
    // The extension's case in the file name must match its column, as with BMP for photo 3.
    writeFile(stored("57_1.jpg"), imageBytes(QSize(40, 30), Qt::red));
    writeFile(stored("57_2.bmp"), imageBytes(QSize(20, 20), Qt::green, "BMP"));
    writeFile(stored("57_3.BMP"), imageBytes(QSize(30, 50), Qt::blue, "BMP"));
}

// The board as the opener, its row 2 showing the visit.
std::unique_ptr<Screen> fromBoard(const QString& memberNo = "7") {
    // The carte screen takes its opener, row and sale from the globals set below, so this has to
    // run before openCarte. gfrmCaller is a bare pointer into the returned object: the caller must
    // hold on to it for as long as the carte is used.
    auto b = standIn<frmUketukeContract>();
    setControlText(b.get(), B::lblName, "山田 花子", 2);
    setControlText(b.get(), B::lblNo, memberNo, 2);
    setControlText(b.get(), B::lblDate, "平成18年12月25日");
    setControlText(b.get(), B::lblKarute, "未", 2);
    gfrmCaller = b.get();
    giRow = 2;
    glID = kSale;
    return b;
}

// The history as the opener, its column 2 linking the visit's carte.
std::unique_ptr<Screen> fromHistory() {
    // As with the board, the result must outlive the carte. The visit's date here is the 10th and
    // not the sale's 25th, so a test can see that the screen shows what the history says.
    auto h = standIn<frmRirekiContract>();
    setControlText(h.get(), R::lblName, "山田 花子");
    setControlText(h.get(), R::cmdRaitenbi, "平成18年12月10日", 2);
    setControlText(h.get(), R::lblSyuTantou, "佐藤花");
    setControlText(h.get(), R::lblKarute, "表　　示", 2);
    gfrmCaller = h.get();
    giRow = 2;
    glID = kSale;
    return h;
}

// Shown modeless, so the call returns at once and the test can press keys on the screen. One of
// the two openers above has to be set up first.
frmKarute* openCarte() {
    auto* s = new frmKarute;
    s->showModeless();
    return s;
}

void press(QWidget* s, Qt::Key key) { QTest::keyClick(s, key); }
PhotoView* view(QWidget* s) { return s->findChild<PhotoView*>("Ik5Disp1"); }
QPlainTextEdit* text(QWidget* s) { return s->findChild<QPlainTextEdit*>("txtNaiyou"); }
// The captions of 画像消去, 90度回転 and 画像拡大, "|"-joined.
QString photoKeys(QWidget* s) {
    // The three captions are blank while the current slot holds no photo, so the joined text is
    // then "||" and otherwise kPhotoKeys.
    return QStringList{controlText(s, "cmdF8"), controlText(s, "cmdF9"), controlText(s, "cmdF10")}
        .join('|');
}
const QString kPhotoKeys = "画像消去|90度回転|画像拡大";
// The slot's working file and its rotation, as "path|turn". Slots count from 0 while the screen's
// captions count from 1: slot(0) is 写真1. A cleared slot is "|".
QString slot(int s) { return gsKarutePic[s][0] + "|" + gsKarutePic[s][1]; }

// The scanner standing in: its device (or none) and the images one acquisition delivers.
class FakeScanner : public Scanner {
public:
    // Set to false, the device list is empty and the screen has to report that no scanner was
    // found.
    bool present = true;
    QList<QImage> images;
    QList<ScanDevice> devices() override {
        return present ? QList<ScanDevice>{{"test:0", "Test scanner"}} : QList<ScanDevice>{};
    }
    QString device() const override { return m_device; }
    void setDevice(const QString& name) override { m_device = name; }
    int acquire(const std::function<void(const QImage&)>& onImage) override {
        // The images are handed over one after another before the call returns, so the photo is in
        // place as soon as the key press is over. An empty list stands for a scan that delivers
        // nothing.
        for (const QImage& i : images) onImage(i);
        return int(images.size());
    }

private:
    QString m_device;
};

QImage solid(const QSize& size, const QColor& colour) {
    QImage i(size, QImage::Format_RGB32);
    i.fill(colour);
    return i;
}

// The failure sweep of a carte's save or delete: with each write failing in turn, the
// database and the photo files stay as they were, the stop message comes and the
// carte stays open; then the action runs whole.
int sweepCarte(Screen* screen, const std::function<void()>& act, ScriptedMessages& msgs) {
    // The state to be kept is taken once, before the first fault. Each failed attempt is compared
    // with this same state, so a small change left behind by an earlier attempt cannot pass as the
    // new normal.
    const QString db = databaseDump(*gcnDB);
    const QString files = photoFiles();
    // The guarded pointer turns null if the screen is deleted, so the check for a closed carte
    // does not touch a dead object.
    const QPointer<Screen> open(screen);
    EndRecorder end;
    msgs.shown.clear();
    // The act is run again for each fault on the same open screen, so it must be repeatable and
    // bring its own answers to any question. Callers also demand a minimum result, so that a sweep
    // that met hardly any write does not pass.
    return sweepStatementFaults(act, [&](int n) {
        const QByteArray where = "write " + QByteArray::number(n);
        QVERIFY2(databaseDump(*gcnDB) == db, where + ": the database changed");
        QVERIFY2(photoFiles() == files, where + ": the photos are " + photoFiles().toUtf8());
        QVERIFY2(msgs.texts().join('/').contains("データの更新に失敗しました。"),
                 where + ": no stop message");
        QVERIFY2(end.count == 0 && open && !open->isUnloaded(), where + ": the carte closed");
        // Emptied after each attempt; otherwise the message of the first failure would satisfy the
        // check for all later ones.
        msgs.shown.clear();
    });
}
}  // namespace

// Each test gets its own folder, database rows, scripted messages and scanner from init. A typical
// run sets an opener, opens the carte, presses its keys and then compares three places: the
// TblKarute row, the stored photo files and the opener's own cell. Messages are answered from a
// queue; a question without a queued answer does not count as Yes, which is how the tests try the
// refusals.
class KaruteTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;
    std::shared_ptr<FakeScanner> fake;
    // The scanner that was set before the test, put back by cleanup.
    std::shared_ptr<Scanner> keptScanner;

private slots:
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        fake = std::make_shared<FakeScanner>();
        keptScanner = setScanner(fake);
        // The shop and its people: customer 7 has staff member 1 as main staff, customer 8 has
        // none. The board's new carte is expected to show a staff name for 7 alone.
        giTenpoCD = 1;
        addStaff({.id = 1, .sei = "佐藤", .mei = "花"});
        addCustomer({.id = 7, .tantou = 1});
        addCustomer({.id = 8, .name = "鈴木", .tantou = 0});
        addSale({.id = kSale, .date = QDateTime(kDay, QTime(10, 0)), .user = 7});
        // The visit's row in the board's work table, not yet marked as having a carte. Saving and
        // deleting from the board change that mark, which several tests read back.
        gcnDB->exec("INSERT INTO WrkUketuke (WUketuke_ID, WUketuke_User) VALUES (?, 7)", {kSale});
    }
    void cleanup() {
        // Runs after a failed test too. The modal handlers hold references to a test's local
        // variables, so none may stay set once that test has ended.
        setScanner(keptScanner);
        setModalHandler(nullptr);
        msgs.reset();
        folder.reset();
    }

    void opensANewCarteFromTheBoard_data() {
        QTest::addColumn<QString>("memberNo");
        QTest::addColumn<QString>("staff");
        QTest::newRow("a customer with main staff") << "7"
                                                    << "佐藤花";
        QTest::newRow("a customer without") << "8"
                                            << "";
        // Member number 0 belongs to no customer row, so there is no main staff to look up.
        QTest::newRow("a walk-in") << "0"
                                   << "";
    }
    void opensANewCarteFromTheBoard() {
        QFETCH(QString, memberNo);
        const auto board = fromBoard(memberNo);
        // A leftover in the work folder has to be gone once the carte opens, or it could mix with
        // the numbered copies.
        writeFile(work("User.jpg"), "left by the customer screen");
        // Reset first, so that the check at the end shows that leaving without a save does not ask
        // the opener to refresh.
        gbRefresh = false;
        const QString before = databaseDump(*gcnDB);
        frmKarute* s = openCarte();
        QCOMPARE(s->windowTitle(), QString("カルテ編集"));
        QCOMPARE(folderEntries(programPath("work")), QStringList());
        QCOMPARE(controlText(s, "lblName"), QString("山田 花子"));
        QCOMPARE(controlText(s, "lblRaitenbi"), QString("平成18年12月25日"));
        QTEST(controlText(s, "lblSyuTantou"), "staff");
        QCOMPARE(controlText(s, "lblShinKyu"), QString("カルテ新規モード"));
        QCOMPARE(controlText(s, "lblPictureNo"), QString("写真1"));
        QCOMPARE(controlText(s, "cmdF4"), QString());
        QCOMPARE(photoKeys(s), QString("||"));
        QCOMPARE(controlText(s, "cmdF3"), QString("  カルテ 写真印刷"));
        QCOMPARE(controlText(s, "cmdF7"), QString(" 写真No 切替"));
        // These are the keys whose captions are blank on a new carte without photos. Pressing them
        // must do nothing, not even ask.
        for (Qt::Key k : {Qt::Key_F4, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10}) press(s, k);
        QCOMPARE(msgs->texts(), QStringList());

        // Nothing to store: refused, and nothing is written.
        press(s, Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList{"カルテが入力されていません"});
        QCOMPARE(msgs->shown.last().style, int(vbOKOnly | vbCritical));
        QVERIFY(!s->isUnloaded());
        // The window's close box does not close the carte; the test leaves it by 戻る on Escape.
        pressCloseBox(s);
        QVERIFY(!s->isUnloaded());
        press(s, Qt::Key_Escape);  // nothing changed: no question
        QVERIFY(s->isUnloaded());
        // Still the one refusal from 登録, so Escape has asked nothing.
        QCOMPARE(msgs->shown.size(), 1);
        QVERIFY(!gbRefresh);
        QCOMPARE(databaseDump(*gcnDB), before);
    }

    void opensAStoredCarteFromTheHistory() {
        storeCarte();
        const auto history = fromHistory();
        frmKarute* s = openCarte();
        QCOMPARE(controlText(s, "lblName"), QString("山田 花子"));
        QCOMPARE(controlText(s, "lblRaitenbi"), QString("平成18年12月10日"));
        QCOMPARE(controlText(s, "lblSyuTantou"), QString("佐藤花"));
        QCOMPARE(controlText(s, "lblShinKyu"), QString("カルテ修正･参照モード"));
        QCOMPARE(controlText(s, "cmdF4"), QString("削　　除"));
        QCOMPARE(text(s)->toPlainText(), QString("前回の内容"));
        // The photos are worked on as copies named by their numbers.
        QCOMPARE(folderEntries(programPath("work")), (QStringList{"1.jpg", "2.bmp", "3.BMP"}));
        QCOMPARE(readFile(work("3.BMP")), readFile(stored("57_3.BMP")));
        // The slot takes over the stored rotation along with the copy: photo 1 comes with 2, the
        // others with 1.
        QCOMPARE(slot(0), work("1.jpg") + "|2");
        QCOMPARE(slot(1), work("2.bmp") + "|1");
        QCOMPARE(slot(2), work("3.BMP") + "|1");
        // Photo 1 shows, turned by its rotation.
        QCOMPARE(view(s)->source().size(), QSize(40, 30));
        // The stored 2 becomes one quarter turn in the view, which counts from 0.
        QCOMPARE(view(s)->turns(), 1);
        // The sizes passed are 15 units for each pixel: 40 x 30 becomes 600 x 450, to be fitted
        // into 5000 x 6000 after one turn.
        QCOMPARE(view(s)->zoom(), excessZoom(QSizeF(600, 450), 1, QSizeF(5000, 6000)));
        QCOMPARE(photoKeys(s), kPhotoKeys);
        // Three presses go round the slots and end where they began. The sizes prove that the
        // picture changes along with the caption.
        const QStringList order{"写真2", "写真3", "写真1"};
        const QList<QSize> sizes{QSize(20, 20), QSize(30, 50), QSize(40, 30)};
        for (int i = 0; i < 3; ++i) {
            press(s, Qt::Key_F7);
            QCOMPARE(controlText(s, "lblPictureNo"), order[i]);
            QCOMPARE(view(s)->source().size(), sizes[i]);
        }
        QCOMPARE(msgs->texts(), QStringList());
    }

    // A stored photo whose file is missing keeps its rotation but no photo, and the save
    // writes it so; only a file that is there but cannot be read keeps its column.
    void aStoredPhotoThatCannotBeRead_data() {
        QTest::addColumn<QString>("fault");
        // The two lost photos are saved as Null and so are not reported again. The unreadable one
        // keeps jpg, and the next opening reports it once more.
        QTest::addColumn<QString>("saved");  // the extension column after 登録
        QTest::addColumn<QStringList>("nextOpening");
        QTest::newRow("its file is missing") << "missing"
                                             << "-" << QStringList();
        QTest::newRow("its extension names no file") << "extension"
                                                     << "-" << QStringList();
        QTest::newRow("its file cannot be read") << "unreadable"
                                                 << "jpg" << QStringList{"写真1がありません。"};
    }
    void aStoredPhotoThatCannotBeRead() {
        QFETCH(QString, fault);
        storeCarte();
        // All three rows start from a missing file; two then add their own fault.
        QVERIFY(QFile::remove(stored("57_1.jpg")));
        // An extension with a path in it must not lead out of the photo folder; it is treated as a
        // photo without a file.
        if (fault == "extension") gcnDB->exec("UPDATE TblKarute SET Karute_picture1 = '../x'");
        // A folder under the photo's name is there but cannot be read as a file, which works
        // without changing any access rights.
        if (fault == "unreadable") QVERIFY(QDir().mkdir(stored("57_1.jpg")));
        const QString files = photoFiles();
        const auto board = fromBoard();
        frmKarute* s = openCarte();
        QCOMPARE(msgs->texts(), QStringList{"写真1がありません。"});
        QCOMPARE(msgs->shown.first().style, int(vbOKOnly | vbCritical));
        QCOMPARE(slot(0), QString("|2"));  // no photo, its rotation kept
        QVERIFY(!view(s)->hasPhoto());
        QCOMPARE(photoKeys(s), QString("||"));
        // One bad photo does not stop the others: photo 2 still shows.
        press(s, Qt::Key_F7);
        QCOMPARE(view(s)->source().size(), QSize(20, 20));

        text(s)->setPlainText("書き直し");
        press(s, Qt::Key_F1);
        QVERIFY(s->isUnloaded());
        QFETCH(QString, saved);
        // The first rotation stays 2 in every row, even where the extension becomes Null. This
        // differs from clearing by hand, which empties both.
        QCOMPARE(carteRow(), "7|書き直し|" + saved + "|bmp|BMP|2|1|1");
        // The save must not remove or replace anything, not even what stands in the place of the
        // unreadable photo.
        QCOMPARE(photoFiles(), files);
        msgs->shown.clear();
        openCarte();
        QTEST(msgs->texts(), "nextOpening");
    }

    void importsSwitchesClearsAndTurns() {
        const auto board = fromBoard();
        ChosenFiles chosen;
        QTemporaryDir elsewhere;
        const QString picture = elsewhere.filePath("写真.JPG");
        writeFile(picture, imageBytes(QSize(60, 20), Qt::red));
        writeFile(elsewhere.filePath("broken.jpg"), "no picture");
        // The answers are used up in this order, one for each press of F6: cancelled, a good
        // picture, a name without an extension, a file that is no picture.
        chosen.cancel();
        chosen.answer(picture);
        chosen.answer(elsewhere.filePath("写真"));
        chosen.answer(elsewhere.filePath("broken.jpg"));
        frmKarute* s = openCarte();

        press(s, Qt::Key_F6);  // cancelled
        QCOMPARE(chosen.asked, QStringList{"|JPG;BMP;"});
        QVERIFY(!view(s)->hasPhoto());
        press(s, Qt::Key_F6);
        // The working name is the next number plus the extension as spelt. The cancelled choice
        // used up no number, so this is 1.
        QCOMPARE(slot(0), work("1.JPG") + "|1");
        QCOMPARE(readFile(work("1.JPG")), readFile(picture));
        // The folder of the chosen picture is remembered in the system table, with a slash at its
        // end.
        QCOMPARE(gcnDB->scalar("SELECT System_PicDir FROM TblSystem").toString(),
                 elsewhere.path() + "/");
        QCOMPARE(view(s)->source().size(), QSize(60, 20));
        QCOMPARE(photoKeys(s), kPhotoKeys);

        // Each turn is one more quarter turn of the photo as taken, fitted anew.
        for (int turn = 1; turn <= 4; ++turn) {
            press(s, Qt::Key_F9);
            // The stored value runs 2, 3, 4 and back to 1: for the fourth turn 4 % 4 + 1 = 1.
            QCOMPARE(gsKarutePic[0][1], QString::number(turn % 4 + 1));
            // Compared with the untouched source turned that many times, not with the previous
            // view, so turning does not build on an already turned picture.
            QCOMPARE(view(s)->shown(), turnedPhoto(view(s)->source(), turn));
            QCOMPARE(view(s)->zoom(), excessZoom(QSizeF(900, 300), turn, QSizeF(5000, 6000)));
        }

        // A file without a plain extension, and one that is no picture: refused, and the
        // slot's photo stays.
        press(s, Qt::Key_F6);
        // This file passes the check of its name and is copied before it proves to be no picture.
        // That is why 2.jpg exists below and the next import becomes 3.JPG.
        press(s, Qt::Key_F6);
        QCOMPARE(msgs->texts(), (QStringList{"ファイル名が不正です", "ファイル名が不正です"}));
        QCOMPARE(slot(0), work("1.JPG") + "|1");
        QCOMPARE(view(s)->source().size(), QSize(60, 20));
        QCOMPARE(photoKeys(s), kPhotoKeys);
        QVERIFY(QFile::exists(work("2.jpg")));  // the refused copy took the next number

        // Photo 2 is empty; then it takes the picture under the next number.
        press(s, Qt::Key_F7);
        QCOMPARE(controlText(s, "lblPictureNo"), QString("写真2"));
        QVERIFY(!view(s)->hasPhoto());
        QCOMPARE(photoKeys(s), QString("||"));
        // Queued only now, because the four answers given at the start are used up.
        chosen.answer(picture);
        press(s, Qt::Key_F6);
        QCOMPARE(slot(1), work("3.JPG") + "|1");

        // Clearing asks first.
        msgs->shown.clear();
        // No answer is queued, so the question is not confirmed and the photo stays.
        press(s, Qt::Key_F8);
        QCOMPARE(msgs->texts(), QStringList{"現在の画像をクリアします。よろしいですか？"});
        QCOMPARE(msgs->shown.first().style, int(vbYesNo | vbQuestion | vbDefaultButton2));
        QCOMPARE(slot(1), work("3.JPG") + "|1");
        msgs->answer(vbYes);
        press(s, Qt::Key_F8);
        // Clearing drops the rotation too, so a later photo in this slot does not inherit it.
        QCOMPARE(slot(1), QString("|"));
        QVERIFY(!view(s)->hasPhoto());
        QCOMPARE(photoKeys(s), QString("||"));
        // Two presses lead from photo 2 over 3 back to 1, which clearing photo 2 must not have
        // touched.
        press(s, Qt::Key_F7);
        press(s, Qt::Key_F7);
        QCOMPARE(view(s)->source().size(), QSize(60, 20));

        // Changed: 戻る asks, No stays, Yes leaves without writing.
        msgs->shown.clear();
        press(s, Qt::Key_Escape);
        QCOMPARE(msgs->texts(), QStringList{"変更されています。破棄して終了しますか？"});
        QCOMPARE(msgs->shown.first().style, int(vbYesNo | vbDefaultButton2));
        QVERIFY(!s->isUnloaded());
        msgs->answer(vbYes);
        press(s, Qt::Key_Escape);
        QVERIFY(s->isUnloaded());
        // The carte was new and was left without 登録, so there is still no row for the sale.
        QCOMPARE(carteRow(), QString("none"));
    }

    void aChangedTextIsAskedAboutEvenWhenTypedBack() {
        storeCarte();
        const auto board = fromBoard();
        frmKarute* s = openCarte();
        text(s)->setPlainText("別の内容");
        press(s, Qt::Key_Escape);
        QVERIFY(!s->isUnloaded());
        // The text is the stored one again, but the screen remembers that it was changed and does
        // not compare contents. Neither question is answered, so both times the carte stays open.
        text(s)->setPlainText("前回の内容");
        press(s, Qt::Key_Escape);
        QCOMPARE(msgs->texts(), QStringList(2, "変更されています。破棄して終了しますか？"));
        QVERIFY(!s->isUnloaded());
    }

    void scansFromTheScanner() {
        const auto board = fromBoard();
        int chosenDevice = 0;
        // A counter takes the place of the device dialog, so the test sees when it would have
        // opened without showing it.
        const auto keptChooser = setScanDeviceChooser([&](QWidget*) { ++chosenDevice; });
        frmKarute* s = openCarte();

        fake->present = false;
        press(s, Qt::Key_F5);
        QCOMPARE(msgs->texts(), QStringList{"スキャナが見つかりません。"});
        QCOMPARE(msgs->shown.first().style, int(vbOKOnly | vbInformation));
        // With no device the scan stops before any working file is made.
        QCOMPARE(folderEntries(programPath("work")), QStringList());

        // A feeder's two pages: the last one is the photo.
        fake->present = true;
        // Both pages go to the same working name, so the second overwrites the first and 30 x 20
        // is what remains.
        fake->images = {solid(QSize(40, 30), Qt::red), solid(QSize(30, 20), Qt::blue)};
        msgs->shown.clear();
        // Yes to the question about choosing a device opens the chooser once; the scan then goes
        // on.
        msgs->answer(vbYes);
        press(s, Qt::Key_F5);
        QCOMPARE(msgs->texts(), QStringList{"スキャナ機器を選択しますか？"});
        QCOMPARE(msgs->shown.first().style, int(vbYesNo | vbQuestion | vbDefaultButton2));
        QCOMPARE(chosenDevice, 1);
        QCOMPARE(slot(0), work("1.jpg") + "|1");
        QCOMPARE(loadPhoto(work("1.jpg")).size(), QSize(30, 20));
        QCOMPARE(view(s)->source().size(), QSize(30, 20));
        QCOMPARE(photoKeys(s), kPhotoKeys);

        // A second scan takes the next name.
        fake->images = {solid(QSize(50, 50), Qt::green)};
        // Nothing is queued this time, so the chooser is not opened, but the scan still runs with
        // the device as it is.
        press(s, Qt::Key_F5);
        QCOMPARE(chosenDevice, 1);
        QCOMPARE(slot(0), work("2.jpg") + "|1");
        // Scanning again into the same slot takes a new file and leaves the earlier one in the
        // work folder.
        QVERIFY(QFile::exists(work("1.jpg")));
        // Nothing delivered: nothing changes.
        fake->images.clear();
        press(s, Qt::Key_F5);
        QCOMPARE(slot(0), work("2.jpg") + "|1");
        QCOMPARE(view(s)->source().size(), QSize(50, 50));
        // The empty scan has left no third file behind.
        QCOMPARE(folderEntries(programPath("work")), (QStringList{"1.jpg", "2.jpg"}));
        setScanDeviceChooser(keptChooser);
    }

    void savesANewCarte() {
        const auto board = fromBoard();
        ChosenFiles chosen;
        QTemporaryDir elsewhere;
        writeFile(elsewhere.filePath("a.JPG"), imageBytes(QSize(60, 20), Qt::red));
        chosen.answer(elsewhere.filePath("a.JPG"));
        fake->images = {solid(QSize(30, 20), Qt::blue)};
        frmKarute* s = openCarte();
        // The line break must reach the database as typed, hence a text of two lines.
        text(s)->setPlainText("カット\n短め");
        press(s, Qt::Key_F6);
        // Photo 2 is skipped on purpose. The import becomes 1.JPG in slot 1 and the scan 2.jpg in
        // slot 3, so the working number and the slot's number differ.
        press(s, Qt::Key_F7);
        press(s, Qt::Key_F7);
        press(s, Qt::Key_F5);
        press(s, Qt::Key_F9);
        gbRefresh = false;
        // The save is tried with each of its writes failing in turn and then goes through on the
        // same screen, with the text and photos entered above.
        QVERIFY(sweepCarte(
                    s, [s] { press(s, Qt::Key_F1); }, *msgs) >= 3);
        QVERIFY(s->isUnloaded());
        // The skipped photo 2 is Null in both its extension and its rotation; photo 3 carries the
        // 2 from its one turn.
        QCOMPARE(carteRow(), QString("7|カット\n短め|JPG|-|jpg|1|-|2"));
        QCOMPARE(folderEntries(kartePhotoFolder()), (QStringList{"57_1.JPG", "57_3.jpg"}));
        QCOMPARE(readFile(stored("57_1.JPG")), readFile(work("1.JPG")));
        // Stored under the slot's number and not the working one: 2.jpg becomes 57_3.jpg.
        QCOMPARE(readFile(stored("57_3.jpg")), readFile(work("2.jpg")));
        // From the board, a save shows in three places: the row's cell, the mark in the work table
        // and the request to refresh.
        QCOMPARE(controlText(board.get(), B::lblKarute, 2), QString("済"));
        QCOMPARE(gcnDB->scalar("SELECT WUketuke_Karute FROM WrkUketuke").toBool(), true);
        QVERIFY(gbRefresh);
    }

    void savesOverAStoredCarte() {
        storeCarte();
        const auto history = fromHistory();
        ChosenFiles chosen;
        QTemporaryDir elsewhere;
        writeFile(elsewhere.filePath("b.jpg"), imageBytes(QSize(20, 40), Qt::yellow));
        chosen.answer(elsewhere.filePath("b.jpg"));
        frmKarute* s = openCarte();
        text(s)->setPlainText("今回の内容");
        // The three photos take three different ways through one save: replaced, cleared, and
        // turned with the file unchanged.
        press(s, Qt::Key_F6);  // photo 1 replaced
        press(s, Qt::Key_F7);
        // The answer has to be queued before the key, because the question comes up during the key
        // press.
        msgs->answer(vbYes);
        press(s, Qt::Key_F8);  // photo 2 cleared
        press(s, Qt::Key_F7);
        press(s, Qt::Key_F9);  // photo 3 turned
        // Read before the save, to show later that turning changes only the rotation column and
        // not the picture's bytes.
        const QByteArray third = readFile(stored("57_3.BMP"));

        // A photo that cannot be staged: nothing is written.
        const QString db = databaseDump(*gcnDB);
        const QString files = photoFiles();
        msgs->shown.clear();
        (void)setFileFaults([](FileStep step, const QString&) {
            // The disk counts as full when a temporary file is to be made. Photos are staged
            // before the database is written, so both must still be as they were.
            return step == FileStep::CreateTemp ? ENOSPC : 0;
        });
        press(s, Qt::Key_F1);
        (void)setFileFaults(nullptr);
        QCOMPARE(msgs->shown.size(), 1);
        // Only the start is compared; the text after the line break gives the cause.
        QVERIFY(msgs->texts().first().startsWith("データの更新に失敗しました。\r\n"));
        QVERIFY(!s->isUnloaded());
        QCOMPARE(databaseDump(*gcnDB), db);
        QCOMPARE(photoFiles(), files);

        // The same screen is used again after the failed attempt, so a failure must leave the
        // working copies and slots usable.
        QVERIFY(sweepCarte(
                    s, [s] { press(s, Qt::Key_F1); }, *msgs) >= 2);
        QVERIFY(s->isUnloaded());
        QCOMPARE(carteRow(), QString("7|今回の内容|jpg|-|BMP|1|-|2"));
        // The file of the cleared photo 2 is gone along with its column; nothing temporary remains
        // either.
        QCOMPARE(folderEntries(kartePhotoFolder()), (QStringList{"57_1.jpg", "57_3.BMP"}));
        QCOMPARE(readFile(stored("57_1.jpg")), readFile(elsewhere.filePath("b.jpg")));
        QCOMPARE(readFile(stored("57_3.BMP")), third);
        // The history keeps its link; the board's work table is not the history's.
        QCOMPARE(controlText(history.get(), R::lblKarute, 2), QString("表　　示"));
        // Still true from storeCarte, so a save from the history has left it alone.
        QCOMPARE(gcnDB->scalar("SELECT WUketuke_Karute FROM WrkUketuke").toBool(), true);
    }

    // Stored, but a new photo could not be put in place: told, and the next start puts
    // it there.
    void aPhotoThatCannotBePutInPlaceIsPutThereByTheNextStart() {
        storeCarte();
        const auto board = fromBoard();
        ChosenFiles chosen;
        QTemporaryDir elsewhere;
        writeFile(elsewhere.filePath("c.jpg"), imageBytes(QSize(20, 40), Qt::yellow));
        chosen.answer(elsewhere.filePath("c.jpg"));
        frmKarute* s = openCarte();
        press(s, Qt::Key_F6);
        const QString files = photoFiles();
        const QString folder = kartePhotoFolder();
        (void)setFileFaults([folder](FileStep step, const QString& path) {
            // Only renames of paths in the photo folder fail. Staging and the database go through,
            // which leaves the save complete except for this last step.
            return step == FileStep::Rename && path.startsWith(folder) ? EIO : 0;
        });
        press(s, Qt::Key_F1);
        (void)setFileFaults(nullptr);
        QCOMPARE(msgs->shown.size(), 1);
        QVERIFY(msgs->texts().first().startsWith(
            "写真ファイルの更新を完了できませんでした。次回の起動時に完了します。\r\n"));
        // The database already holds the new carte, so the screen closes and the board shows 済,
        // unlike the failures that keep the carte open.
        QVERIFY(s->isUnloaded());
        QCOMPARE(carteRow(), QString("7|前回の内容|jpg|bmp|BMP|1|1|1"));
        QCOMPARE(controlText(board.get(), B::lblKarute, 2), QString("済"));
        // What the next start does: the journal still knows the unfinished move and completes it,
        // so the picture lands under its stored name.
        QVERIFY(settleFileJournal(*gcnDB, programFolder()).ok());
        QCOMPARE(readFile(stored("57_1.jpg")), readFile(elsewhere.filePath("c.jpg")));
        // The other two photos are untouched and no staged file is left over.
        QCOMPARE(folderEntries(kartePhotoFolder()),
                 (QStringList{"57_1.jpg", "57_2.bmp", "57_3.BMP"}));
    }

    void theCarteKeepsItsCustomer_data() {
        QTest::addColumn<bool>("board");
        QTest::addColumn<QVariant>("storedUser");
        QTest::addColumn<int>("user");
        // Three sources, three numbers: 7 is stored in the carte, 8 stands in the board's row and
        // work table, 9 in the sale. The number saved therefore tells which source was used.
        QTest::newRow("the board row's customer") << true << QVariant(7) << 8;
        QTest::newRow("the history keeps the stored one") << false << QVariant(7) << 7;
        QTest::newRow("else the sale's") << false << QVariant() << 9;
    }
    void theCarteKeepsItsCustomer() {
        QFETCH(bool, board);
        QFETCH(QVariant, storedUser);
        storeCarte(storedUser);
        gcnDB->exec("UPDATE WrkUketuke SET WUketuke_User = 8");
        gcnDB->exec("UPDATE TblUriage SET Uriage_User = 9");
        // The work table says 8 in all three rows, yet only the board's opening may use it.
        const auto opener = board ? fromBoard("8") : fromHistory();
        frmKarute* s = openCarte();
        text(s)->setPlainText("書き直し");
        press(s, Qt::Key_F1);
        QVERIFY(s->isUnloaded());
        QTEST(gcnDB->scalar("SELECT Karute_User FROM TblKarute").toInt(), "user");
    }

    void deletesTheCarte_data() {
        QTest::addColumn<bool>("board");
        QTest::newRow("削除 from the board") << true;
        QTest::newRow("登録 of an emptied carte from the history") << false;
    }
    void deletesTheCarte() {
        QFETCH(bool, board);
        storeCarte();
        // This name ends in 57_1.jpg, so a loose match on the sale's number would delete a photo
        // of sale 157.
        writeFile(stored("157_1.jpg"), "another sale's");
        const auto opener = board ? fromBoard() : fromHistory();
        frmKarute* s = openCarte();
        std::function<void()> act = [s] { press(s, Qt::Key_F4); };
        if (!board) {
            text(s)->clear();
            // Each round clears the photo showing and moves on to the next, so after three rounds
            // all slots are empty.
            for (int n = 0; n < 3; ++n) {
                msgs->answer(vbYes);
                press(s, Qt::Key_F8);
                press(s, Qt::Key_F7);
            }
            // With no text and no photo left, 登録 of a stored carte amounts to deleting it, and
            // asks the same question as 削除.
            act = [s] { press(s, Qt::Key_F1); };
        }
        // No keeps everything.
        const QString db = databaseDump(*gcnDB);
        const QString files = photoFiles();
        msgs->shown.clear();
        // First without an answer: the carte must stay open with nothing changed.
        act();
        QCOMPARE(msgs->texts(), QStringList{"カルテを削除しますか？"});
        QCOMPARE(msgs->shown.first().style, int(vbYesNo | vbQuestion | vbDefaultButton2));
        QVERIFY(!s->isUnloaded());
        QCOMPARE(databaseDump(*gcnDB), db);
        QCOMPARE(photoFiles(), files);

        gbRefresh = false;
        QVERIFY(sweepCarte(
                    s,
                    [&] {
                        // The sweep runs this once for each failing write, and every attempt asks
                        // again, so each needs its own Yes.
                        msgs->answer(vbYes);
                        act();
                    },
                    *msgs) >= 2);
        QVERIFY(s->isUnloaded());
        QCOMPARE(carteRow(), QString("none"));
        QCOMPARE(folderEntries(kartePhotoFolder()), QStringList{"157_1.jpg"});
        QVERIFY(gbRefresh);
        if (board) {
            // The board goes back to 未 and its work table loses the mark. The history only loses
            // the text of its link, and the work table keeps its mark.
            QCOMPARE(controlText(opener.get(), B::lblKarute, 2), QString("未"));
            QCOMPARE(gcnDB->scalar("SELECT WUketuke_Karute FROM WrkUketuke").toBool(), false);
        } else {
            QCOMPARE(controlText(opener.get(), R::lblKarute, 2), QString());
            QCOMPARE(gcnDB->scalar("SELECT WUketuke_Karute FROM WrkUketuke").toBool(), true);
        }
    }

    void enlargesTheTurnedPhoto() {
        storeCarte();
        const auto board = fromBoard();
        frmKarute* s = openCarte();
        int opened = 0;
        // The handler gets the enlarged screen in place of a user: it compares the picture and
        // closes it by its close box, so the key press can return.
        setModalHandler([&](Screen* big) {
            ++opened;
            QCOMPARE(big->objectName(), QString("frmPicKakudai"));
            const auto* photo = big->findChild<PhotoView*>();
            // Three times the carte's own zoom, with the turn already applied to the picture
            // shown.
            QCOMPARE(photo->zoom(), view(s)->zoom() * 3);
            QCOMPARE(photo->shown(), view(s)->shown());
            pressCloseBox(big);
        });
        press(s, Qt::Key_F10);
        QCOMPARE(opened, 1);
        // Looking at the photo enlarged must not change its rotation or its file.
        QCOMPARE(slot(0), work("1.jpg") + "|2");
        QVERIFY(!s->isUnloaded());
    }

    // The board's carte cell and the history's carte link open the real screen.
    void theBoardAndTheHistoryOpenIt() {
        registerReceptionScreens();
        // The clock is set to the day of the sale, an hour after it, so that the board lists the
        // visit.
        const auto clock = setClock([] { return QDateTime(kDay, QTime(11, 0)); });
        QStringList seen;
        setModalHandler([&](Screen* s) {
            seen << s->objectName() + " " + controlText(s, "lblName") + " " +
                        controlText(s, "lblShinKyu");
            // The one handler serves both openings: the new carte from the board is given a text
            // and saved, the stored one from the history is only looked at and left.
            if (controlText(s, "lblShinKyu") == "カルテ新規モード") {
                text(s)->setPlainText("カット");
                press(s, Qt::Key_F1);
            } else {
                press(s, Qt::Key_Escape);
            }
        });
        auto* board = new frmUketuke;
        board->showModeless();
        QCOMPARE(controlText(board, B::lblKarute, 1), QString("未"));
        click(board, B::lblKarute, 1);
        QCOMPARE(controlText(board, B::lblKarute, 1), QString("済"));
        // A carte of text alone: extensions and rotations are all Null.
        QCOMPARE(carteRow(), QString("7|カット|-|-|-|-|-|-"));

        // The customer's history, opened from the customer screen, lists that visit
        // with its carte once it is settled.
        gcnDB->exec("UPDATE TblUriage SET Uriage_Rezi = 1");
        addSaleLine({.id = kSale, .renban = 1, .price = 4000, .staff = 1});
        const auto customer = standIn<frmUserContract>();
        setControlText(customer.get(), frmUserContract::lblName, "山田 花子");
        // The history needs a customer screen as its opener, and glID now holds the customer's ID,
        // 7, instead of the sale's.
        gfrmCaller = customer.get();
        glID = 7;
        auto* history = new frmRireki;
        history->showModeless();
        click(history, R::lblKarute, 1);
        // The order and the mode show that the board opened a new carte and the history then found
        // the one just saved.
        QCOMPARE(seen, (QStringList{"frmKarute 山田 花子 カルテ新規モード",
                                    "frmKarute 山田 花子 カルテ修正･参照モード"}));
        setClock(clock);
    }
};

// The carte is a real window that receives key presses, so these tests need the full application
// object.
QTEST_MAIN(KaruteTest)
#include "tst_frmKarute.moc"
