// 一覧表示 beside 紹介した人 on the customer screen: the referral list opened for the
// customer shown, the save it asks for, and the chosen customer shown in its place.
#include "customers/userscreen.h"
#include "support/builders.h"

#include <QLabel>

namespace {

// The referral list as a person answers it: a row clicked (0: none), then a key.
struct ReferralList {
    // Installing the handler hands back the one before it, which is kept for the destructor to
    // restore. The handler captures this, so the object must stay where it is for as long as lists
    // are opened.
    ReferralList(int row, int key) {
        m_modal = setModalHandler([this, row, key](Screen* s) {
            // Recorded before the click, so it shows what the caller handed over and not what the
            // choice changed.
            seen << QString("%1 %2").arg(glID).arg(glPickedUser);
            if (row) QTest::mouseClick(ctl(s, "lblSelect", row), Qt::LeftButton);
            QTest::keyClick(s, Qt::Key(key));
        });
    }
    ~ReferralList() { setModalHandler(m_modal); }
    QStringList seen;  // glID and glPickedUser as each opening found them
    std::function<void(Screen*)> m_modal;
};

// Customer 3 referred 101 and 102; the screen, opened from the menu, shows 3.
Opened showReferrer() {
    // The screens must be registered before one is opened. Both parts of the reference, shop and
    // number, are set below because referrals are counted under the two together.
    registerCustomerScreens();
    addCustomer({.id = 3, .name = "紹介 太郎"});
    for (int id : {101, 102}) {
        addCustomer({.id = id, .name = QString("客%1").arg(id)});
        gcnDB->exec("UPDATE TblUser SET User_SyoukaiTenpo = 1, User_Syoukai = 3 WHERE "
                    "User_ID = ?",
                    {id});
    }
    Opened o = openFrom("frmMain");
    // Must exist before F8 is pressed, as it answers the request for a number with 3 while that
    // key is being handled.
    NumberPad pad(3);
    press(Qt::Key_F8);
    return o;
}

}  // namespace

class UserReferralsTest : public QObject {
    Q_OBJECT
    std::optional<ScreenDay> m_day;

private slots:
    // Qt calls init() and cleanup() around each data row, not just each test. The optional lets
    // the ScreenDay outlive init() and still end before the next row starts.
    void init() { m_day.emplace(false); }
    void cleanup() { m_day.reset(); }

    // An answer of 0 means that no question is expected. The last two columns are glID and
    // glPickedUser afterwards: 101 in both if the chosen customer is shown, or the untouched 55
    // and 66 if the referrer stays.
    void theChosenCustomerIsShown_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("nameEmptied");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("picked");
        const QString ask = "会員番号：3\r\n紹介 太郎 様のデータを保存します。よろしいですか？";
        QTest::newRow("yes: saved first") << int(Qt::Key_F1) << int(vbYes) << false << "101"
                                          << "紹介 次郎" << QStringList{ask} << 101 << 101;
        // The question is answered with Yes, but the empty name stops the save. The choice made in
        // the list is then dropped, since showing 101 would lose what was typed for customer 3.
        QTest::newRow("yes with an input error: the referrer stays")
            << int(Qt::Key_F1) << int(vbYes) << true << "3"
            << "紹介 太郎" << QStringList{ask, "お客様名は必須です。"} << 55 << 66;
        QTest::newRow("no: shown unsaved") << int(Qt::Key_F1) << int(vbNo) << false << "101"
                                           << "紹介 太郎" << QStringList{ask} << 101 << 101;
        QTest::newRow("return: nothing saved") << int(Qt::Key_Escape) << 0 << false << "3"
                                               << "紹介 太郎" << QStringList{} << 55 << 66;
    }
    void theChosenCustomerIsShown() {
        TestFolder folder;
        ScriptedMessages msgs;
        Opened o = showReferrer();
        QCOMPARE(controlText(o.screen, "lblSyoukaiCnt"), QStringLiteral("2人"));
        // An unsaved change makes the outcome visible: the stored name tells whether the save ran,
        // and the box tells whether the typing was kept.
        type(box(o.screen, "txtName"), "紹介 次郎");
        QFETCH(bool, nameEmptied);
        if (nameEmptied) {
            box(o.screen, "txtName")->selectAll();
            QTest::keyClick(box(o.screen, "txtName"), Qt::Key_Delete);
        }
        // What the opener left in the hand-over values.
        glID = 55;
        glPickedUser = 66;
        QFETCH(int, key);
        QFETCH(int, answer);
        if (answer) msgs.answer(answer);
        ReferralList list(1, key);
        click(o.screen, "cmdSyoukaiList");
        // The list was opened once, with the shown customer's number and no choice yet, although
        // the globals held 55 and 66 just before the click.
        QCOMPARE(list.seen, QStringList{"3 0"});
        QTEST(msgs.texts(), "messages");
        QTEST(box(o.screen, "txtID")->text(), "shown");
        QTEST(stored("User_Name", 3).toString(), "storedName");
        QTEST(glID, "id");
        QTEST(glPickedUser, "picked");
        QCOMPARE(o.screen->mode(), 2);
        if (box(o.screen, "txtID")->text() == "101") {
            QCOMPARE(box(o.screen, "txtName")->text(), QStringLiteral("客101"));
            QCOMPARE(box(o.screen, "txtSyoukai")->text(), QStringLiteral("3"));
            // No referrals of its own: the button does nothing more.
            QCOMPARE(controlText(o.screen, "lblSyoukaiCnt"), QStringLiteral("0人"));
            QVERIFY(!ctl(o.screen, "cmdSyoukaiList")->isEnabled());
        } else {
            QCOMPARE(controlText(o.screen, "lblSyoukaiCnt"), QStringLiteral("2人"));
            // When the referrer stays, the box keeps what was typed, even an emptied name, and is
            // not reloaded from the table.
            QCOMPARE(box(o.screen, "txtName")->text(),
                     nameEmptied ? QString() : QStringLiteral("紹介 次郎"));
        }
    }

    // Customer 3 and customer 101 differ in both sex and era. A button left chosen from the first
    // customer would therefore show up beside the right one.
    void theChosenCustomersChoicesReplaceTheShownOnes() {
        TestFolder folder;
        ScriptedMessages msgs;
        addCustomer({.id = 3});
        gcnDB->exec("UPDATE TblUser SET User_Sex = 2, User_Birth = '1990/01/01', "
                    "User_BirthSeireki = 0 WHERE User_ID = 3");
        addCustomer({.id = 101});
        gcnDB->exec("UPDATE TblUser SET User_Sex = 1, User_Birth = '1975/03/16', "
                    "User_BirthSeireki = 0, User_SyoukaiTenpo = 1, User_Syoukai = 3 "
                    "WHERE User_ID = 101");
        registerCustomerScreens();
        Opened o = openFrom("frmMain");
        {
            NumberPad pad(3);
            press(Qt::Key_F8);
        }
        // Makes sure the first customer's era was really chosen, since otherwise the check further
        // down could pass with nothing to clear.
        QVERIFY(ctl<LabelButton>(o.screen, "lblGengou", 4)->isChosen());  // 平成
        msgs.answer(vbNo);
        ReferralList list(1, Qt::Key_F1);
        click(o.screen, "cmdSyoukaiList");
        QCOMPARE(box(o.screen, "txtID")->text(), QStringLiteral("101"));
        // Collects both groups in one list, sex as 10 + i and era as 20 + i. Sex 1 and era 3 give
        // {11, 23}, and a leftover choice would add a third number.
        QList<int> chosen;
        for (int i = 1; i <= 2; ++i)
            if (ctl<LabelButton>(o.screen, "lblSex", i)->isChosen()) chosen << 10 + i;
        for (int i = 1; i <= 5; ++i)
            if (ctl<LabelButton>(o.screen, "lblGengou", i)->isChosen()) chosen << 20 + i;
        QCOMPARE(chosen, (QList<int>{11, 23}));  // 男性 and 昭和 only
        // 1975 is shown as year 50 of the chosen era.
        QCOMPARE(box(o.screen, "txtY")->text(), QStringLiteral("50"));
    }

    void aRefusedSaveKeepsTheReferrer() {
        TestFolder folder;
        ScriptedMessages msgs;
        Opened o = showReferrer();
        type(box(o.screen, "txtName"), "紹介 次郎");
        // Each box takes its default: Yes to the question.
        ReferralList list(2, Qt::Key_F1);
        const int writes = sweepScreenSave(
            o.screen,
            [&] {
                // Set again for each run, because a run that goes through leaves the chosen
                // customer's number in them.
                glID = 55;
                glPickedUser = 66;
                click(o.screen, "cmdSyoukaiList");
                // Number 3 still being shown means this run's save was refused. The hand-over
                // values must then be back and the typed name still in its box, ready for another
                // try. A run that succeeds shows 102 and skips these checks.
                if (box(o.screen, "txtID")->text() == "3") {
                    QCOMPARE(glID, 55);
                    QCOMPARE(glPickedUser, 66);
                    QCOMPARE(box(o.screen, "txtName")->text(), QStringLiteral("紹介 次郎"));
                }
            },
            msgs);
        // At least two writes must have been tried, so a refusal was also tested after something
        // had already been written. The checks that follow describe the run that went through: the
        // name is saved, and the second row of the list, 102, is shown.
        QVERIFY(writes >= 2);
        QCOMPARE(stored("User_Name", 3).toString(), QStringLiteral("紹介 次郎"));
        QCOMPARE(box(o.screen, "txtID")->text(), QStringLiteral("102"));
        QCOMPARE(glID, 102);
    }
};

// Unlike a test without widgets, this one needs the application object that QTEST_MAIN creates, as
// real screens are opened, clicked and typed into.
QTEST_MAIN(UserReferralsTest)
#include "tst_userreferrals.moc"
