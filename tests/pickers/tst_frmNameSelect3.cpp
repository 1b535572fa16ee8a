// The member-number picker "顧客選択" over a reception board standing in with the
// controls its contract declares (and once over the real board), driven by its keys,
// the keyboard and clicks.
#include "common/basTidewell.h"
#include "common/era.h"
#include "common/globals.h"
#include "common/screen.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/widgets.h"
#include "customers/contracts.h"
#include "data/connection.h"
#include "pickers/contracts.h"
#include "pickers/frmNameSelect3.h"
#include "reception/contracts.h"
#include "reception/frmUketuke.h"
#include "support/builders.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// Called by fromTheRealBoard, where the real board opens the picker by itself. The other tests
// construct the picker directly.
void registerPickerScreens();

namespace {
using B = frmUketukeContract;
const QDate kBoardDay(2026, 12, 15);
// The 30 seconds matter: a received visit is expected as 11:05:00, cut to the minute, while the
// journal row keeps 11:05:30.
const QDateTime kNow(kBoardDay, QTime(11, 5, 30));
constexpr int kRow = 3;
// The SQL texts below write this sale as a literal 7, so the two must change together.
constexpr int kSale = 7;
const QString kNoChoice = "顧客を選択するか、一名に絞り込んでください";
const QString kOnBoard = "すでに来店されています";

QVariant value(const QString& sql) { return gcnDB->scalar(sql); }
// Callers join several columns with '|' in SQL so that one comparison covers them. In SQL a NULL
// in such a chain makes the whole text NULL, hence the COALESCE where a column may be NULL.
QString text(const QString& sql) { return value(sql).toString(); }

// What a screen opened from the picker was handed.
struct Opened {
    QString screen, caller;
    // -1 means nothing was recorded. 0 would not do, since it is a real value for both: giRow 0 is
    // a new visit and glID 0 a new customer.
    int row = -1;
    qint32 id = -1;
    QString name;  // the opener's lblName at giRow, as the history reads it
    // Stays true for a screen without a cmdF2, so it says something only about screens that have
    // that key.
    bool historyOffered = true;
};
}  // namespace

class NameSelect3Test : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;
    // The clock that was in force before init, put back by cleanup.
    std::function<QDateTime()> clock;
    std::function<void(Screen*)> previousHandler;
    std::unique_ptr<Screen> board;
    // A QPointer turns null when the picker is deleted, which pickerOpen and the delete in cleanup
    // rely on.
    QPointer<frmNameSelect3> picker;
    QVector<Opened> opened;
    std::function<void(Screen*)> onOpen;  // what a stand-in does before it closes
    QHash<QString, ScreenFactory> replaced;

    // The board with its row 3 for a walk-in (sale 7), then the picker over it: for a
    // new visit (row 0, as 番号検索 opens it) or for the customer of row 3.
    void open(int row) {
        board = standIn<B>();
        setControlText(board.get(), B::lblDate, formatWareki(kBoardDay));
        setControlText(board.get(), B::lblNo, "0", kRow);
        setControlText(board.get(), B::lblName, "＊未設定＊", kRow);
        setControlText(board.get(), B::lblID, QString::number(kSale), kRow);
        // Both cells start bold so that theCustomerGoesOnTheRow can see the picker take the bold
        // off.
        for (const Control& c : {B::lblNo, B::lblName}) {
            QFont f = ownType(ctl(board.get(), c, kRow));
            f.setBold(true);
            setType(ctl(board.get(), c, kRow), f);
        }
        board->showModeless();
        // The globals are the picker's arguments and are set before it is constructed. Row 0 goes
        // with no caller and glID 0; row 3 goes with the board as caller and sale 7 as glID.
        giRow = qint16(row);
        gfrmCaller = row ? board.get() : nullptr;
        glID = row ? kSale : 0;
        picker = new frmNameSelect3;
        picker->showModeless();
        // The focus checks and key presses need an active window, so open waits for it.
        QVERIFY(QTest::qWaitForWindowActive(picker));
    }
    void press(const QString& keys) {
        // The pad is a control array indexed by digit: "58" clicks cmdNo 5, then cmdNo 8.
        for (const QChar k : keys) click(picker, "cmdNo", k.digitValue());
    }
    QString cells(int n = 6) {
        QStringList ids;
        for (int c = 1; c <= n; ++c) ids << controlText(picker, "lblUser_ID", c);
        while (!ids.isEmpty() && ids.last().isEmpty()) ids.removeLast();
        return ids.join(',');
    }
    QString box() { return ctl<QLineEdit>(picker, "txtFilter")->text(); }
    QPushButton* button(const char* name) { return ctl<QPushButton>(picker, name); }
    // Tells apart a closed picker in both of its forms, deleted already or unloaded and still
    // awaiting deletion.
    bool pickerOpen() { return picker && !picker->isUnloaded(); }
    QString boardCell(const Control& c) { return controlText(board.get(), c, kRow); }
    // Compares with the state init and open leave: two reception rows, the sale counter at 40,
    // nobody on visit 7, and the board row still a walk-in with a blank details cell. It holds
    // only for tests that have not changed these themselves; theRowsOwnCustomerIsRefusedToo puts
    // 57 on visit 7 and so cannot use it.
    bool nothingWritten() {
        return value("SELECT COUNT(*) FROM WrkUketuke").toInt() == 2 &&
               value("SELECT System_UriageID FROM TblSystem").toInt() == 40 &&
               value("SELECT WUketuke_User FROM WrkUketuke WHERE WUketuke_ID = 7").toInt() == 0 &&
               boardCell(B::lblNo) == "0" && boardCell(B::lblSyousai).isEmpty();
    }
    // The screens the picker opens stand in, note what they were handed and close.
    void standInFor(const QString& name, std::span<const Control> controls) {
        // registerScreen returns the factory it replaces. The lambda copies the span, not the
        // controls, so the array behind it must outlive the registration. release() passes
        // ownership to whoever asked for the screen.
        replaced[name] = registerScreen(
            name, [name, controls] { return makeStandIn(name, controls).release(); });
    }

private slots:
    void init() {
        // Made first and dropped last in cleanup, so that it encloses all the other fixtures.
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        giTenpoCD = 1;
        clock = setClock([] { return kNow; });
        // The numbers are chosen for prefix search: 1, 10 and 100 nest in each other, 57 and 58
        // share a 5, and 60 is alone under 6.
        addCustomer({.id = 1, .name = "一郎"});
        addCustomer({.id = 10, .name = "十和子"});
        addCustomer({.id = 100, .name = "百瀬"});
        addCustomer({.id = 57, .name = "佐藤"});
        addCustomer({.id = 58, .name = "桜井"});
        addCustomer({.id = 60, .name = "田中"});
        // Belongs to shop 2 while giTenpoCD is 1. Typing "5" would match it exactly, so the
        // expected "57,58" also shows that other shops' customers stay out.
        addCustomer({.shop = 2, .id = 5, .name = "他店"});
        gcnDB->exec("UPDATE TblUser SET User_Tel = '03-1111' WHERE User_ID = 1");
        // The next sale number is therefore 41, which the new-visit tests look up.
        gcnDB->exec("UPDATE TblSystem SET System_UriageID = 40 WHERE System_ID = 1");
        // 57 was here last month; 60 is on the board already; row 3 is a walk-in.
        addSale({.id = 3, .date = QDateTime(QDate(2026, 11, 20), QTime(10, 0)), .user = 57});
        // No Uriage_Rezi makes this visit open. Only theCustomerGoesOnTheRow settles it, to get a
        // journal row.
        addSale({.id = kSale, .date = QDateTime(kBoardDay, QTime(10, 0)), .rezi = std::nullopt});
        addSale({.id = 8, .date = QDateTime(kBoardDay, QTime(9, 0)), .user = 60});
        // The highest sort value is 2, so a newly received visit is expected to get 3.
        gcnDB->exec("INSERT INTO WrkUketuke (WUketuke_ID, WUketuke_User, WUketuke_UserName, "
                    "WUketuke_Sort) VALUES (7, 0, '＊未設定＊', 2), (8, 60, '田中', 1)");
        opened.clear();
        onOpen = nullptr;
        standInFor(frmRirekiContract::screen, {});
        standInFor(frmUserContract::screen, frmUserContract::controls);
        standInFor(frmNameSelect2_SubContract::screen, frmNameSelect2_SubContract::controls);
        // Runs in place of a modal screen's own dialogue. It records the globals first, because
        // onOpen may change them or the caller's controls, and unloads the screen last, because
        // onOpen may still use it.
        previousHandler = setModalHandler([this](Screen* s) {
            const bool user = s->objectName() == frmUserContract::screen;
            // The customer screen has a caller global of its own; the history and the choice
            // screen share gfrmCaller.
            QWidget* caller = user ? gfrmUserCaller : gfrmCaller;
            Opened o;
            o.screen = s->objectName();
            o.caller = caller ? caller->objectName() : QString();
            o.row = giRow;
            o.id = glID;
            if (s->objectName() == frmRirekiContract::screen)
                o.name = controlText(caller, B::lblName, giRow);
            // Read while the screen is open, since the opener decides before showing it whether
            // the key is enabled.
            if (QWidget* f2 = s->findChild<QWidget*>("cmdF2")) o.historyOffered = f2->isEnabled();
            opened << o;
            if (onOpen) onOpen(s);
            s->unload();
        });
    }
    void cleanup() {
        // The picker goes before the board it was opened over. Deleting a null pointer is
        // harmless, which covers tests where the picker is already gone or was never made.
        delete picker;
        board.reset();
        // The handlers capture this or a test's local variables, so none may stay installed after
        // the test.
        setModalHandler(previousHandler);
        for (auto it = replaced.begin(); it != replaced.end(); ++it)
            registerScreen(it.key(), it.value());
        replaced.clear();
        setClock(clock);
        msgs.reset();
        folder.reset();
    }

    void opensInTheModeOfItsRow_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("captions");  // F1 .. F4
        // An empty caption also stands for a disabled key; the test derives the enabled state from
        // it.
        QTest::newRow("new visit") << 0 << QStringList{"来　　店", "履歴表示", "詳細表示", ""};
        QTest::newRow("a board row") << kRow << QStringList{"決　　定", "", "", "顧客新規登録"};
    }
    void opensInTheModeOfItsRow() {
        QFETCH(int, row);
        QFETCH(QStringList, captions);
        open(row);
        verifyContract(picker, frmNameSelect3Contract::controls);
        for (int k = 1; k <= 4; ++k) {
            QPushButton* b = button(qPrintable(QString("cmdF%1").arg(k)));
            QCOMPARE(b->text(), captions[k - 1]);
            QCOMPARE(b->isEnabled(), !captions[k - 1].isEmpty());
        }
        QCOMPARE(controlText(picker, "lblDate"), formatWareki(kBoardDay));
        // lblKakushi shows while no customer is listed; theNumberNarrowsTheCells checks the same
        // link for every search.
        QVERIFY(ctl(picker, "lblKakushi")->isVisible());
        QCOMPARE(focused(), QString("txtFilter"));
        // The pad's captions are full-width digits, though its keys enter ordinary ones.
        QCOMPARE(controlText(picker, "cmdNo", 7), QString("７"));
        // The blank keys do nothing; F1 finds no choice.
        QTest::keyClick(picker, row ? Qt::Key_F2 : Qt::Key_F4);
        QVERIFY(opened.isEmpty());
        QTest::keyClick(picker, Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList{kNoChoice});
        QVERIFY(pickerOpen());
    }

    // The pad's keys and the keyboard; after each the focus is back in the box.
    void theNumberNarrowsTheCells_data() {
        QTest::addColumn<QString>("pad");    // digits on the pad, "←", "C" Clear
        QTest::addColumn<QString>("typed");  // then typed from the keyboard
        QTest::addColumn<QString>("inBox");
        QTest::addColumn<QString>("found");
        QTest::addColumn<int>("chosen");
        // Matching is by the start of the number as text, so "1" finds 1, 10 and 100. Cell 1 holds
        // exactly the typed number and is chosen, although there are three.
        QTest::newRow("in text order, the number itself chosen") << "1"
                                                                 << ""
                                                                 << "1"
                                                                 << "1,10,100" << 1;
        QTest::newRow("two, none chosen") << "5"
                                          << ""
                                          << "5"
                                          << "57,58" << 0;
        // "6" is not the whole number, but a single match is chosen at once.
        QTest::newRow("the only one, chosen") << "6"
                                              << ""
                                              << "6"
                                              << "60" << 1;
        QTest::newRow("typed") << ""
                               << "10"
                               << "10"
                               << "10,100" << 1;
        // As text, "058" is the start of no number; read as a value it would have found 58.
        QTest::newRow("a leading zero finds nobody") << "0"
                                                     << "58"
                                                     << "058"
                                                     << "" << 0;
        // At "57" the only match was chosen. Going back to "5" lists two, and the choice has to
        // fall back to 0.
        QTest::newRow("back") << "57←"
                              << ""
                              << "5"
                              << "57,58" << 0;
        QTest::newRow("back on an empty box") << "←"
                                              << ""
                                              << ""
                                              << "" << 0;
        // Clear has to drop the choice made at "57" along with the text and the cells.
        QTest::newRow("Clear") << "57C"
                               << ""
                               << ""
                               << "" << 0;
        QTest::newRow("letters find nothing") << ""
                                              << "a1"
                                              << "a1"
                                              << "" << 0;
        // Sixteen digits come from the pad and one more from the keyboard, so the limit of 15 is
        // tried on both ways in.
        QTest::newRow("fifteen and no more") << "1234567890123456"
                                             << "7"
                                             << "123456789012345"
                                             << "" << 0;
    }
    void theNumberNarrowsTheCells() {
        QFETCH(QString, pad);
        QFETCH(QString, typed);
        QFETCH(QString, inBox);
        QFETCH(QString, found);
        QFETCH(int, chosen);
        open(0);
        for (const QChar k : pad) {
            if (k == u'←')
                click(picker, "cmdBack");
            else if (k == u'C')
                click(picker, "cmdClear");
            else
                click(picker, "cmdNo", k.digitValue());
            QCOMPARE(focused(), QString("txtFilter"));
        }
        // The keys go to whatever has the focus, not to the box by name, so typing works only if
        // the pad has returned the focus.
        for (const QChar k : typed) QTest::keyClick(QApplication::focusWidget(), k.toLatin1());
        QCOMPARE(box(), inBox);
        QCOMPARE(cells(), found);
        QCOMPARE(giPick, qint16(chosen));
        QCOMPARE(ctl(picker, "lblKakushi")->isVisible(), found.isEmpty());
        QCOMPARE(focused(), QString("txtFilter"));
    }

    void aCellShowsItsCustomer() {
        open(0);
        press("1");
        QCOMPARE(controlText(picker, "lblName", 1), QString("一郎"));
        QCOMPARE(controlText(picker, "lblTel", 1), QString("03-1111"));
        // "1" lists 1, 10 and 100, so cell 3 is the last filled one and cell 4 is empty. Choosing
        // by click moves the focus on to F1, unlike the pad keys.
        click(picker, "lblTel", 3);
        QCOMPARE(giPick, qint16(3));
        QCOMPARE(focused(), QString("cmdF1"));
        click(picker, "lblName", 4);  // empty: the choice stays
        QCOMPARE(giPick, qint16(3));
    }

    // 来店: by F1, by Enter in the box, and by the choice after a double-click. Every
    // write of it failing in turn leaves the board and the tables as they were.
    void aNewVisitIsReceived_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("F1") << "F1";
        QTest::newRow("Enter in the box") << "Enter";
        QTest::newRow("double-click, 来店") << "double-click";
    }
    void aNewVisitIsReceived() {
        QFETCH(QString, how);
        open(0);
        press("58");
        QCOMPARE(giPick, qint16(1));
        // Used only by the double-click row. The choice screen answers by writing into its
        // caller's label, here the picker's; "1" means 来店, "2" the history and "3" the details, as
        // in aDoubleClickAsks.
        onOpen = [](Screen*) {
            setControlText(gfrmCaller, VisitChoiceOpener::lblNameSelect2_Sub, "1");
        };
        // Cleared first, so that the check further down shows this save set it: a new row changes
        // the board's order.
        gbResort = false;
        // Repeats the action with a different write failing each time until one try goes through.
        // nothingWritten at the start of each try therefore proves that the failed one before it
        // left no trace.
        const int writes = sweepScreenSave(
            picker,
            [&] {
                QVERIFY(nothingWritten());
                if (how == "F1")
                    QTest::keyClick(picker, Qt::Key_F1);
                else if (how == "Enter")
                    QTest::keyClick(ctl(picker, "txtFilter"), Qt::Key_Return);
                else
                    QTest::mouseDClick(ctl(picker, "lblName", 1), Qt::LeftButton);
            },
            *msgs);
        // Guards the sweep itself: with too few writes seen, the rollback checks would have proved
        // little.
        QVERIFY(writes >= 5);
        QVERIFY(!pickerOpen());
        QVERIFY(gbRefresh);
        QVERIFY(gbResort);
        // Sale 41 is the counter 40 plus one and sort 3 follows the highest, 2. The history flag
        // is 0 because 58 has no earlier visit, and for the same reason Uriage_Shinki is 1 below.
        QCOMPARE(text("SELECT WUketuke_Date || '|' || WUketuke_User || '|' || WUketuke_UserName || "
                      "'|' || WUketuke_Sort || '|' || WUketuke_Rireki || '|' || Wuketuke_Syousai "
                      "FROM WrkUketuke WHERE WUketuke_ID = 41"),
                 QString("2026-12-15 11:05:00|58|桜井|3|0|-1"));
        QCOMPARE(text("SELECT Uriage_User || '|' || Uriage_Shinki || '|' || "
                      "COALESCE(Uriage_Rezi, 'open') FROM TblUriage WHERE Uriage_ID = 41"),
                 QString("58|1|open"));
        // The board's own row is not touched.
        QCOMPARE(boardCell(B::lblNo), QString("0"));
    }

    void refusals_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        // 60 is the only match and so is chosen at once; it is refused because visit 8 already has
        // it on the board.
        QTest::newRow("on the board already") << 0 << "60" << kOnBoard;
        QTest::newRow("on another row") << kRow << "60" << kOnBoard;
        QTest::newRow("nothing found") << 0 << "9" << kNoChoice;
        QTest::newRow("several, none chosen") << kRow << "5" << kNoChoice;
    }
    void refusals() {
        QFETCH(int, row);
        QFETCH(QString, number);
        QFETCH(QString, message);
        open(row);
        press(number);
        // Kept to show that a refusal leaves the choice as it was, be it 1 for "60" or 0 for "5"
        // and "9".
        const qint16 pick = giPick;
        QTest::keyClick(picker, Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList{message});
        QVERIFY(pickerOpen());
        QCOMPARE(giPick, pick);
        QVERIFY(nothingWritten());
    }

    void theRowsOwnCustomerIsRefusedToo() {
        // Only the table is changed and the board's cell still says 0, so the refusal has to come
        // from the stored row.
        gcnDB->exec("UPDATE WrkUketuke SET WUketuke_User = 57 WHERE WUketuke_ID = 7");
        open(kRow);
        press("57");
        QTest::keyClick(picker, Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList{kOnBoard});
        QVERIFY(pickerOpen());
    }

    // 履歴表示: the history for the chosen cell, and then still a new visit's picker.
    void theHistoryOfTheChosenCustomer() {
        open(0);
        press("5");
        click(picker, "lblName", 2);  // 58: no earlier visit
        QTest::keyClick(picker, Qt::Key_F2);
        QCOMPARE(msgs->texts(), QStringList{"履歴はありません。"});
        QVERIFY(opened.isEmpty());
        QCOMPARE(giRow, qint16(0));
        click(picker, "lblName", 1);
        QTest::keyClick(picker, Qt::Key_F2);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].screen, QString(frmRirekiContract::screen));
        QCOMPARE(opened[0].caller, QString(frmNameSelect3Contract::screen));
        QCOMPARE(opened[0].row, 1);
        QCOMPARE(opened[0].id, 57);
        QCOMPARE(opened[0].name, QString("佐藤"));
        // giRow was lent to the history as the cell index 1. It must be 0 again, because 0 is what
        // makes the picker receive a new visit; F1 below depends on it.
        QCOMPARE(giRow, qint16(0));
        QVERIFY(pickerOpen());
        QTest::keyClick(picker, Qt::Key_F1);
        QVERIFY(!pickerOpen());
        // 57 was here in November, so the history flag is -1 and Uriage_Shinki 0, the reverse of
        // what 58 gets.
        QCOMPARE(text("SELECT WUketuke_User || '|' || WUketuke_Rireki || '|' || Uriage_Shinki "
                      "FROM WrkUketuke JOIN TblUriage ON Uriage_ID = WUketuke_ID "
                      "WHERE WUketuke_ID = 41"),
                 QString("57|-1|0"));
    }

    // 詳細表示: the customer screen for the chosen customer, and the cells as now stored.
    void theDetailsOfTheChosenCustomer() {
        open(0);
        press("5");
        QTest::keyClick(picker, Qt::Key_F3);
        QCOMPARE(msgs->texts(), QStringList{kNoChoice});
        click(picker, "lblName", 2);
        onOpen = [](Screen*) {
            // Changes the name while the customer screen is open, so the cell can show it only by
            // being read again.
            gcnDB->exec("UPDATE TblUser SET User_Name = '桜井 花' WHERE User_ID = 58");
        };
        QTest::keyClick(picker, Qt::Key_F3);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].screen, QString(frmUserContract::screen));
        QCOMPARE(opened[0].caller, QString(frmNameSelect3Contract::screen));
        QCOMPARE(opened[0].id, 58);
        QCOMPARE(controlText(picker, "lblName", 2), QString("桜井 花"));
        // The cells were searched again for "5", which matches 57 and 58 and neither exactly, so
        // the earlier choice of cell 2 is gone.
        QCOMPARE(giPick, qint16(0));
        QVERIFY(pickerOpen());
    }

    // A double-click on a new visit's cell asks what to do; 履歴表示 is offered only for
    // a customer with an earlier visit.
    void aDoubleClickAsks_data() {
        QTest::addColumn<int>("cell");  // of 57, 58
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("screens");
        QTest::addColumn<bool>("offered");
        const QString choice = frmNameSelect2_SubContract::screen;
        QTest::newRow("ｷｬﾝｾﾙ") << 1 << "" << QStringList{choice} << true;
        QTest::newRow("履歴表示") << 1 << "2" << QStringList{choice, "frmRireki"} << true;
        QTest::newRow("詳細表示") << 2 << "3" << QStringList{choice, "frmUser"} << false;
    }
    void aDoubleClickAsks() {
        QFETCH(int, cell);
        QFETCH(QString, answer);
        QFETCH(QStringList, screens);
        QFETCH(bool, offered);
        open(0);
        press("5");
        setControlText(picker, VisitChoiceOpener::lblNameSelect2_Sub, "1");  // left from before
        onOpen = [&](Screen* s) {
            // onOpen also runs for the history or customer screen that follows, and the answer
            // belongs to the choice screen alone.
            if (s->objectName() == frmNameSelect2_SubContract::screen)
                setControlText(gfrmCaller, VisitChoiceOpener::lblNameSelect2_Sub, answer);
        };
        QTest::mouseDClick(ctl(picker, "lblTel", cell), Qt::LeftButton);
        QStringList shown;
        for (const Opened& o : opened) shown << o.screen;
        // The choice screen comes first, then the screen picked there; a blank answer opens
        // nothing more.
        QCOMPARE(shown, screens);
        QCOMPARE(opened[0].caller, QString(frmNameSelect3Contract::screen));
        QCOMPARE(opened[0].historyOffered, offered);
        QVERIFY(msgs->shown.isEmpty());
        QVERIFY(pickerOpen());
        // After the details the cells are searched again and the choice drops to 0; otherwise the
        // double-clicked cell stays chosen.
        QCOMPARE(giPick, qint16(answer == "3" ? 0 : cell));
        QCOMPARE(value("SELECT COUNT(*) FROM WrkUketuke").toInt(), 2);
    }

    // 決定 on a board row, by F1 or a double-click: the customer on the row's cells and
    // on the stored visit, which is settled, has a carte and no journal row yet. Every
    // write failing in turn leaves the row and the tables as they were.
    void theCustomerGoesOnTheRow_data() {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("F1") << false;
        QTest::newRow("double-click") << true;
    }
    void theCustomerGoesOnTheRow() {
        QFETCH(bool, doubleClick);
        // A settled visit gets a journal row when its customer changes; an open one does not, as
        // aNewCustomerForTheRow shows.
        gcnDB->exec("UPDATE TblUriage SET Uriage_Rezi = 2 WHERE Uriage_ID = 7");
        gcnDB->exec("INSERT INTO TblKarute (Karute_UriageID, Karute_User) VALUES (7, 0)");
        open(kRow);
        press("5");
        // "5" leaves nobody chosen, so this click is what makes F1 act on 57.
        click(picker, "lblName", 1);
        gbResort = false;
        const int writes = sweepScreenSave(
            picker,
            [&] {
                QVERIFY(nothingWritten());
                if (doubleClick)
                    QTest::mouseDClick(ctl(picker, "lblName", 1), Qt::LeftButton);
                else
                    QTest::keyClick(picker, Qt::Key_F1);
            },
            *msgs);
        QVERIFY(writes >= 6);
        QVERIFY(!pickerOpen());
        // On a board row a double-click decides at once, without the choice screen a new visit
        // gets.
        QVERIFY(opened.isEmpty());
        QVERIFY(gbRefresh);
        // The row keeps its place, so unlike a new visit this asks for no new sorting.
        QVERIFY(!gbResort);
        QCOMPARE(boardCell(B::lblNo), QString("57"));
        QCOMPARE(boardCell(B::lblName), QString("佐藤"));
        QVERIFY(!ctl(board.get(), B::lblNo, kRow)->font().bold());
        QVERIFY(!ctl(board.get(), B::lblName, kRow)->font().bold());
        QCOMPARE(boardCell(B::lblRireki), QString("表示"));
        QCOMPARE(boardCell(B::lblSyousai), QString("表示"));
        QCOMPARE(text("SELECT WUketuke_User || '|' || WUketuke_UserName || '|' || WUketuke_Rireki "
                      "|| '|' || Wuketuke_Syousai FROM WrkUketuke WHERE WUketuke_ID = 7"),
                 QString("57|佐藤|-1|-1"));
        // The visit keeps its own time of 10:00; only the customer and the new-customer mark
        // change.
        QCOMPARE(text("SELECT Uriage_User || '|' || Uriage_Shinki || '|' || Uriage_Date FROM "
                      "TblUriage WHERE Uriage_ID = 7"),
                 QString("57|0|2026-12-15 10:00:00"));
        QCOMPARE(value("SELECT Karute_User FROM TblKarute").toInt(), 57);
        QCOMPARE(text("SELECT UriageLog_Mode || '|' || UriageLog_Date FROM TblUriage_log"),
                 QString("2|2026-12-15 11:05:30"));
        // The visit already has its number, so the counter must not move.
        QCOMPARE(value("SELECT System_UriageID FROM TblSystem").toInt(), 40);
    }

    // 顧客新規登録: the customer screen for a new customer (glID 0), then the customer it
    // stored on the row; nothing stored leaves the picker open; a number handed back with
    // no customer stored under it puts nobody on the row.
    void aNewCustomerForTheRow_data() {
        QTest::addColumn<int>("handBack");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("closes");
        QTest::newRow("registered") << 61 << true << true;
        QTest::newRow("nobody registered") << 0 << false << false;
        // 62 is handed back but never stored: the picker closes and asks for a refresh, yet the
        // row and the tables stay as they were.
        QTest::newRow("no such customer") << 62 << false << true;
    }
    void aNewCustomerForTheRow() {
        QFETCH(int, handBack);
        QFETCH(bool, stored);
        QFETCH(bool, closes);
        open(kRow);
        press("5");
        click(picker, "lblName", 1);  // chosen before: it must not go on the row
        onOpen = [&](Screen*) {
            if (stored) addCustomer({.id = handBack, .name = "新井 一郎"});
            // The customer screen returns its result through this global; 0 means nobody was
            // registered.
            glPickedUser = handBack;
        };
        gbRefresh = false;
        QTest::keyClick(picker, Qt::Key_F4);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].screen, QString(frmUserContract::screen));
        QCOMPARE(opened[0].caller, QString(frmNameSelect3Contract::screen));
        QCOMPARE(opened[0].id, 0);
        // The customer screen was given glID 0 for a new customer, and the picker has to set it
        // back to the row's sale.
        QCOMPARE(glID, kSale);
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(pickerOpen(), !closes);
        QCOMPARE(gbRefresh, closes);
        if (!stored) {
            QVERIFY(nothingWritten());
            if (!closes) QCOMPARE(giPick, qint16(1));
            return;
        }
        QCOMPARE(boardCell(B::lblNo), QString("61"));
        QCOMPARE(boardCell(B::lblName), QString("新井 一郎"));
        // A customer registered just now has no earlier visit, so the history cell is blank, where
        // 57 gets 表示.
        QCOMPARE(boardCell(B::lblRireki), QString());
        QCOMPARE(boardCell(B::lblSyousai), QString("表示"));
        QCOMPARE(text("SELECT Uriage_User || '|' || Uriage_Shinki FROM TblUriage "
                      "WHERE Uriage_ID = 7"),
                 QString("61|1"));
        // Open: no journal row.
        QCOMPARE(value("SELECT COUNT(*) FROM TblUriage_log").toInt(), 0);
    }

    void escHandsBackNothing() {
        open(kRow);
        press("57");
        // Both globals start with leftover values, so that the checks below can see Esc clear
        // them.
        gbRefresh = true;
        glPickedUser = 5;
        // The window's close box must not close the picker; Esc does.
        pressCloseBox(picker);
        QVERIFY(pickerOpen());
        QTest::keyClick(picker, Qt::Key_Escape);
        QVERIFY(!pickerOpen());
        QCOMPARE(glPickedUser, 0);
        QVERIFY(!gbRefresh);
        QVERIFY(nothingWritten());
    }

    // The board's 番号検索 and member-number cell open the picker, and the board shows
    // what it stored.
    void fromTheRealBoard() {
        registerPickerScreens();
        // With the reception table empty, the board has to list the day's sales 7 and 8 itself.
        // The visit received below makes the total of 3.
        gcnDB->exec("DELETE FROM WrkUketuke");
        QPointer<frmUketuke> real = new frmUketuke;
        real->showModeless();
        QVERIFY(QTest::qWaitForWindowActive(real));
        // Replaces init's handler, because here the picker itself is the modal screen. It has to
        // close through its own F1, so nothing unloads it here.
        setModalHandler([&](Screen* s) {
            QCOMPARE(s->objectName(), QString(frmNameSelect3Contract::screen));
            type(ctl<QLineEdit>(s, "txtFilter"), "57");
            QTest::keyClick(s, Qt::Key_F1);
            QVERIFY(s->isUnloaded());
        });
        QTest::keyClick(real, Qt::Key_F4);
        int row = 0;
        // Looks for the row instead of assuming one, since the board sorts its visits.
        for (int r = 1; r <= 3 && !row; ++r)
            if (controlText(real, B::lblNo, r) == "57") row = r;
        QVERIFY(row);
        QCOMPARE(controlText(real, B::lblName, row), QString("佐藤"));
        QCOMPARE(controlText(real, B::lblRaiten, row), QString("11:05"));
        QCOMPARE(controlText(real, B::lblRireki, row), QString("表示"));
        QCOMPARE(controlText(real, "lblRaitenKei"), QString("3"));
        // The walk-in is the first of the rows 57 leaves free: row 2 if 57 stands on row 1,
        // otherwise row 1. The 0 checked next confirms it.
        const int walkIn = row == 1 ? 2 : 1;
        QCOMPARE(controlText(real, B::lblNo, walkIn), QString("0"));
        setModalHandler([&](Screen* s) {
            type(ctl<QLineEdit>(s, "txtFilter"), "58");
            QTest::keyClick(s, Qt::Key_F1);
        });
        click(real, B::lblNo, walkIn);
        QCOMPARE(controlText(real, B::lblNo, walkIn), QString("58"));
        QCOMPARE(controlText(real, B::lblName, walkIn), QString("桜井"));
        // Deleted before cleanup takes away the handler, the clock and the folder.
        delete real;
    }
};

// Supplies main with a QApplication and runs every private slot. The .moc include after it is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(NameSelect3Test)
#include "tst_frmNameSelect3.moc"
