// The direct-mail menu over a search result filled from a fixture: its dialogs, the
// single and joint-name postcards, the customer list and the two CSV files, by clicks
// as a person would, printed to the recording printer and once to a PDF.
#include "common/cp932.h"
#include "common/exportfile.h"
#include "common/frmFolderSelect.h"
#include "common/globals.h"
#include "common/screen.h"
#include "common/services.h"
#include "common/widgets.h"
#include "mail/contracts.h"
#include "mail/dmprint.h"
#include "mail/frmDMMenu.h"
#include "mail/frmDMMenu_Sub.h"
#include "mail/dmoutputs.h"
#include "mail/frmRenmeiMsg.h"
#include "platform/filecopy.h"
#include "platform/printers.h"
#include "search/contracts.h"
#include "support/printrecord.h"
#include "support/testsupport.h"
#include "mail/dmfixture.h"
#include "mail/modaldialogs.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

#include <cerrno>

namespace {

// Expected positions are written in twips, a twentieth of a point, while the recorded print items
// hold millimetres. So 960 twips, which is 48 points, is compared as about 16.93 mm.
double mm(double tw) { return twipsToMm(tw); }

// index picks one control out of a group that shares a name, such as lblRenmeiPrn 0 and 1; the
// default -1 is for a control that stands alone.
void clickOn(QWidget* w, const QString& name, int index = -1) {
    QTest::mouseClick(ctl(w, name, index), Qt::LeftButton);
}

}  // namespace

// Qt Test runs init before and cleanup after each test function, and again for every row of a
// _data function, so no test sees the customers, messages or print jobs of another. A test adds
// its customers first, then opens the menu, queues the answers to the questions it expects, and
// clicks.
class DmMenuTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    // Answers are queued before the click that raises the question, because the click does not
    // return until the box has been answered.
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<RecordingPrinter> printer;
    std::unique_ptr<Dialogs> dialogs;
    // What setPrinterNames returned in init, kept so that cleanup can put it back.
    std::function<QStringList()> previousPrinters;
    // A QPointer turns null when the menu is destroyed, so cleanup does not delete it a second
    // time.
    QPointer<frmDMMenu> menu;

    // Waits until the window is active, so that the clicks that follow reach a menu that is really
    // on screen.
    void openMenu() {
        menu = new frmDMMenu;
        menu->showModeless();
        QVERIFY(QTest::qWaitForWindowActive(menu));
    }
    // The path the export gets when chooseFolder drives the folder dialog; tests also write an old
    // file here to bring up the question about replacing it.
    QString csv() { return QDir(folder->path()).filePath("お客様情報.csv"); }
    // Only registers the action; it runs later, when the export opens the folder dialog. The path
    // is therefore captured by value, as the local variable is gone by then. F1 confirms the
    // folder that was opened.
    void chooseFolder() {
        const QString path = folder->path();
        dialogs->drive["frmFolderSelect"] = [path](Screen* s) {
            qobject_cast<frmFolderSelect*>(s)->openFolder(path);
            QTest::keyClick(s, Qt::Key_F1);
        };
    }

private slots:
    // The fakes go in before a menu exists, so the first click already meets scripted messages, a
    // recording printer and driven dialogs. The shop is 1, the default shop of DmCustomer, and the
    // filter is reset because other tests leave it at 1, 2 or -1.
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        printer = std::make_unique<RecordingPrinter>();
        dialogs = std::make_unique<Dialogs>();
        // One made-up printer name lets the outputs get past their check for a printer, whatever
        // the machine running the tests has installed.
        previousPrinters = setPrinterNames([] { return QStringList{"Office"}; });
        giTenpoCD = 1;
        glDMFilter = 0;
    }
    // The menu goes first, while the message, dialog and printer fakes it may still call are in
    // place. The fakes then go in the reverse order of their creation, and the test folder last.
    void cleanup() {
        if (menu) delete menu;
        setPrinterNames(previousPrinters);
        dialogs.reset();
        printer.reset();
        msgs.reset();
        folder.reset();
    }

    // The filter starts at 7, which none of the choices here gives, so an unchanged 7 shows that
    // the function keys and the close box did nothing. Clicking cmdF3 gives 0 although the F3 key
    // does not, and Esc gives -1 and unloads the dialog.
    void theFilterDialogAnswersOnlyByClicksAndEsc() {
        glDMFilter = 7;
        auto* d = new frmDMMenu_Sub;
        d->showModeless();
        QVERIFY(QTest::qWaitForWindowActive(d));
        QPointer<Screen> alive = d;
        for (Qt::Key k : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3}) QTest::keyClick(d, k);
        pressCloseBox(d);
        QVERIFY(!d->isUnloaded());
        QCOMPARE(glDMFilter, 7);
        clickOn(d, "cmdF3");
        QCOMPARE(glDMFilter, 0);
        auto* e = new frmDMMenu_Sub;
        e->showModeless();
        QVERIFY(QTest::qWaitForWindowActive(e));
        QTest::keyClick(e, Qt::Key_Escape);
        QCOMPARE(glDMFilter, -1);
        QVERIFY(e->isUnloaded());

        // The mailer dialog is stricter: here Esc does not close it either. Only the click on its
        // button answers, with 2, and the starting 7 again shows that the answer was really
        // written.
        glDlgResult = 7;
        auto* m = new frmMailer;
        m->showModeless();
        QVERIFY(QTest::qWaitForWindowActive(m));
        QTest::keyClick(m, Qt::Key_Escape);
        QTest::keyClick(m, Qt::Key_F1);
        QVERIFY(!m->isUnloaded());
        QCOMPARE(ctl<QPushButton>(m, "cmdF2")->text(), QString("メールソフトから\n送信"));
        clickOn(m, "cmdF2");
        QCOMPARE(glDlgResult, 2);
    }

    // Each element holds its own number, so a count shown in the wrong label is noticed. Element 7
    // is 1234 instead, to show the thousands separator. Element 0 stays 0 and has no label.
    void theSummaryShowsTheCountsAndAnswersItsChoice() {
        std::array<qint32, 15> counts{};
        for (int e = 1; e <= 14; ++e) counts[e] = e;
        counts[7] = 1234;
        qint32 code = -1;
        auto* d = new frmRenmeiMsg;
        d->setWindowTitle("連名タック印刷");
        d->gfunSetData(counts);
        d->setReceiver([&](qint32 c) { code = c; });
        d->showModeless();
        QVERIFY(QTest::qWaitForWindowActive(d));
        // The titles hold sums: 1243 equals 1 + 3 + 5 + 1234, the four lblRenmei counts ending in
        // Ninzu, and 39 is 12 + 13 + 14, the three lblKobetu counts. The titles show their sums
        // without a separator, unlike the labels.
        QCOMPARE(d->findChild<QGroupBox*>("Frame1")->title(),
                 QString("連名登録されているお客様：1243名"));
        QCOMPARE(d->findChild<QGroupBox*>("Frame2")->title(),
                 QString("連名登録されていないお客様：39名"));
        QCOMPARE(controlText(d, "lblRenmeiAddNinzu"), QString("1,234"));
        QCOMPARE(controlText(d, "lblKobetuAddNinzu"), QString("14"));
        // Every count in its own label, elements 1 to 14 in order.
        const char* values[] = {
            "lblRenmeiNinzu",       "lblRenmeiGroup",      "lblRenmeiHeightNinzu",
            "lblRenmeiHeightGroup", "lblRenmeiWidthNinzu", "lblRenmeiWidthGroup",
            "lblRenmeiAddNinzu",    "lblRenmeiAddGroup",   "lblRenmeiKobetu",
            "lblRenmeiKobetuWidth", "lblRenmeiKobetuAdd",  "lblKobetuNinzu",
            "lblKobetuWidthNinzu",  "lblKobetuAddNinzu"};
        // The label names start at index 0 and the counts at element 1, hence e - 1.
        for (int e = 1; e <= 14; ++e) {
            auto* l = ctl<QLabel>(d, values[e - 1]);
            QCOMPARE(l->text(), e == 7 ? QString("1,234") : QString::number(e));
            QVERIFY(l->alignment() & Qt::AlignRight);
        }
        // Printing is the choice a toggle starts with when there is somebody to print.
        QVERIFY(ctl<LabelButton>(d, "lblRenmeiPrn", 0)->isChosen() &&
                !ctl<LabelButton>(d, "lblRenmeiPrn", 1)->isChosen());
        clickOn(d, "lblRenmeiKobetuPrn", 1);  // the middle toggle to しない
        pressCloseBox(d);
        QVERIFY(!d->isUnloaded());
        // The answer has a decimal digit for each of the three toggles, 1 to print and 0 to leave
        // out. With only the middle one off it is 101.
        clickOn(d, "cmdGo");
        QCOMPARE(code, 101);

        // With all counts 0 the toggles are disabled and cmdGo answers 0. The variable still holds
        // 101 from the first dialog, so the 0 must come from this one.
        auto* z = new frmRenmeiMsg;
        z->gfunSetData({});
        z->setReceiver([&](qint32 c) { code = c; });
        z->showModeless();
        QVERIFY(QTest::qWaitForWindowActive(z));
        QVERIFY(z->findChild<QGroupBox*>("Frame1")->title().endsWith("：0名"));
        QVERIFY(!ctl(z, "lblRenmeiPrn", 0)->isEnabled() && !ctl(z, "lblKobetuPrn", 1)->isEnabled());
        clickOn(z, "cmdGo");
        QCOMPARE(code, 0);
    }

    // Customer 4 has neither address line and is left out, so 3 of the 4 can be printed. Customer
    // 2 has only the second line, which is enough. Customer 3 has dm 2 and still counts, because
    // the filter is 0.
    void singlePostcardsGoOutOnePageEach() {
        addDm({.id = 1, .name = "山田 花子", .sort = 2});
        addDm({.id = 2, .name = "", .zip = {}, .address1 = {}, .address2 = "大阪市", .sort = 1});
        addDm({.id = 3, .dm = 2, .sort = 3});
        addDm({.id = 4, .address1 = {}});
        openMenu();
        // The question comes before printing, so a No must leave the recording printer without a
        // job.
        msgs->answer(vbNo);
        clickOn(menu, "cmdHagaki");
        QCOMPARE(msgs->texts(), QStringList{"3 名のお客様が印刷可能です。印刷しますか？"});
        QCOMPARE(msgs->shown[0].title, QString("印刷確認"));
        QVERIFY(printer->jobs.isEmpty());
        msgs->answer(vbYes);
        clickOn(menu, "cmdHagaki");
        const PrintDocument& doc = printer->last();
        QCOMPARE(doc.pageSize, kPostcardMm);
        QCOMPARE(doc.pages.size(), 3);
        // In the result's order: the one without a name or a code first.
        QCOMPARE(pageTexts(doc.pages[0]), QStringList{"大阪市"});
        const PrintPage& p = doc.pages[1];
        // The seven stored digits 1500001 are printed as 〒 150-0001, and 様 follows the name. The
        // blank second address line adds no text item of its own.
        QCOMPARE(pageTexts(p),
                 QStringList({"〒 150-0001", "東京都渋谷区神宮前1-1", "山田 花子 様"}));
        const PrintText* zip = findText(p, "〒 150-0001");
        // Fixed places on the card in twips: a change to the layout shows up here even when the
        // texts stay the same.
        QCOMPARE(zip->pos, QPointF(mm(960), mm(2160)));
        const PrintText* name = findText(p, "山田 花子 様");
        QCOMPARE(name->pos, QPointF(mm(1320), mm(3600)));
        QCOMPARE(name->points, 12.75);
        QCOMPARE(name->family, dmProportionalFace());
        QCOMPARE(findText(p, "東京都渋谷区神宮前1-1")->width, mm(3615));
        QVERIFY(menu->isVisible());

        // Filter 2: only the customer who wants no mail.
        glDMFilter = 2;
        msgs->answer(vbYes);
        clickOn(menu, "cmdHagaki");
        QCOMPARE(printer->last().pages.size(), 1);
        // With no row ticked nobody is left, so a notice appears in place of the question and no
        // answer is queued for it.
        glDMFilter = 1;
        gcnDB->exec("UPDATE WrkSurch SET WSurch_Check = 0");
        clickOn(menu, "cmdHagaki");
        QCOMPARE(msgs->texts().last(), QString("印刷可能なお客様が存在しません。"));
        QCOMPARE(msgs->shown.last().title, QString("住所なし"));

        // Without a printer the three printing buttons stop at the same message. The number of
        // jobs is taken first, to show that none of them added one.
        setPrinterNames([] { return QStringList(); });
        const int jobs = printer->jobs.size();
        for (const char* b : {"cmdHagaki", "cmdItiran", "Command1"}) {
            clickOn(menu, b);
            QCOMPARE(msgs->texts().last(), QString("プリンタが存在しません。"));
        }
        QCOMPARE(printer->jobs.size(), jobs);
    }

    // An address longer than the card's line breaks before a number the line would end in,
    // in full-width figures and in half-width ones (narrower in the card's Gothic), and stays
    // whole in its box.
    void aPostcardKeepsANumberOnOneLine_data() {
        // All three addresses are too long for one line and hold a long run of digits near the
        // end, where a break by width alone could fall inside the number. The third has a second
        // number after a dash.
        QTest::addColumn<QString>("address");
        QTest::newRow("full-width") << "東京都世田谷区三軒茶屋１２３４５６７８９０号";
        QTest::newRow("half-width") << "東京都世田谷区三軒茶屋12345678901234567890号";
        QTest::newRow("after a dash") << "東京都世田谷区三軒茶屋１２−１２３４５６７８";
    }
    void aPostcardKeepsANumberOnOneLine() {
        QFETCH(QString, address);
        addDm({.id = 1, .name = "山田 花子", .address1 = address});
        openMenu();
        msgs->answer(vbYes);
        clickOn(menu, "cmdHagaki");
        // value(0) gives an empty page when nothing was printed, so the test then fails at the
        // check of printed and not by an index out of range.
        const QVector<PrintText> texts = itemsOf<PrintText>(printer->last().pages.value(0));
        const PrintText* printed = nullptr;
        // The layout puts its line breaks into the text, so they are removed before comparing. The
        // pointer leads into texts, which must stay alive and unchanged while it is used.
        for (const PrintText& t : texts)
            if (QString(t.text).remove('\n') == address) printed = &t;
        QVERIFY(printed);
        const QStringList lines = printed->text.split('\n');
        QCOMPARE(lines.size(), 2);
        // Fails only when the first line ends in a digit and the second begins with one, which
        // means a number was cut. QChar::isDigit also accepts full-width figures, so one check
        // serves all rows.
        QVERIFY2(!lines[0].back().isDigit() || !lines[1].front().isDigit(),
                 qPrintable(lines.join(" / ")));
        QVERIFY(printBox(*printed).contains(printInk(*printed)));
    }

    // Customer 2 is not in the search result but belongs to the group of customer 1, so the
    // summary counts 2 people in groups and 1 single customer. The card prints both members, taken
    // from the rows of TblFamily.
    void jointPostcardsPrintWhatTheSummaryChose() {
        addDm({.id = 1, .renmei = 1, .zip = "1234567"});
        addDm({.id = 2, .renmei = 1, .inResult = false});
        addFamilyMember(1, 1, 1, "山田", "花子");
        addFamilyMember(1, 2, 2, "山田", "一", "くん");
        addDm({.id = 3, .name = "佐藤 次郎 ", .renmei = 2});
        openMenu();
        std::array<QString, 3> shown;
        qint32 choice = 0;
        // choice is captured by reference, so the assignments below steer the same action each
        // time the summary opens: 0 cancels, 1 turns the single customers off, 2 accepts the
        // dialog as it stands.
        dialogs->drive["frmRenmeiMsg"] = [&](Screen* s) {
            shown = {s->windowTitle(), controlText(s, "lblRenmeiNinzu"),
                     controlText(s, "lblKobetuNinzu")};
            if (choice == 0) return clickOn(s, "cmdCancel");
            if (choice == 1) clickOn(s, "lblKobetuPrn", 1);
            clickOn(s, "cmdGo");
        };
        clickOn(menu, "Command1");
        QCOMPARE(shown, (std::array<QString, 3>{"連名ハガキ印刷", "2", "1"}));
        QVERIFY(printer->jobs.isEmpty());

        choice = 1;  // the groups only
        clickOn(menu, "Command1");
        const PrintDocument doc = printer->last();
        QCOMPARE(doc.pages.size(), 1);
        const PrintPage& p = doc.pages[0];
        // Surnames, given names and honorifics are three text items with one line per member,
        // which keeps the columns aligned. The second member has くん in place of the default 様.
        QCOMPARE(pageTexts(p), QStringList({"〒 123-4567", "東京都渋谷区神宮前1-1", "山田\n山田",
                                            "花子\n一", "様\nくん"}));
        // The given names 240 twips after the widest surname (4 units of 127.5 twips),
        // the honorifics 120 after the widest given name.
        QCOMPARE(findText(p, "花子\n一")->pos.x(), mm(1320 + 4 * 127.5 + 240));
        // A surname of two characters is 4 units, or 510 twips, wide. The given names thus start
        // at 1320 + 510 + 240 = 2070 twips and the honorifics at 2070 + 510 + 120 = 2700.
        QCOMPARE(findText(p, "様\nくん")->pos.x(), mm(1320 + 4 * 127.5 + 240 + 4 * 127.5 + 120));
        // Counting widths in units works only in a face of fixed pitch; the single card is set in
        // the proportional one.
        QCOMPARE(findText(p, "山田\n山田")->family, dmFixedFace());

        choice = 2;  // everything: the group, then the single customer
        clickOn(menu, "Command1");
        QCOMPARE(printer->last().pages.size(), 2);
        // The stored name ends in a space, yet only one space stands before 様.
        QCOMPARE(pageTexts(printer->last().pages[1]).last(), QString("佐藤 次郎 様"));
    }

    // One customer more than a page holds, so the second page has a single row. The sort is left
    // at 0, which makes the fixture order the rows by member number.
    void theCustomerListPrintsThirtySevenRowsAPage() {
        for (int id = 1; id <= 38; ++id) addDm({.id = id, .name = QString("客%1").arg(id)});
        gcnDB->exec("UPDATE WrkSurch SET WSurch_Tantou = '田中', WSurch_OLD = 34, WSurch_Kingaku "
                    "= 123456, WSurch_RaitenSuu = 12, WSurch_FirstDate = '2026-01-05', "
                    "WSurch_TEL = '03-1234-5678' WHERE WSurch_ID = 1");
        // The heading prints today's date in the Japanese era, so the clock is fixed: 2026 is
        // Reiwa 8. It is set back right after the click, before a failed check could leave the
        // test early.
        setClock([] { return QDateTime(QDate(2026, 12, 15), QTime(10, 0)); });
        std::unique_ptr<Screen> search = standIn<frmKokyakuSurchContract>();
        auto* lines = ctl<QListWidget>(search.get(), frmKokyakuSurchContract::lstJyouken);
        for (int k = 1; k <= 6; ++k) lines->addItem(QString("○条件%1").arg(k));
        search->showModeless();
        openMenu();
        msgs->answer(vbYes);
        clickOn(menu, "cmdItiran");
        setClock(nullptr);
        QCOMPARE(msgs->texts(), QStringList{"38 名のお客様が印刷可能です。印刷しますか？"});
        const PrintDocument& doc = printer->last();
        QCOMPARE(doc.pages.size(), 2);
        const PrintPage& first = doc.pages[0];
        QVERIFY(findText(first, "令和8年12月15日"));
        QVERIFY(findText(first, "○条件5他"));
        QVERIFY(!findText(first, "○条件6"));
        const PrintText* amount = findText(first, "123,456");
        QVERIFY(amount);
        QCOMPARE(amount->align, PrintAlign::Right);
        QCOMPARE(amount->pos, QPointF(mm(8820), mm(3660)));
        QVERIFY(findText(first, "2026/1/5"));
        QCOMPARE(findText(first, " お 客 様 一 覧 ")->italic, true);
        QCOMPARE(itemsOf<PrintLine>(first).size(), 38);
        const PrintPage& second = doc.pages[1];
        QVERIFY(findText(second, "客38"));
        QCOMPARE(findText(second, "2")->pos, QPointF(mm(9420), mm(720)));  // page 2 of 2
        // The first row of page 2 stands at the same height as the first row of page 1, 3660
        // twips, so the count of rows starts afresh on each page.
        QCOMPARE(findText(second, "38")->pos.y(), mm(3660));
    }

    void theCsvFilesHoldTheirColumns_data() {
        QTest::addColumn<QString>("button");
        // The expected text is UTF-8 here and is converted to CP932 in the test, as the file is
        // written in that encoding. Lines end in CR LF.
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("search result") << "cmdCSVKensaku"
                                       << QByteArray("会員番号,お客様名,フリガナ,主担当者,年齢,"
                                                     "電話番号,初回来店日,最終来店日,売上金額,来店"
                                                     "回数,ポイント\r\n"
                                                     "2,佐藤、一,ﾔﾏﾀﾞ,田中,34,,2026/01/05,,12000,"
                                                     "3,\r\n"
                                                     "1,山田 花子,ﾔﾏﾀﾞ,,,,,,,,\r\n");
        QTest::newRow("contact") << "cmdCSVKokyaku"
                                 << QByteArray("会員番号,お客様名,フリガナ,郵便番号,住所1,住所2,"
                                               "TEL1,TEL2,携帯,メールアドレス1,メールアドレス2\r\n"
                                               "2,佐藤、一,ﾔﾏﾀﾞ,1500001,東京都渋谷区神宮前1-1,,"
                                               "03-1,,,hanako@example.jp,\r\n"
                                               "1,山田 花子,ﾔﾏﾀﾞ,1500001,東京都渋谷区神宮前1-1,,,"
                                               ",,hanako@example.jp,\r\n");
    }
    void theCsvFilesHoldTheirColumns() {
        QFETCH(QString, button);
        QFETCH(QByteArray, expected);
        // Customer 2 comes first because of its sort, and customer 3 is missing because it is not
        // ticked. The comma in 佐藤,一 is written as 、 so that it does not split the field. Null
        // columns stay empty between their commas.
        addDm({.id = 1, .sort = 2});
        addDm({.id = 2, .name = "佐藤,一", .sort = 1});
        addDm({.id = 3, .ticked = false});
        // Unlike the printed list, the file keeps the zeros in the date, 2026/01/05, and has no
        // separator in the amount, 12000.
        gcnDB->exec("UPDATE WrkSurch SET WSurch_Tantou = '田中', WSurch_OLD = 34, WSurch_Kingaku "
                    "= 12000, WSurch_RaitenSuu = 3, WSurch_FirstDate = '2026-01-05' WHERE "
                    "WSurch_ID = 2");
        // Set in TblUser only: the contact file takes the number from the customer's record and
        // shows 03-1, while the search result file reads WrkSurch and leaves its column empty.
        gcnDB->exec("UPDATE TblUser SET User_Tel = '03-1' WHERE User_ID = 2");
        chooseFolder();
        openMenu();
        clickOn(menu, button);
        QCOMPARE(msgs->texts(), QStringList{"処理が終了しました。"});
        QCOMPARE(readFile(csv()), toCp932(QString::fromUtf8(expected)));

        // Again: asked first; No keeps the file as it is.
        writeFile(csv(), "old");
        msgs->answer(vbNo);
        clickOn(menu, button);
        QCOMPARE(msgs->texts().last(),
                 QString("過去に出力したお客様のＣＳＶファイルが存在します。削除しますか？"));
        QCOMPARE(readFile(csv()), QByteArray("old"));
    }

    // The folder chosen as a person chooses it: the way to it opened, then a folder
    // in it clicked once and 実行.
    void theCsvGoesIntoTheFolderClickedOnce() {
        addDm({.id = 1});
        const QString sub = folder->file("出力");
        QVERIFY(QDir().mkpath(sub));
        const QString path = folder->path();
        dialogs->drive["frmFolderSelect"] = [path](Screen* s) {
            qobject_cast<frmFolderSelect*>(s)->openFolder(path);
            auto* tree = s->findChild<QTreeWidget*>("dirCSV");
            // The search must be recursive, because the folder is an item somewhere below the top
            // of the tree.
            const auto found = tree->findItems("出力", Qt::MatchExactly | Qt::MatchRecursive);
            QVERIFY(!found.isEmpty());
            // visualItemRect counts from the viewport, so the click goes to the viewport and not
            // to the tree widget itself.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->visualItemRect(found.first()).center());
            QTest::keyClick(s, Qt::Key_F1);
        };
        openMenu();
        clickOn(menu, "cmdCSVKensaku");
        QCOMPARE(msgs->texts(), QStringList{"処理が終了しました。"});
        QVERIFY(readFile(QDir(sub).filePath("お客様情報.csv")).startsWith(toCp932("会員番号,")));
        // The file must be in the clicked folder only, not in the folder that was opened on the
        // way.
        QVERIFY(!QFile::exists(csv()));
    }

    void aCsvThatCannotBeWrittenLeavesTheOldFile() {
        addDm({.id = 1});
        writeFile(csv(), "old");
        chooseFolder();
        openMenu();
        // The function is asked at each file step and returns an error number, or 0 to let the
        // step go on. Here only the write fails.
        const auto previous = setFileFaults(
            [](FileStep step, const QString&) { return step == FileStep::Write ? 28 : 0; });
        msgs->answer(vbYes);
        clickOn(menu, "cmdCSVKensaku");
        setFileFaults(previous);
        // Two boxes: the question about the old file, which was answered Yes, and then the error.
        // Even after that Yes the old file must survive, since the new one never took its place.
        QCOMPARE(msgs->texts().size(), 2);
        QVERIFY2(msgs->texts()[1].startsWith("61"), qPrintable(msgs->texts()[1]));
        QCOMPARE(readFile(csv()), QByteArray("old"));
        // Only the old file may carry the name; a temporary file left behind would make this 2.
        QCOMPARE(folderEntries(folder->path()).filter("お客様情報").size(), 1);

        // No recipient: told before anything is asked, and the old file stays.
        gcnDB->exec("UPDATE WrkSurch SET WSurch_Check = 0");
        clickOn(menu, "cmdCSVKokyaku");
        QCOMPARE(msgs->texts().last(), QString("お客様が選択されていません。"));
        QCOMPARE(msgs->shown.last().title, QString("選択データ無し"));
        QCOMPARE(readFile(csv()), QByteArray("old"));
    }

    // A fault at one file step of the CSV in a folder of the user's, a kill or an error:
    // told as a failure only when the new file is not in place; what a kill left there
    // goes at the next start; the next run writes the file and leaves nothing of ours,
    // and every file of the user's stays.
    void aCsvRunFailedOrKilledAtAStepLeavesNothingOfOurs_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("error");     // 0: the program is killed there
        QTest::addColumn<QString>("told");  // the start of the last box; "" when killed
        QTest::addColumn<bool>("inPlace");
        // 0 is free to mean a kill, because a real error number is never 0.
        const int kill = 0;
        const QString done = "処理が終了しました。";
        // The steps run in the order write, file sync, rename, folder sync. A fault in the first
        // three leaves the old file in place; at the folder sync the new one already stands there,
        // so even an error is told as done.
        QTest::newRow("killed at the write") << int(FileStep::Write) << kill << "" << false;
        QTest::newRow("killed at the file's sync")
            << int(FileStep::SyncFile) << kill << "" << false;
        QTest::newRow("killed at the rename") << int(FileStep::Rename) << kill << "" << false;
        QTest::newRow("killed after the rename") << int(FileStep::SyncFolder) << kill << "" << true;
        QTest::newRow("I/O error at the write") << int(FileStep::Write) << EIO << "57" << false;
        QTest::newRow("disk full at the file's sync")
            << int(FileStep::SyncFile) << ENOSPC << "61" << false;
        QTest::newRow("I/O error at the rename") << int(FileStep::Rename) << EIO << "57" << false;
        QTest::newRow("I/O error at the folder's sync after the rename")
            << int(FileStep::SyncFolder) << EIO << done << true;
    }
    void aCsvRunFailedOrKilledAtAStepLeavesNothingOfOurs() {
        QFETCH(int, step);
        QFETCH(int, error);
        QFETCH(QString, told);
        QFETCH(bool, inPlace);
        addDm({.id = 1});
        // A folder apart from the test's data folder, so that its whole list of entries can be
        // compared before and after.
        QTemporaryDir own;
        const QString csv = QDir(own.path()).filePath("お客様情報.csv");
        // Names that closely resemble the export's own temporary files. A sweep that deleted by a
        // name pattern would take them along, and the comparisons of the folder below would fail.
        const QStringList users{".lumisalo-tmp.お客様情報.csv",
                                "lumisalo-tmp.お客様情報.csv.Ab12Cd", "お客様情報.csv.Ab12Cd",
                                "メモ.txt"};
        for (const QString& name : users) writeFile(QDir(own.path()).filePath(name), "the user's");
        writeFile(csv, "old");
        // The old CSV is in this list as well. Replacing it keeps its name, so the same list must
        // hold after a successful run too.
        const QStringList before = folderEntries(own.path());
        const QString path = own.path();
        dialogs->drive["frmFolderSelect"] = [path](Screen* s) {
            qobject_cast<frmFolderSelect*>(s)->openFolder(path);
            QTest::keyClick(s, Qt::Key_F1);
        };
        bool killed = false;
        {
            // The steps in the user's folder; the data folder's note has its own sweep.
            const auto previous = setFileFaults([&](FileStep s, const QString& at) {
                // Steps in other folders go on undisturbed. Without the check of the path, a fault
                // could strike while the export writes its note in the data folder.
                if (int(s) != step || !at.startsWith(path)) return 0;
                // simulateKill leaves by throwing SimulatedKill, so the return below it is reached
                // only for a real error number.
                if (error == 0) simulateKill();
                return error;
            });
            msgs->answer(vbYes);
            try {
                // Called directly and not through a click, because Qt does not support exceptions
                // thrown through its event handling. This way SimulatedKill reaches the catch
                // below.
                writeCustomerCsv(false);
            } catch (const SimulatedKill&) {
                killed = true;
            }
            // Stands after the catch, so it runs with or without a kill, and the sweep and the
            // second run below meet no faults.
            setFileFaults(previous);
        }
        // Also shows that the chosen step was really reached in the rows with a kill.
        QCOMPARE(killed, error == 0);
        QCOMPARE(msgs->texts().first(),
                 QString("過去に出力したお客様のＣＳＶファイルが存在します。削除しますか？"));
        if (!killed) {
            QVERIFY2(msgs->texts().last().startsWith(told), qPrintable(msgs->texts().last()));
            QCOMPARE(msgs->texts().size(), 2);
            QCOMPARE(folderEntries(own.path()), before);  // nothing of ours left
        } else {
            // A kill before the rename leaves exactly one more entry, the unfinished file. After
            // the rename that file has become the CSV, so the number of entries is not checked
            // here.
            if (!inPlace) QCOMPARE(folderEntries(own.path()).size(), before.size() + 1);
            // The next start.
            QVERIFY(removeUnfinishedExports().ok());
            // Once the unfinished file is removed, the note that records it must be gone as well.
            QVERIFY(!QFile::exists(folder->file(unfinishedExportsNote())));
            QCOMPARE(folderEntries(own.path()), before);
        }
        const QByteArray written = readFile(csv);
        // The CSV is either the complete old file or the new one, depending on whether the rename
        // took place.
        QVERIFY(written.startsWith(toCp932("会員番号,")) == inPlace);
        if (!inPlace) QCOMPARE(written, QByteArray("old"));

        // The next run into the folder: the new file, and of ours nothing else.
        msgs->answer(vbYes);
        writeCustomerCsv(false);
        QCOMPARE(msgs->texts().last(), QString("処理が終了しました。"));
        QVERIFY(readFile(csv).startsWith(toCp932("会員番号,")));
        QCOMPARE(folderEntries(own.path()), before);
        for (const QString& name : users)
            QCOMPARE(readFile(QDir(own.path()).filePath(name)), "the user's");
    }

    void aPostcardAsAPdfHasItsTextWhereTheLayoutPutsIt() {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        // A missing tool fails the test and does not skip it, so the check of the PDF cannot drop
        // out unnoticed.
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is missing: run scripts/setup");
        PrintDocument doc;
        doc.pageSize = kPostcardMm;
        // The page is built directly from the texts for the code, two address lines and name,
        // without a customer or the menu.
        doc.pages << postcardPage(singleFace("〒 150-0001", "東京都", "", "山田 花子"), {});
        const QString pdf = folder->file("card.pdf");
        QVERIFY(printToPdf(doc, pdf).ok());
        QProcess p;
        // With -bbox pdftotext writes HTML that gives each word its rectangle in points; the last
        // - sends it to standard output.
        p.start(pdftotext, {"-bbox", pdf, "-"});
        QVERIFY(p.waitForFinished());
        // Noto's glyphs of 山 and 田 read back as the Kangxi radicals they share.
        const QString html =
            QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        // A postcard of 100 by 148 mm is about 283.5 by 419.5 points, and the pattern leaves room
        // for rounding.
        QVERIFY2(html.contains(
                     QRegularExpression("<page width=\"28[34][.\\d]*\" height=\"419[.\\d]*\"")),
                 qPrintable(html.left(400)));
        // 960 twips are 48 points from the left, 3600 twips 180 points from the top.
        const QRegularExpression word("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                      "xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">山田</word>");
        const QRegularExpressionMatch m = word.match(html);
        QVERIFY2(m.hasMatch(), qPrintable(html));
        // The name starts 1320 twips from the left, which is 66 points.
        QVERIFY(qAbs(m.captured(1).toDouble() - 66.0) < 1.0);
        QVERIFY(qAbs(m.captured(2).toDouble() - 180.0) < 3.0);
        QVERIFY(html.contains(">東京都</word>"));
    }

    // A full-width address as the input method types it after the postal-code lookup,
    // longer than the card's line holds at 12 points: read back from the PDF, its words
    // stand inside the address box and together they are the address.
    void aLongAddressPrintsWholeOnThePostcard() {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is missing: run scripts/setup");
        const QString address = QStringLiteral("東京都世田谷区三軒茶屋１−５−１２");
        PrintDocument doc;
        doc.pageSize = kPostcardMm;
        doc.pages << postcardPage(singleFace("〒 154-0024", address, "", "山田 花子"), {});
        const QString pdf = folder->file("card.pdf");
        QVERIFY(printToPdf(doc, pdf).ok());
        QProcess p;
        p.start(pdftotext, {"-bbox", pdf, "-"});
        QVERIFY(p.waitForFinished());
        const QString html = QString::fromUtf8(p.readAllStandardOutput());
        // The box in points: 960 twips from the left, 2520 from the top, 3615 × 495.
        const QRectF box(48, 126, 180.75, 24.75);
        // All four edges and the text are captured, as the words are checked against the box and
        // also joined to the address.
        const QRegularExpression word("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                      "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
        QString read;
        // The address may come back as several words over two lines. They are joined in the order
        // of the output, without a space, so they can be compared with the address as one string.
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QRectF at(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
            // The postal code stands above the box, the name well below it.
            if (at.top() < box.top() - 3 || at.top() > box.bottom() + 20) continue;
            // The box spans 126 to 150.75 points from the top. The postal code at 108 and the name
            // at 180 have been passed over by now, so what remains must fit, with one point to
            // spare on each side.
            QVERIFY2(box.adjusted(-1, -1, 1, 1).contains(at),
                     qPrintable(QString("%1 at %2,%3 to %4,%5")
                                    .arg(m.captured(5))
                                    .arg(at.left())
                                    .arg(at.top())
                                    .arg(at.right())
                                    .arg(at.bottom())));
            read += m.captured(5);
        }
        // Noto's glyphs read back as the forms they share (Kangxi radicals, a dash).
        const auto folded = [](QString s) {
            // KC turns full-width figures into plain ones but leaves the minus sign U+2212 as it
            // is, so the dashes are replaced as well. Both sides are folded alike, and １−５−１２
            // becomes 1-5-12.
            s = s.normalized(QString::NormalizationForm_KC);
            for (QChar dash : {QChar(0x2212), QChar(0x2010), QChar(0x2013), QChar(0xFF0D)})
                s.replace(dash, QLatin1Char('-'));
            return s;
        };
        // Being inside the box is not enough: a character that was cut off or lost in the PDF
        // would show only here.
        QCOMPARE(folded(read), folded(address));
    }
};

// Supplies main with a QApplication and runs the private slots. The moc file must be included
// below, because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DmMenuTest)
#include "tst_dmmenu.moc"
