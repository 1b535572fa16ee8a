// The software title: the menu's load and save, and the title editor.
#include "app/apptitle.h"
#include "app/frmAppTitle.h"
#include "app/frmMain.h"
#include "app/inifile.h"
#include "app/screens.h"
#include "common/screenregistry.h"
#include "app/startup.h"
#include "common/basTidewell.h"
#include "common/cp932.h"
#include "common/placement.h"
#include "common/messages.h"
#include "common/screen.h"
#include "common/screenfit.h"
#include "common/services.h"
#include "common/widgets.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
QLabel* titleLabel(QWidget* w) { return w->findChild<QLabel*>("lblAppTitle"); }
// The title's colour is read from the label's palette, so the tests compare what is painted and
// not what the settings file says.
QColor colourOf(QLabel* l) { return l->palette().color(QPalette::WindowText); }

// Answers the editor's choosers from the test.
struct ScriptedChoosers : TitleChoosers {
    // Declaring one in a test is enough: it answers for both choosers until it goes out of scope,
    // when the destructor takes it out again.
    ScriptedChoosers() { setTitleChoosers(this); }
    ~ScriptedChoosers() override { setTitleChoosers(nullptr); }
    // An empty answer stands for a cancelled dialog, which is how both choosers start out.
    std::optional<QFont> font;
    std::optional<QColor> colour;
    // The font the editor passed in as the starting choice, kept even when the answer is a cancel.
    // It stays empty until the font chooser is first asked.
    std::optional<QFont> offered;
    std::optional<QFont> chooseFont(QWidget*, const QFont& initial) override {
        offered = initial;
        return font;
    }
    std::optional<QColor> chooseColour(QWidget*, const QColor&) override { return colour; }
};

// Qt adds the foundry in brackets when several supply one family, as in "Name [Foundry]". The cut
// at " [" leaves the bare name that QFont::family() is compared with. An empty result tells the
// caller to skip its test.
QString japaneseFamily() {
    const QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
    return families.isEmpty() ? QString() : families.first().section(QStringLiteral(" ["), 0, 0);
}

// Tests hold the result in a QPointer when they close the editor, since the object may be gone
// afterwards; they accept either a null pointer or an unloaded screen.
frmAppTitle* openEditor() {
    auto* s = new frmAppTitle;
    s->showModeless();
    return s;
}

// The face expected when the settings name none. QFont::family() gives the requested name and not
// the face found for it, so the comparisons hold on a machine without this font.
const QString kDesignFace = QStringLiteral("ＭＳ Ｐゴシック");
}  // namespace

// Each test works in a folder of its own, so the settings file starts out absent unless the test
// writes one. Most drive the screens by key presses and then compare the label, the messages or
// the file.
class AppTitleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllScreens(); }

    // The rows with no usable name or style expect the design look: red, 50.25 points, bold, not
    // italic. Each other row changes only what its file can change.
    void menuLoad_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("face");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        const QColor red(255, 0, 0);
        QTest::newRow("no file") << QByteArray() << "" << red << kDesignFace << 50.25 << true
                                 << false;
        QTest::newRow("name only") << toCp932("[AppTitle]\r\nName=花\r\n") << "花" << red
                                   << kDesignFace << 50.25 << true << false;
        QTest::newRow("spaces trimmed") << toCp932("[AppTitle]\r\nName=　花 　\r\n") << "花" << red
                                        << kDesignFace << 50.25 << true << false;
        // The colour number holds blue in its high byte and red in its low one: 16744448 is hex
        // FF8000, so blue 255, green 128 and red 0.
        QTest::newRow("whole look")
            << toCp932(
                   "[AppTitle]\r\nName=花\r\nColor=16744448\r\nFontName=Serif\r\nFontSize=20.5\r\n"
                   "FontBold=0\r\nFontItalic=1\r\n")
            << "花" << QColor(0, 128, 255) << "Serif" << 20.5 << false << true;
        // The name is a single full-width space, which trims to nothing. The colour, size and
        // weight after it are valid, so a menu that applied them anyway would fail this row.
        QTest::newRow("style ignored under a blank name")
            << toCp932("[AppTitle]\r\nName=　\r\nColor=0\r\nFontSize=9\r\nFontBold=0\r\n") << ""
            << red << kDesignFace << 50.25 << true << false;
        // Colour, face and size fall back to the design, but FontBold=2 gives a face that is not
        // bold, although the design is bold.
        QTest::newRow("values that are no numbers keep the look")
            << toCp932("[AppTitle]\r\nName=花\r\nColor=abc\r\nFontName=\r\nFontSize=\r\nFontBold="
                       "2\r\nFontItalic=x\r\n")
            << "花" << red << kDesignFace << 50.25 << false << false;
    }
    void menuLoad() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, caption);
        QFETCH(QColor, colour);
        QFETCH(QString, face);
        QFETCH(double, size);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        TestFolder folder(false);
        // A null array means that no file is written at all, which differs from an empty file.
        // Only the "no file" row uses it.
        if (!ini.isNull()) writeFile(folder.file("Lumisalo.ini"), ini);
        frmMain menu;
        menu.mfunLoadTitle();
        QLabel* l = titleLabel(&menu);
        QCOMPARE(l->text(), caption);
        QCOMPARE(appTitle(), caption);
        QCOMPARE(colourOf(l), colour);
        QCOMPARE(ownType(l).family(), face);
        QCOMPARE(ownType(l).pointSizeF(), size);
        QCOMPARE(ownType(l).bold(), bold);
        QCOMPARE(ownType(l).italic(), italic);
        // Half of 11400 - 3001 is 4199.5, so this pins the rounding to 4200.
        QCOMPARE(centredTwips(11400, 3001), 4200);
    }

    // Answering No to the offer of a new name still has to leave a complete title section behind,
    // with the default name and the design look.
    void decliningTheOfferWritesTheSixKeys() {
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        ScriptedMessages msgs;
        msgs.answer(vbNo);
        auto* menu = new frmMain;
        QVERIFY(startUp(*menu));
        menu->showModeless();
        QCOMPARE(msgs.texts(), QStringList{"ソフト名を変更しますか？"});
        // Compared as whole bytes, so the order of the keys, the line ends and the Shift_JIS
        // encoding are fixed too.
        QCOMPARE(readFile(folder.file("Lumisalo.ini")),
                 toCp932("[AppTitle]\r\nName=ルミサロ\r\nColor=255\r\nFontName=ＭＳ "
                         "Ｐゴシック\r\nFontSize=50.25\r\n"
                         "FontBold=1\r\nFontItalic=0\r\n"));
        QCOMPARE(appTitle(), QStringLiteral("ルミサロ"));
    }

    // With no stored title there is nothing to go back to, so F4 is disabled, and neither F3 nor
    // the close box may close the editor.
    void firstTitleCannotBeLeftUnsaved() {
        TestFolder folder(false);
        ScriptedMessages msgs;
        QPointer<frmAppTitle> s = openEditor();
        QCOMPARE(s->windowTitle(), QStringLiteral("ソフト名変更"));
        auto* f4 = ctl<QPushButton>(s, "cmdF4");
        QVERIFY(!f4->isEnabled());
        QTest::keyClick(s, Qt::Key_F4);
        QTest::keyClick(s, Qt::Key_F3);
        pressCloseBox(s);
        QVERIFY(s && !s->isUnloaded());
        QTest::keyClick(s, Qt::Key_Escape);
        // One message in all: the three earlier attempts to leave were refused silently, and only
        // Escape, which tries to save, complains of the blank name.
        QCOMPARE(msgs.texts(), QStringList{"ソフト名を入力してください。"});
        QCOMPARE(msgs.shown[0].title, QStringLiteral("入力エラー"));
        QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbCritical));
        QVERIFY(s && !s->isUnloaded());
        QCOMPARE(s->focusWidget(), ctl<QWidget>(s, "txtAppTitle"));
        QVERIFY(!QFile::exists(folder.file("Lumisalo.ini")));
    }

    // The limit is 40 half-width places, and a full-width character takes two. 20 full-width
    // characters fill it exactly; one ASCII letter more makes 41 and is refused.
    void typedTitle_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");  // empty: saved and closed
        const QString tooLong = QStringLiteral(
            "ソフト名の入力文字が長すぎます。\r\n1～40文字以内（半角換算）で入力してください。");
        QTest::newRow("20 full-width") << QString(20, QChar(0x82B1)) << "";
        QTest::newRow("40 half-width") << QString(40, QLatin1Char('a')) << "";
        QTest::newRow("21 full-width") << QString(21, QChar(0x82B1)) << tooLong;
        QTest::newRow("20 full-width and one ASCII") << QString(20, QChar(0x82B1)) + "a" << tooLong;
        QTest::newRow("full-width spaces only")
            << QStringLiteral("　　") << "ソフト名を入力してください。";
        QTest::newRow("spaces around are kept") << QStringLiteral("　花　") << "";
    }
    void typedTitle() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TestFolder folder(false);
        ScriptedMessages msgs;
        QPointer<frmAppTitle> s = openEditor();
        auto* box = ctl<QLineEdit>(s, "txtAppTitle");
        box->setFocus();
        type(box, typed);
        QCOMPARE(box->text(), typed);
        QCOMPARE(titleLabel(s)->text(), typed);  // the preview follows
        QTest::keyClick(s, Qt::Key_Escape);
        if (message.isEmpty()) {
            QVERIFY(msgs.shown.isEmpty());
            QVERIFY(!s || s->isUnloaded());
            // The file and the shared title keep the spaces as typed; only the menu's label drops
            // them.
            QCOMPARE(mfunGetIni("AppTitle", "Name", folder.file("Lumisalo.ini")), typed);
            QCOMPARE(appTitle(), typed);
            frmMain menu;  // the menu shows it trimmed
            menu.mfunLoadTitle();
            QCOMPARE(titleLabel(&menu)->text(), trimSpaces(typed));
        } else {
            QCOMPARE(msgs.texts(), QStringList{message});
            // The two refusals differ in the particle after the first word, and that tells which
            // box title to expect: the blank name's message matches this prefix and the length
            // message does not.
            QCOMPARE(msgs.shown[0].title, message.startsWith("ソフト名を")
                                              ? QStringLiteral("入力エラー")
                                              : QStringLiteral("文字数エラー"));
            QVERIFY(s && !s->isUnloaded());
            QVERIFY(!QFile::exists(folder.file("Lumisalo.ini")));
        }
    }

    // A folder in the settings file's place, or a name Shift_JIS cannot hold all of.
    void saveThatCannotBeWrittenWhole_data() {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        // A directory of that name makes the file impossible to open for writing, whatever rights
        // the test runs with.
        QTest::newRow("a folder named Lumisalo.ini") << true << "花"
                                                     << "設定ファイルに書き込めませんでした。\r\n"
                                                     << "";
        // Both replaced characters lie outside the 16-bit range and take two QChars each. The
        // message must count 2 and not 4, and each becomes a single geta mark.
        QTest::newRow("characters put as geta")
            << false << "𠮷田サロン😀"
            << "Shift_JISで表せない文字2文字を「〓」に置き換えました。"
            << "〓田サロン〓";
    }
    void saveThatCannotBeWrittenWhole() {
        QFETCH(bool, folder);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        TestFolder dir(false);
        const QString ini = dir.file("Lumisalo.ini");
        if (folder) QVERIFY(QDir().mkdir(ini));
        ScriptedMessages msgs;
        EndRecorder end;
        QPointer<frmAppTitle> s = openEditor();
        type(ctl<QLineEdit>(s, "txtAppTitle"), typed);
        QTest::keyClick(s, Qt::Key_Escape);
        QCOMPARE(msgs.shown.size(), 1);
        QVERIFY2(msgs.shown[0].text.startsWith(message), qPrintable(msgs.shown[0].text));
        QCOMPARE(end.count, 0);
        // A failed write is critical, names the path and keeps the editor open so that the text is
        // not lost. A replaced character is only reported, and the save goes through.
        if (folder) {
            QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbCritical));
            QVERIFY(msgs.shown[0].text.contains(ini));
            QVERIFY(s && !s->isUnloaded());  // the editor stays with the text
            QVERIFY(QFileInfo(ini).isDir());
        } else {
            QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbInformation));
            QVERIFY(!s || s->isUnloaded());
            QCOMPARE(mfunGetIni("AppTitle", "Name", ini), stored);
        }
    }

    void fontAndColourChoices() {
        const QString japanese = japaneseFamily();
        if (japanese.isEmpty()) QSKIP("no font with Japanese on this machine");
        TestFolder folder(false);
        writeFile(folder.file("Lumisalo.ini"), toCp932("[AppTitle]\r\nName=花\r\n"));
        ScriptedMessages msgs;
        ScriptedChoosers choose;
        QPointer<frmAppTitle> s = openEditor();
        QLabel* l = titleLabel(s);
        const QFont before = l->font();

        // A face that is not installed is refused with a message, and the preview keeps the font
        // it had.
        choose.font = QFont(QStringLiteral("NoSuchFace"), 30);
        QTest::keyClick(s, Qt::Key_F1);
        QCOMPARE(msgs.texts(), QStringList{"使用不可のフォントです。"});
        QCOMPARE(msgs.shown[0].title, QStringLiteral("選択エラー"));
        QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbExclamation));
        QCOMPARE(l->font(), before);

        choose.font.reset();  // cancelled
        choose.colour.reset();
        QTest::keyClick(s, Qt::Key_F1);
        QTest::keyClick(s, Qt::Key_F2);
        QCOMPARE(l->font(), before);
        QCOMPARE(colourOf(l), QColor(255, 0, 0));

        // The chosen font is italic and not bold, so it must replace the design's bold as well as
        // its face and size.
        QFont chosen(japanese, 30);
        chosen.setItalic(true);
        choose.font = chosen;
        choose.colour = QColor(0, 128, 255);
        QTest::keyClick(s, Qt::Key_F1);
        QTest::keyClick(s, Qt::Key_F2);
        // Still the one message from the refused font: neither the cancels nor the accepted
        // choices add another.
        QCOMPARE(msgs.shown.size(), 1);
        QCOMPARE(ownType(l).family(), japanese);
        QCOMPARE(ownType(l).pointSizeF(), 30.0);
        QVERIFY(ownType(l).italic());
        QVERIFY(!ownType(l).bold());
        // The form is 760 pixels wide at 15 twips each, 11400 in all. A label of 200 pixels is
        // 3000 twips, so it would start at 4200 twips, or pixel 280.
        QCOMPARE(placed(l).x(),
                 qRound(centredTwips(760 * 15, placed(l).width() * 15) / 15.0));  // centred again

        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(!s || s->isUnloaded());
        QCOMPARE(readFile(folder.file("Lumisalo.ini")),
                 toCp932("[AppTitle]\r\nName=花\r\nColor=16744448\r\nFontName=" + japanese +
                         "\r\nFontSize=30\r\nFontBold=0\r\nFontItalic=1\r\n"));
    }

    // On a desktop that draws the program smaller the title is drawn smaller, and what the
    // dialog offers and the file keeps is the type as set, never as drawn.
    void titleDrawnSmallerKeepsItsType() {
        const QString japanese = japaneseFamily();
        if (japanese.isEmpty()) QSKIP("no font with Japanese on this machine");
        const DrawnAt smaller(0.87);
        TestFolder folder(false);
        writeFile(folder.file("Lumisalo.ini"),
                  toCp932("[AppTitle]\r\nName=花\r\nFontName=" + japanese +
                          "\r\nFontSize=30\r\nFontBold=0\r\nFontItalic=0\r\n"));
        ScriptedMessages msgs;
        ScriptedChoosers choose;
        QPointer<frmAppTitle> s = openEditor();
        QLabel* l = titleLabel(s);
        // Gives the size expected on screen for a size as set, using the same reduction and the
        // label's own resolution, so no rounded figure has to be written into the test.
        const auto drawnAt = [l](double size) {
            QFont f = l->font();
            f.setPointSizeF(size);
            return smallerType(f, 0.87, l->logicalDpiY()).pointSizeF();
        };
        QCOMPARE(l->font().pointSizeF(), drawnAt(30));
        QVERIFY(l->width() <= l->parentWidget()->width());

        choose.colour = QColor(0, 128, 255);
        QTest::keyClick(s, Qt::Key_F1);  // cancelled
        // The cancelled chooser still recorded what it was offered: 30 points, not the roughly 26
        // that are drawn. Offering the drawn size would shrink the title a little at each visit.
        QCOMPARE(choose.offered->pointSizeF(), 30.0);
        // The colour change makes this a real edit, and saving it must not carry the drawn size
        // into the file.
        QTest::keyClick(s, Qt::Key_F2);
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(!s || s->isUnloaded());
        QCOMPARE(mfunGetIni("AppTitle", "FontSize", folder.file("Lumisalo.ini")),
                 QStringLiteral("30"));

        s = openEditor();
        l = titleLabel(s);
        choose.font = QFont(japanese, 36);
        QTest::keyClick(s, Qt::Key_F1);
        QCOMPARE(l->font().pointSizeF(), drawnAt(36));
        // Whole pixels cannot always be halved evenly, so one pixel off centre is accepted.
        QVERIFY(qAbs(l->x() - (l->parentWidget()->width() - l->width()) / 2) <= 1);
        QTest::keyClick(s, Qt::Key_Escape);
        QCOMPARE(mfunGetIni("AppTitle", "FontSize", folder.file("Lumisalo.ini")),
                 QStringLiteral("36"));

        // The menu, shown, takes the look again as the editor closes.
        frmMain menu;
        menu.showModeless();
        menu.mfunLoadTitle();
        QCOMPARE(titleLabel(&menu)->font().pointSizeF(), drawnAt(36));
        // Saving from the menu must likewise write the size as set, although its label now carries
        // the smaller font.
        menu.mfunSaveTitle();
        QCOMPARE(mfunGetIni("AppTitle", "FontSize", folder.file("Lumisalo.ini")),
                 QStringLiteral("36"));
        QVERIFY(msgs.shown.isEmpty());
    }

    // The keys open Qt's own dialogs, which speak the program's Japanese; a desktop theme's
    // (GTK's) would speak the session's language.
    void choosersAreQtsOwnDialogs_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("font") << int(Qt::Key_F1);
        QTest::newRow("colour") << int(Qt::Key_F2);
    }
    // No scripted choosers are installed here, so the keys open the real dialogs. What the timer
    // finds is kept in local variables and checked once the key press has returned.
    void choosersAreQtsOwnDialogs() {
        QFETCH(int, key);
        TestFolder folder(false);
        writeFile(folder.file("Lumisalo.ini"), toCp932("[AppTitle]\r\nName=花\r\n"));
        ScriptedMessages msgs;
        QPointer<frmAppTitle> s = openEditor();
        const QFont font = titleLabel(s)->font();
        const QColor colour = colourOf(titleLabel(s));
        QString opened;
        bool own = false;
        bool onScreen = false;
        QWidget* over = nullptr;
        // The key press below does not return while the dialog is open. The timer therefore fires
        // inside the dialog's own event loop, looks at it and rejects it, which lets the test go
        // on.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            if (auto* f = qobject_cast<QFontDialog*>(dialog)) {
                opened = QStringLiteral("font");
                own = f->testOption(QFontDialog::DontUseNativeDialog);
            } else if (auto* c = qobject_cast<QColorDialog*>(dialog)) {
                opened = QStringLiteral("colour");
                own = c->testOption(QColorDialog::DontUseNativeDialog);
            }
            // Qt sets this attribute on its own dialog when a native one is shown in its place, so
            // visibility alone would not prove that the user sees Qt's.
            onScreen = dialog->isVisible() && !dialog->testAttribute(Qt::WA_DontShowOnScreen);
            over = dialog->parentWidget();
            dialog->reject();
        });
        QTest::keyClick(s, Qt::Key(key));
        // The row's tag doubles as the expected kind. If no dialog came up, opened is still empty
        // and the test fails here.
        QCOMPARE(opened, QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(own);
        QVERIFY(onScreen);
        QCOMPARE(over, s.data());
        // Cancelled: the preview is as it was.
        QCOMPARE(titleLabel(s)->font(), font);
        QCOMPARE(colourOf(titleLabel(s)), colour);
        QVERIFY(msgs.shown.isEmpty());
    }

    // The menu ignores the style under a blank name; the editor must show it. 65280 is hex 00FF00,
    // pure green, and the unreadable size falls back to 50.25.
    void editorReadsTheStyleWhateverTheName() {
        TestFolder folder(false);
        writeFile(folder.file("Lumisalo.ini"),
                  "[AppTitle]\r\nName=\r\nColor=65280\r\nFontSize=abc\r\n");
        ScriptedMessages msgs;
        frmAppTitle* s = openEditor();
        QCOMPARE(colourOf(titleLabel(s)), QColor(0, 255, 0));
        QCOMPARE(ownType(titleLabel(s)).pointSizeF(), 50.25);
        QCOMPARE(ownType(titleLabel(s)).family(), kDesignFace);
        QVERIFY(!ctl<QPushButton>(s, "cmdF4")->isEnabled());
    }

    void menuButtonEditsTheTitle() {
        TestFolder folder;
        const QByteArray saved = toCp932("[AppTitle]\r\nName=花\r\nColor=255\r\n");
        writeFile(folder.file("Lumisalo.ini"), saved);
        ScriptedMessages msgs;
        frmMain menu;
        menu.mfunLoadTitle();
        menu.mprcShowMenu(3);
        // The handler reads both variables by reference, so changing key between the two clicks
        // makes the same handler first discard the edit and then save it.
        QString typed = QStringLiteral("変更");
        int key = Qt::Key_F4;
        setModalHandler([&](Screen* s) {
            QCOMPARE(s->objectName(), QStringLiteral("frmAppTitle"));
            auto* box = ctl<QLineEdit>(s, "txtAppTitle");
            QCOMPARE(box->text(), QStringLiteral("花"));
            box->selectAll();
            type(box, typed);
            QTest::keyClick(s, Qt::Key(key));
            QVERIFY(s->isUnloaded());
        });
        QTest::mouseClick(ctl<QPushButton>(&menu, "cmdClick", 18), Qt::LeftButton);
        // The stored section has just two keys. Any save would have written all six, so equal
        // bytes show that nothing was written.
        QCOMPARE(readFile(folder.file("Lumisalo.ini")), saved);  // F4 leaves the file alone
        QCOMPARE(titleLabel(&menu)->text(), QStringLiteral("花"));

        key = Qt::Key_Escape;
        QTest::mouseClick(ctl<QPushButton>(&menu, "cmdClick", 18), Qt::LeftButton);
        // Removed as soon as the last editor has closed, because the handler refers to this
        // function's local variables.
        setModalHandler(nullptr);
        QCOMPARE(titleLabel(&menu)->text(), typed);
        QCOMPARE(appTitle(), typed);

        // A new run shows the new title.
        frmMain next;
        // A second menu has no title in its label yet, so this text can only come from what was
        // saved.
        next.mfunLoadTitle();
        QCOMPARE(titleLabel(&next)->text(), typed);
        QVERIFY(msgs.shown.isEmpty());
    }
};

QTEST_MAIN(AppTitleTest)
#include "tst_apptitle.moc"
