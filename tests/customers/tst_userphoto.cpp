// The customer photo on the customer screen: taken in from a JPEG or BMP file,
// turned by quarter turns, cleared, and shown again when a stored customer is loaded.
#include "common/screenfit.h"
#include "common/photoview.h"
#include "customers/userscreen.h"
#include "settings/systemrecord.h"
#include "support/builders.h"
#include "support/choosers.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <cerrno>

namespace {

// A photo w × h pixels, red on its left half and blue on its right, so a turn shows
// which way it went.
bool writePhoto(const QString& path, const QSize& size, const char* format) {
    // The blue rectangle starts at half the width and runs past the right edge, where it is
    // clipped. The painter is a temporary that ends with its statement, so the drawing is finished
    // before the save.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter(&image).fillRect(size.width() / 2, 0, size.width(), size.height(), Qt::blue);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The format is given explicitly and not taken from the name, so a valid JPEG can be written
    // under a name such as "a" or "a.jpg ".
    return image.save(path, format);
}

// A BMP whose header gives 10000 × 10000 pixels (400 MB to show): too large for the
// image reader, though the file itself is small.
QByteArray hugeBmp() {
    QByteArray b("BM");
    // Appends the lowest byte first, as BMP requires: 10000 is 0x2710 and becomes 10 27 00 00.
    auto add = [&b](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    };
    // The headers take 14 + 40 = 54 bytes, which is also where the pixels start. With the 64 bytes
    // added at the end the size is 118, the value written here.
    add(54 + 64, 4), add(0, 4), add(54, 4);            // file header
    add(40, 4), add(10000, 4), add(10000, 4);          // info header: size, width, height
    add(1, 2), add(24, 2), add(0, 4), add(0, 4);       // planes, bits, no compression
    add(2835, 4), add(2835, 4), add(0, 4), add(0, 4);  // resolution, colours
    return b + QByteArray(64, '\0');
}

// The limits leave room for JPEG, which does not give back the exact colours that were painted.
bool blue(QRgb c) { return qBlue(c) > 180 && qRed(c) < 80; }
bool red(QRgb c) { return qRed(c) > 180 && qBlue(c) < 80; }

// The customer screen from the menu with a new customer taken (F6).
struct PhotoScreen {
    // The folder, the messages and the file choices are set up before the constructor body opens
    // the screen. Members end in reverse order, so they also outlive the screen's handle.
    TestFolder folder;
    ScriptedMessages msgs;
    ChosenFiles files;
    Opened o;

    PhotoScreen() {
        o = openFrom("frmMain");
        press(Qt::Key_F6);
    }
    PhotoView* view() const { return o.screen->findChild<PhotoView*>("Ik5Disp1"); }
    QString picUpdate() const { return ctl<QLabel>(o.screen, "lblPicUpdate")->text(); }
    QStringList work() const { return folderEntries(folder.file("work")); }
    // The answer has to be waiting before the click, since the file is asked for while the click
    // is handled.
    void import(const QString& path) {
        files.answer(path);
        click(o.screen, "cmdPicRead");
    }
    QString photo(const QString& name) const { return folder.file("photos/" + name); }
};

}  // namespace

// Follows a photo along its whole way. A chosen file is copied to work/User plus its extension,
// and the form keeps the extension, the quarter turns in muki and the date. A save puts the file
// in UserPicture under the customer's number, and loading the customer brings it back to the work
// folder. The tests check these places together, because a failed step has to leave all of them as
// they were.
class UserPhotoTest : public QObject {
    Q_OBJECT
    std::optional<ScreenDay> m_day;

private slots:
    void init() { m_day.emplace(false); }
    void cleanup() { m_day.reset(); }

    // On a screen drawn smaller the photo is drawn smaller with its area.
    void aPhotoDrawnSmallerWithItsScreen() {
        // Set before the screen is made, so that the screen is built at this scale, and ended
        // after it.
        const DrawnAt drawnAt(0.87);
        PhotoScreen s;
        QVERIFY(writePhoto(s.photo("a.jpg"), QSize(100, 60), "JPG"));
        s.import(s.photo("a.jpg"));
        const QImage drawn = s.view()->grab().toImage();
        // Grows to the smallest rectangle around every red or blue pixel, which is the photo as
        // drawn.
        QRect ink;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (red(drawn.pixel(x, y)) || blue(drawn.pixel(x, y))) ink |= QRect(x, y, 1, 1);
        // 100 × 60 pixels are enlarged by 2500 / 1500 to the area's width and then reduced by
        // 0.87, which gives 145 × 87. Two pixels either way allow for rounding and for blurred
        // edges.
        const QSizeF expected = QSizeF(100, 60) * (2500.0 / 1500 * 0.87);
        QVERIFY2(qAbs(ink.width() - expected.width()) <= 2 &&
                     qAbs(ink.height() - expected.height()) <= 2,
                 qPrintable(QString("%1x%2").arg(ink.width()).arg(ink.height())));
        QVERIFY(QRect(s.view()->contentsRect()).contains(ink));
    }

    void aPhotoIsTakenInAndTurnedRoundToWhereItWas_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        QTest::newRow("JPEG, its extension as chosen") << "a.JPG"
                                                       << "JPG";
        QTest::newRow("BMP") << "b.bmp"
                             << "BMP";
    }
    void aPhotoIsTakenInAndTurnedRoundToWhereItWas() {
        QFETCH(QString, name);
        QFETCH(QString, format);
        PhotoScreen s;
        // 100 × 60 pixels are 1500 × 900 twips: enlarged to the area's width.
        QVERIFY(writePhoto(s.photo(name), QSize(100, 60), qPrintable(format)));
        s.import(s.photo(name));
        QCOMPARE(s.msgs.texts(), QStringList());
        // The text before the bar is the folder the dialog starts in, empty as none is remembered
        // yet; after it comes the filter. The import then remembers the folder of the chosen file.
        QCOMPARE(s.files.asked, QStringList{"|JPG;BMP;"});
        QCOMPARE(gfunGetPicDir(*gcnDB), s.folder.file("photos/"));
        // The names have one letter before the dot, so this cuts out the extension with its dot.
        // Its case is kept: a.JPG becomes User.JPG.
        const QString ext = name.mid(1);
        QCOMPARE(s.work(), QStringList{"User" + ext});
        // The work copy equals the chosen file byte for byte, so taking a photo in does not encode
        // it again.
        QCOMPARE(readFile(s.folder.file("work/User" + ext)), readFile(s.photo(name)));
        QCOMPARE(s.o.screen->form().picExt, ext);
        QCOMPARE(s.o.screen->form().muki, 0);
        QCOMPARE(s.o.screen->form().picUpdate, kNow.date());
        QCOMPARE(s.picUpdate(), QStringLiteral("平成18年5月2日"));
        QVERIFY(active(s.o.screen, "cmdPicMuki") && active(s.o.screen, "cmdPicCls"));
        QCOMPARE(s.view()->zoom(), 2500.0 / 1500);

        for (int expected : {1, 2, 3, 0}) {
            click(s.o.screen, "cmdPicMuki");
            const QString at = QString("turn %1").arg(expected);
            QCOMPARE(s.o.screen->form().muki, expected);
            QCOMPARE(s.view()->turns(), expected);
            const bool onItsSide = expected % 2;
            // On its side the photo is 900 × 1500 twips, and the area's height of 3000 decides:
            // 3000 / 1500 = 2, which makes the width 1800, within 2500. Upright, the width
            // decides.
            QCOMPARE(s.view()->zoom(), onItsSide ? 3000.0 / 1500 : 2500.0 / 1500);
            QCOMPARE(s.view()->shown().size(), onItsSide ? QSize(60, 100) : QSize(100, 60));
            // Each turn starts from the photo as loaded, which stays unturned.
            QCOMPARE(s.view()->source().size(), QSize(100, 60));
            QVERIFY2(s.picUpdate() == QStringLiteral("平成18年5月2日"), qPrintable(at));
            if (expected == 1) {
                // A quarter turn to the left: the right half is on top.
                QVERIFY(blue(s.view()->shown().pixel(30, 10)));
                QVERIFY(red(s.view()->shown().pixel(30, 90)));
            }
        }
        // Four quarter turns give back the very same pixels.
        QCOMPARE(s.view()->shown(), s.view()->source());
    }

    void aPhotoThatCannotBeTakenInLeavesTheShownOne_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("renameFails");
        QTest::addColumn<QString>("message");
        QTest::newRow("a corrupt file of another extension")
            << "bad.jpg" << false << "ファイル名が不正です";
        // With the same extension the new copy would have the name of the shown one, User.bmp, so
        // it must not be written over before the file has proved readable.
        QTest::newRow("a corrupt file of the same extension")
            << "bad.bmp" << false << "ファイル名が不正です";
        QTest::newRow("a good photo that cannot be put in place")
            << "good.bmp" << true << "予期しないエラーが発生しました";
        QTest::newRow("a photo too large to read")
            << "huge.bmp" << false
            << "画像が大きすぎるため読み込めません。小さくした画像を取り込んでください。";
    }
    void aPhotoThatCannotBeTakenInLeavesTheShownOne() {
        QFETCH(QString, chosen);
        QFETCH(bool, renameFails);
        QFETCH(QString, message);
        PhotoScreen s;
        QVERIFY(writePhoto(s.photo("a.bmp"), QSize(40, 20), "BMP"));
        s.import(s.photo("a.bmp"));
        // Turned once, so that the count of 1 further down shows that a failed import does not
        // reset it.
        click(s.o.screen, "cmdPicMuki");
        const QByteArray kept = readFile(s.folder.file("work/User.bmp"));
        const QImage shown = s.view()->shown();
        if (renameFails)
            QVERIFY(writePhoto(s.photo(chosen), QSize(10, 10), "BMP"));
        else
            writeFile(s.photo(chosen), chosen == "huge.bmp" ? hugeBmp() : "no picture at all");
        // Makes only the rename fail, with an input/output error; 0 lets the other steps go on.
        // The earlier setting is put back before the comparisons, which may return early.
        const auto faults = setFileFaults([renameFails](FileStep step, const QString&) {
            return renameFails && step == FileStep::Rename ? EIO : 0;
        });
        s.import(s.photo(chosen));
        setFileFaults(faults);

        QCOMPARE(s.msgs.texts(), QStringList{message});
        QCOMPARE(s.msgs.shown[0].style, vbOKOnly | vbCritical);
        QCOMPARE(s.msgs.shown[0].title, appTitle());
        // No temporary copy is left beside the work copy either.
        QCOMPARE(s.work(), QStringList{"User.bmp"});
        QCOMPARE(readFile(s.folder.file("work/User.bmp")), kept);
        QCOMPARE(s.view()->shown(), shown);
        QCOMPARE(s.o.screen->form().picExt, QStringLiteral(".bmp"));
        QCOMPARE(s.o.screen->form().muki, 1);
        QVERIFY(active(s.o.screen, "cmdPicMuki"));

        // A photo that reads then replaces it, the copy of the other extension too.
        QVERIFY(writePhoto(s.photo("c.JPG"), QSize(10, 10), "JPG"));
        // The extension differs from that of the copy in place, so the old User.bmp has to be
        // removed as well, or two work copies would remain. The turn count starts again at 0.
        s.import(s.photo("c.JPG"));
        QCOMPARE(s.msgs.texts().size(), 1);
        QCOMPARE(s.work(), QStringList{"User.JPG"});
        QCOMPARE(s.o.screen->form().picExt, QStringLiteral(".JPG"));
        QCOMPARE(s.o.screen->form().muki, 0);
    }

    void aFileNotNamedAsAPhotoIsRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        QTest::newRow("a PNG") << "a.png"
                               << "PNG";
        QTest::newRow("a trailing blank") << "a.jpg "
                                          << "JPG";
        QTest::newRow("no extension") << "a"
                                      << "JPG";
    }
    void aFileNotNamedAsAPhotoIsRefused() {
        QFETCH(QString, name);
        QFETCH(QString, format);
        PhotoScreen s;
        // A first photo from another folder is taken in, so that the remembered folder, the work
        // copy and the form all have a value that the refusal could spoil.
        QVERIFY(writePhoto(s.folder.file("old/b.bmp"), QSize(10, 10), "BMP"));
        s.import(s.folder.file("old/b.bmp"));
        // The content is a readable picture in each row; it is the name that gets it refused. The
        // blank after .jpg is not trimmed away.
        QVERIFY(writePhoto(s.photo(name), QSize(10, 10), qPrintable(format)));
        s.import(s.photo(name));
        QCOMPARE(s.msgs.texts(), QStringList{"ファイル名が不正です"});
        QCOMPARE(s.msgs.shown[0].style, vbOKOnly | vbCritical);
        // Nothing changed, the remembered folder neither.
        QCOMPARE(gfunGetPicDir(*gcnDB), s.folder.file("old/"));
        QCOMPARE(s.work(), QStringList{"User.bmp"});
        QCOMPARE(s.o.screen->form().picExt, QStringLiteral(".bmp"));
        QVERIFY(s.view()->hasPhoto());
    }

    void theSaveStoresThePhotoAsShown() {
        PhotoScreen s;
        QVERIFY(writePhoto(s.photo("a.JPG"), QSize(20, 20), "JPG"));
        s.import(s.photo("a.JPG"));
        click(s.o.screen, "cmdPicMuki");
        // Name and reading are filled in because the check before the save refuses a form without
        // them.
        type(box(s.o.screen, "txtName"), "鈴木 一郎");
        type(box(s.o.screen, "txtKana"), "ｽｽﾞｷ ｲﾁﾛｳ");
        s.msgs.answer(vbYes);
        press(Qt::Key_F1);
        QCOMPARE(s.msgs.texts(), QStringList{"データを登録します。よろしいですか？"});
        QCOMPARE(stored("User_Picture", 1).toString(), QStringLiteral(".JPG"));
        QCOMPARE(stored("User_Muki", 1).toInt(), 1);
        // The date of the import is stored, the same day as kNow.
        QCOMPARE(stored("User_PicUpdate", 1).toString(), QStringLiteral("2006/05/02"));
        // The file is in place after the save and comes back with the customer, turned.
        QCOMPARE(folderEntries(s.folder.file("UserPicture")), QStringList{"1.JPG"});
        {
            NumberPad pad(1);
            press(Qt::Key_F8);
        }
        // Mode 2 shows that a stored customer is loaded. The turn checked below therefore comes
        // from the row and not from the form that was just saved.
        QCOMPARE(s.o.screen->mode(), 2);
        QVERIFY(s.view()->hasPhoto());
        QCOMPARE(s.o.screen->form().muki, 1);
        QCOMPARE(s.work(), QStringList{"User.JPG"});
    }

    void aRefusedFolderWriteTakesNothingIn() {
        PhotoScreen s;
        QVERIFY(writePhoto(s.photo("a.jpg"), QSize(20, 20), "JPG"));
        StatementFaults faults;
        // Armed only after the screen is open, so that the failure hits a statement of the import.
        // The check of fired proves that it did.
        faults.failAt(1);
        s.import(s.photo("a.jpg"));
        QVERIFY(faults.fired);
        QCOMPARE(s.msgs.shown.size(), 1);
        QVERIFY(s.msgs.shown[0].text.startsWith(QStringLiteral("データの更新に失敗しました。")));
        // If the folder cannot be stored, the import stops altogether: no photo, no work copy and
        // no extension in the form.
        QCOMPARE(gfunGetPicDir(*gcnDB), QString());
        QVERIFY(!s.view()->hasPhoto());
        QCOMPARE(s.work(), QStringList());
        QCOMPARE(s.o.screen->form().picExt, QString());
    }

    void theDialogOffersJpegAndBmpFiles() {
        // JPG stands for two patterns, *.jpg and *.jpeg, while BMP gives just one.
        QCOMPARE(fileDialogFilter("JPG;BMP;"),
                 QStringLiteral("JPEG/BMP ファイル (*.jpg *.jpeg *.bmp)"));
    }

    void aCancelledChoiceChangesNothing() {
        PhotoScreen s;
        // Stores a folder directly, so the dialog has one to start in and the test can see that
        // cancelling leaves it alone.
        gcnDB->exec("UPDATE TblSystem SET System_PicDir = '/old/photos/'");
        s.files.cancel();
        click(s.o.screen, "cmdPicRead");
        QCOMPARE(s.files.asked, QStringList{"/old/photos/|JPG;BMP;"});
        QCOMPARE(gfunGetPicDir(*gcnDB), QStringLiteral("/old/photos/"));
        QCOMPARE(s.msgs.texts(), QStringList());
        QVERIFY(!s.view()->hasPhoto());
        QVERIFY(!active(s.o.screen, "cmdPicMuki") && !active(s.o.screen, "cmdPicCls"));
        QCOMPARE(s.o.screen->form().picExt, QString());
    }

    void clearingAsksFirstAndThenLeavesNoPhoto() {
        PhotoScreen s;
        QVERIFY(writePhoto(s.photo("a.jpg"), QSize(30, 30), "JPG"));
        s.import(s.photo("a.jpg"));
        click(s.o.screen, "cmdPicMuki");
        s.msgs.answer(vbNo);
        click(s.o.screen, "cmdPicCls");
        QCOMPARE(s.msgs.texts(), QStringList{"現在の画像をクリアします。よろしいですか？"});
        // The second button is the default, so pressing Enter without reading keeps the photo.
        QCOMPARE(s.msgs.shown[0].style, vbYesNo | vbQuestion | vbDefaultButton2);
        QCOMPARE(s.msgs.shown[0].title, appTitle());
        QVERIFY(s.view()->hasPhoto());
        QCOMPARE(s.work(), QStringList{"User.jpg"});
        QCOMPARE(s.o.screen->form().picExt, QStringLiteral(".jpg"));

        s.msgs.answer(vbYes);
        click(s.o.screen, "cmdPicCls");
        QVERIFY(!s.view()->hasPhoto());
        QCOMPARE(s.work(), QStringList());
        // Extension, turn and date are emptied together, so that a later save does not store a
        // turn or a date without a photo.
        const UserForm f = s.o.screen->form();
        QCOMPARE(f.picExt, QString());
        QCOMPARE(f.muki, 0);
        QVERIFY(f.picUpdate.isNull());
        QCOMPARE(s.picUpdate(), QString());
        QVERIFY(active(s.o.screen, "cmdPicRead"));
        QVERIFY(!active(s.o.screen, "cmdPicMuki") && !active(s.o.screen, "cmdPicCls"));
    }

    void aStoredPhotoIsShownTurnedByItsCount_data() {
        QTest::addColumn<QString>("file");  // "photo", "missing" or "unreadable"
        QTest::newRow("a photo") << "photo";
        QTest::newRow("a missing file") << "missing";
        QTest::newRow("an unreadable file") << "unreadable";
    }
    void aStoredPhotoIsShownTurnedByItsCount() {
        QFETCH(QString, file);
        PhotoScreen s;
        addCustomer({.id = 5});
        // The extension is stored with a trailing blank, which has to be dropped: the form and the
        // work copy use ".jpg".
        gcnDB->exec("UPDATE TblUser SET User_Picture = '.jpg ', User_Muki = 3, "
                    "User_PicUpdate = '2006/04/01' WHERE User_ID = 5");
        const QString stored = s.folder.file("UserPicture/5.jpg");
        if (file == "photo") QVERIFY(writePhoto(stored, QSize(100, 60), "JPG"));
        if (file == "unreadable") writeFile(stored, "no picture at all");
        const QByteArray storedBytes = readFile(stored);
        // A work copy left from before is not the customer's.
        writeFile(s.folder.file("work/User.bmp"), "left over");
        // The constructor has started a new customer, which is cancelled first so that F8 can load
        // a stored one.
        press(Qt::Key_F2);
        {
            NumberPad pad(5);
            press(Qt::Key_F8);
        }
        QCOMPARE(s.o.screen->mode(), 2);
        QCOMPARE(s.msgs.texts(), QStringList());
        QCOMPARE(s.picUpdate(), QStringLiteral("平成18年4月1日"));
        // Missing or unreadable, the row's photo is kept for the save as it is stored.
        QCOMPARE(s.o.screen->form().picExt, QStringLiteral(".jpg"));
        QCOMPARE(s.o.screen->form().muki, 3);
        // The left-over User.bmp is gone in every row. An unreadable file is still copied, because
        // the copy does not depend on whether the picture can be shown.
        QCOMPARE(s.work(), file == "missing" ? QStringList() : QStringList{"User.jpg"});
        if (file != "missing") QCOMPARE(readFile(s.folder.file("work/User.jpg")), storedBytes);
        const bool shown = file == "photo";
        QCOMPARE(s.view()->hasPhoto(), shown);
        // Turning and clearing need a photo in view, even when the form still holds an extension.
        // Choosing a new one stays possible.
        QCOMPARE(active(s.o.screen, "cmdPicMuki"), shown);
        QCOMPARE(active(s.o.screen, "cmdPicCls"), shown);
        QVERIFY(active(s.o.screen, "cmdPicRead"));
        if (shown) {
            QCOMPARE(s.view()->turns(), 3);
            QCOMPARE(s.view()->zoom(), 3000.0 / 1500);
            // Three quarter turns to the left: the right half is at the bottom.
            QCOMPARE(s.view()->shown().size(), QSize(60, 100));
            QVERIFY(blue(s.view()->shown().pixel(30, 90)));
            QVERIFY(red(s.view()->shown().pixel(30, 10)));
            // The next turn after 3 is 0, so the count stays between 0 and 3.
            click(s.o.screen, "cmdPicMuki");
            QCOMPARE(s.view()->turns(), 0);
        }

        // 取消 and the unload leave no photo and an empty work folder.
        press(Qt::Key_F2);
        QVERIFY(!s.view()->hasPhoto());
        QCOMPARE(s.work(), QStringList());
        // The stored file changes only with a save.
        QCOMPARE(readFile(stored), storedBytes);
        {
            // Loads the customer again, so that leaving by Escape has a work copy to remove where
            // the stored file exists.
            NumberPad pad(5);
            press(Qt::Key_F8);
        }
        press(Qt::Key_Escape);
        // The handle may already be empty or still point to an unloaded screen; either counts as
        // closed.
        QVERIFY(!s.o.screen || s.o.screen->isUnloaded());
        QCOMPARE(s.work(), QStringList());
    }
};

QTEST_MAIN(UserPhotoTest)
#include "tst_userphoto.moc"
