// The group editor "連名グループ" and the group picker "連名グループ選択", driven by
// keys and clicks over a fresh database.
#include "common/globals.h"
#include "common/screen.h"
#include "common/screenregistry.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "mail/frmFamily.h"
#include "mail/frmFamilySelect.h"
#include "support/builders.h"
#include "support/imeevents.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

void registerMailScreens();

namespace {

// Inserts a member of shop 1. The name is stored as the reading too, so the picker tests can
// filter and sort on the text they see in the list.
void addMember(int group, int rank, const QString& name, int user, const QVariant& keisyou = {}) {
    gcnDB->exec("INSERT INTO TblFamily (Family_ID, Family_Rank, Family_Name, Family_Kana, "
                "Family_Tenpo, Family_User, Family_UserName1, Family_Keisyou) VALUES (?, ?, ?, ?, "
                "1, ?, ?, ?)",
                {group, rank, name, name, user, QString("姓%1").arg(user), keisyou});
}

// The key goes to whichever widget has the focus, so a test must put the focus in place first and
// the window must be active.
void press(int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }

// Rows read "group/rank/customer": "8/3/2" is customer 2 at rank 3 of group 8.
QStringList stored() {
    QStringList out;
    Cursor c(*gcnDB, "SELECT Family_ID || '/' || Family_Rank || '/' || Family_User FROM TblFamily "
                     "ORDER BY Family_ID, Family_Rank");
    while (c.next()) out << c.value(0).toString();
    return out;
}

// Stands in for a picker the editor opens: answers glID as a person's choice would.
struct PickerStandIn {
    // Puts a dummy screen in the picker's place and keeps the former factory and modal handler for
    // the destructor. The handler notes the screen's name and the glID it was opened with, then
    // overwrites glID with the answer and leaves, which hands control back to the editor.
    explicit PickerStandIn(const QString& name) : m_name(name) {
        m_factory = registerScreen(name, [name] { return makeStandIn(name, {}).release(); });
        m_modal = setModalHandler([this](Screen* s) {
            opened << QString("%1 %2").arg(s->objectName()).arg(glID);
            glID = answer;
            s->leave();
        });
    }
    // The handler captures this object, so it must be taken out before the object dies.
    ~PickerStandIn() {
        setModalHandler(m_modal);
        registerScreen(m_name, m_factory);
    }
    // Read when the picker opens, so it may be set after construction but must be set before the
    // key that opens it.
    qint32 answer = 0;
    QStringList opened;

private:
    QString m_name;
    ScreenFactory m_factory;
    std::function<void(Screen*)> m_modal;
};

}  // namespace

// Each test works on one open screen, held in the member screen, which the helpers below search
// for controls. Control arrays are indexed by visible row from 1, not by the member's place in the
// group.
class FamilyScreensTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;
    // A QPointer, because a screen may be deleted while a test still holds it; it then turns null
    // and gone() still gives an answer.
    QPointer<Screen> screen;

    // A failed QVERIFY returns from this helper alone, so the calling test would carry on with an
    // inactive window.
    void open(Screen* s) {
        screen = s;
        s->showModeless();
        QVERIFY(QTest::qWaitForWindowActive(s));
    }
    // glID is how the customer is handed over, so it is set before the editor is built.
    frmFamily* editor(qint32 member) {
        glID = member;
        auto* s = new frmFamily;
        open(s);
        return s;
    }
    QLineEdit* box(const QString& name, int i = -1) { return ctl<QLineEdit>(screen, name, i); }
    QComboBox* combo(const QString& name, int i) { return ctl<QComboBox>(screen, name, i); }
    bool gone() const { return !screen || screen->isUnloaded(); }
    QScrollBar* bar() { return ctl<QScrollBar>(screen, "vsbBar"); }

private slots:
    // Customers 1 to 40 are named by number, as in "客3 名3", so a name box shows at once whose row
    // it is.
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        giTenpoCD = 1;
        registerMailScreens();
        for (int id = 1; id <= 40; ++id)
            addCustomer({.id = id, .name = QString("客%1 名%1").arg(id)});
    }
    // The screen goes first, while the message script and the data folder it was opened with still
    // exist.
    void cleanup() {
        if (screen) delete screen;
        msgs.reset();
        folder.reset();
    }

    // Customer 3 is in no group, so the editor starts with one row filled from the customer
    // record, and row 2 is disabled. Escape is the key that saves.
    void aNewGroupIsSavedFromTheCustomerAlone() {
        editor(3);
        QCOMPARE(focused(), QString("txtFamilyName"));
        QCOMPARE(box("txtName1", 1)->text(), QString("客3"));
        QCOMPARE(box("txtName2", 1)->text(), QString("名3"));
        QCOMPARE(controlText(screen, "lblNo", 1), QString("3"));
        QVERIFY(!box("txtName1", 2)->isEnabled());
        // The bar's value is the member shown in row 1, so its maximum is 1 as long as the members
        // fit the ten rows.
        QCOMPARE(bar()->maximum(), 1);
        box("txtFamilyName")->setText("客家");
        type(box("txtFamilyKana"), "ｷｬｸｹ");
        type(combo("cboKeisyou", 1)->lineEdit(), "様");
        // A failed write leaves nothing and the editor open; then the save goes through.
        QVERIFY(sweepScreenSave(
                    screen, [] { press(Qt::Key_Escape); }, *msgs) > 0);
        QVERIFY(gone());
        // The table was empty, so the new group has number 1.
        QCOMPARE(gcnDB
                     ->scalar("SELECT Family_ID || Family_Name || Family_Kana || Family_Keisyou "
                              "FROM TblFamily")
                     .toString(),
                 QString("1客家ｷｬｸｹ様"));
    }

    // The group's reading box takes what is typed as half-width katakana, which the picker
    // searches and sorts by; 21 kana are 42 units as typed and fit as taken.
    void aTypedReadingIsStoredHalfWidth() {
        editor(3);
        box("txtFamilyName")->setText("木村家");
        const QString typed = QStringLiteral("きむらけ　") + QString(16, QChar(u'が'));
        type(box("txtFamilyKana"), typed);
        // As taken, the reading is 37 units: four kana and a blank make 5, and sixteen ｶﾞ of two
        // characters each make 32. That is within the 40 allowed.
        const QString taken = QStringLiteral("ｷﾑﾗｹ ") + QStringLiteral("ｶﾞ").repeated(16);
        QCOMPARE(box("txtFamilyKana")->text(), taken);
        press(Qt::Key_Escape);
        QCOMPARE(msgs->texts(), QStringList());
        QVERIFY(gone());
        QCOMPARE(gcnDB->scalar("SELECT Family_Kana FROM TblFamily").toString(), taken);
    }

    // A conversion committed in pieces goes in as the kana typed for it; a kanji pasted in
    // is refused by the save, as in every reading.
    void theReadingHoldsKanaOnly() {
        editor(3);
        box("txtFamilyName")->setText("鈴木家");
        QLineEdit* kana = box("txtFamilyKana");
        kana->setFocus();
        // The kanji arrives in two commits, 鈴木 and then 家, but the reading typed before the
        // conversion must appear just once.
        sendIme(kana, {"p:すずきけ", "v:鈴木家", "c:鈴木", "v:家", "c:家"});
        QCOMPARE(kana->text(), QString("ｽｽﾞｷｹ"));
        kana->selectAll();
        QApplication::clipboard()->setText("山田家");
        // Pasting brings no typed reading, so the box keeps the kanji as it is and the refusal
        // waits until the save.
        QTest::keyClick(kana, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(kana->text(), QString("山田家"));
        press(Qt::Key_Escape);
        QCOMPARE(msgs->texts(),
                 QStringList{"グループ名カナに漢字など使えない文字が含まれています。\r\n"
                             "カナ・英数字で入力してください。"});
        QCOMPARE(msgs->shown[0].title, QString("入力値エラー"));
        QCOMPARE(focused(), QString("txtFamilyKana"));
        QVERIFY(stored().isEmpty());
        QVERIFY(!gone());
    }

    void aBlankGroupNameIsRefusedWithTheFocusOnIt() {
        editor(3);
        type(box("txtFamilyKana"), "ｷｬｸｹ");
        press(Qt::Key_Escape);
        QCOMPARE(msgs->texts(), QStringList{"グループ名は必須です。"});
        // A blank name comes under the length error title, unlike the forbidden characters in the
        // reading, which have a title of their own.
        QCOMPARE(msgs->shown[0].title, QString("文字数エラー"));
        QCOMPARE(focused(), QString("txtFamilyName"));
        QVERIFY(stored().isEmpty());
        QVERIFY(!gone());
    }

    // With 20 members and ten rows the bar ends at 20 - 10 + 1 = 11. The failing member is brought
    // to row 1 if the bar reaches that far: member 3 gives value 3, row 1. Member 15 stops at
    // value 11 and so shows in row 15 - 11 + 1 = 5.
    void aLongGroupMovesTheListToTheFailingMember_data() {
        QTest::addColumn<int>("failing");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("row");
        QTest::newRow("15th of 20") << 15 << 11 << 5;
        QTest::newRow("3rd of 20") << 3 << 3 << 1;
    }
    void aLongGroupMovesTheListToTheFailingMember() {
        QFETCH(int, failing);
        // Eight 様 are 16 units, over the 14 allowed, and just one member has them, so the message
        // and the focus can only come from that row.
        for (int r = 1; r <= 20; ++r)
            addMember(5, r, "ｷｬｸｹ", r,
                      r == failing ? QVariant(QString(8, QChar(u'様'))) : QVariant());
        editor(1);
        QCOMPARE(bar()->maximum(), 11);
        press(Qt::Key_Escape);
        QCOMPARE(msgs->texts(),
                 QStringList{
                     "敬称の入力文字が長すぎます。\r\n14文字以内（半角換算）で入力してください。"});
        QTEST(bar()->value(), "value");
        QFETCH(int, row);
        QCOMPARE(focused(), controlName("cboKeisyou", row));
        QCOMPARE(controlText(screen, "lblNo", row), QString::number(failing));
    }

    void addingScrollsToTheNewMemberAndTypingStaysWithItsMember() {
        for (int r = 1; r <= 10; ++r) addMember(5, r, "ｷｬｸｹ", r);
        editor(1);
        PickerStandIn picker("frmNameSelect");
        picker.answer = 30;
        press(Qt::Key_F1);
        // The customer picker is opened with glID 0. Afterwards the editor puts its own customer,
        // 1, back, whatever the picker answered.
        QCOMPARE(picker.opened, QStringList{"frmNameSelect 0"});
        QCOMPARE(glID, 1);
        // Eleven members in ten rows give a maximum of 2, and the list scrolls there so that the
        // new member shows in row 10.
        QCOMPARE(bar()->maximum(), 2);
        QCOMPARE(bar()->value(), 2);
        QCOMPARE(controlText(screen, "lblNo", 10), QString("30"));
        QCOMPARE(box("txtName1", 10)->text(), QString("客30"));
        // Adding the same customer again is refused.
        press(Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList{"すでに追加されています。"});

        // Typed in row 1, then the list scrolls up one row from there: the text stays
        // with the member row 1 showed.
        type(box("txtName1", 1), "新姓");
        // At value 2, row 1 shows member 2. Scrolling to 1 moves that member and its typed name to
        // row 2, while the focus stays in row 1.
        press(Qt::Key_Up);
        QCOMPARE(bar()->value(), 1);
        QCOMPARE(box("txtName1", 2)->text(), QString("新姓"));
        QCOMPARE(focused(), controlName("txtName1", 1));
        // Enter runs along the row, and past the last member's relationship to 追加.
        box("txtName1", 10)->setFocus();
        press(Qt::Key_Down);  // scrolls one row: member 11 shows in row 10
        QCOMPARE(controlText(screen, "lblNo", 10), QString("30"));
        for (int k = 0; k < 3; ++k) press(Qt::Key_Return);
        QCOMPARE(focused(), controlName("cboZokugara", 10));
        press(Qt::Key_Return);
        QCOMPARE(focused(), QString("cmdF1"));
    }

    // Odd rows are tinted and even rows white, even where no member is shown, as in row 7. The
    // mark of the chosen row replaces either colour and moves with the member.
    void rowsAreTintedAndTheChosenRowIsMarked() {
        for (int r = 1; r <= 3; ++r) addMember(5, r, "ｷｬｸｹ", r);
        editor(1);
        const auto colour = [this](int i) {
            return ctl<QLabel>(screen, "lblBack", i)->palette().color(QPalette::Window);
        };
        QCOMPARE(colour(1), vbColor(0xEFFFFF));
        QCOMPARE(colour(2), vbColor(0xFFFFFF));
        QCOMPARE(colour(7), vbColor(0xEFFFFF));
        QTest::mouseClick(ctl(screen, "lblSelect", 2), Qt::LeftButton);
        QCOMPARE(colour(2), vbColor(0xFFFFC0));
        QTest::mouseClick(ctl(screen, "cmdUp"), Qt::LeftButton);
        QCOMPARE(controlText(screen, "lblNo", 1), QString("2"));
        QCOMPARE(colour(1), vbColor(0xFFFFC0));
        QTest::mouseClick(ctl(screen, "cmdUp"), Qt::LeftButton);  // already first: nothing
        QVERIFY(msgs->shown.isEmpty());
    }

    // The same move is made twice: the first time the editor is left with F4 and the table stays
    // as it was, the second time Escape saves it.
    void removingAndMovingMembersIsWrittenOnlyBySaving() {
        addMember(5, 1, "ｷｬｸｹ", 1);
        addMember(5, 2, "ｷｬｸｹ", 2);
        addMember(8, 1, "ﾍﾞﾂｹ", 9);
        addMember(8, 2, "ﾍﾞﾂｹ", 10);
        const QStringList before = stored();
        {
            editor(1);
            PickerStandIn picker("frmFamilySelect");
            picker.answer = 8;
            // Putting the focus in a row's box is enough to choose that member for F3. The picker
            // is opened with the editor's group number, 5.
            box("txtName1", 2)->setFocus();
            press(Qt::Key_F3);
            QCOMPARE(picker.opened, QStringList{"frmFamilySelect 5"});
            QCOMPARE(controlText(screen, "lblNo", 2), QString());
            // The answer is lined up before F2 asks its question.
            msgs->answer(vbYes);
            QTest::mouseClick(ctl(screen, "lblSelect", 1), Qt::LeftButton);
            press(Qt::Key_F2);
            QCOMPARE(msgs->texts().last(),
                     QString("客1 名1　様をグループから削除します。よろしいですか？"));
            // One member was queued and the other removed, so no row is left for either button to
            // work on.
            QVERIFY(!ctl(screen, "cmdF2")->isEnabled() && !ctl(screen, "cmdF3")->isEnabled());
            pressCloseBox(screen);
            QVERIFY(!gone());
            press(Qt::Key_F4);
            QVERIFY(gone());
            QCOMPARE(stored(), before);
        }
        editor(1);
        PickerStandIn picker("frmFamilySelect");
        picker.answer = 8;
        box("txtName1", 2)->setFocus();
        press(Qt::Key_F3);
        press(Qt::Key_Escape);
        QVERIFY(gone());
        // Customer 2 lands after the last rank of group 8, so 2 becomes 3, and customer 1 keeps
        // group 5.
        QCOMPARE(stored(), QStringList({"5/1/1", "8/1/9", "8/2/10", "8/3/2"}));
    }

    // The group number in glID on opening is left out of the list. Group 6 has two members but
    // appears once. Until something is filtered, lblKakushi is showing and F1 asks for a choice.
    void thePickerListsOtherGroupsByTheirReading() {
        addMember(5, 1, "ｶﾞ家", 1);  // the caller's own group
        addMember(6, 1, "ｶﾞｸ家", 2);
        addMember(6, 2, "ｶﾞｸ家", 3);
        addMember(7, 1, "ｶﾜ家", 4);
        addMember(9, 1, "%家", 5);
        glID = 5;
        open(new frmFamilySelect);
        QCOMPARE(focused(), QString("txtFilter"));
        QVERIFY(ctl(screen, "lblKakushi")->isVisible());
        press(Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList{"グループを選択するか、１件に絞り込んでください"});

        click(screen, "cmdKana", 6);  // か
        QCOMPARE(box("txtFilter")->text(), QString("ｶ"));
        QCOMPARE(controlText(screen, "lblName", 1) + controlText(screen, "lblName", 2) +
                     controlText(screen, "lblName", 3),
                 QString("ｶﾜ家ｶﾞｸ家"));  // by code point: ﾜ before ﾞ
        QVERIFY(!ctl(screen, "lblKakushi")->isVisible());
        click(screen, "cmdKana", 49);  // ﾞ: one group left, chosen at once
        QCOMPARE(box("txtFilter")->text(), QString("ｶﾞ"));
        QCOMPARE(controlText(screen, "lblName", 1), QString("ｶﾞｸ家"));
        QCOMPARE(focused(), QString("cmdF1"));
        // Takes off one character, the voicing mark, so "ｶﾞ" goes back to "ｶ".
        click(screen, "cmdBack");
        QCOMPARE(box("txtFilter")->text(), QString("ｶ"));
        // A typed % is a character, not a wildcard.
        type(box("txtFilter"), "%");
        // As a wildcard, % would have listed groups 6 and 7 as well.
        QCOMPARE(controlText(screen, "lblName", 1), QString("%家"));
        QCOMPARE(controlText(screen, "lblName", 2), QString());
        // The focus is put back in the filter to show that Enter there also takes the one group
        // left, number 9.
        box("txtFilter")->setFocus();
        press(Qt::Key_Return);
        QCOMPARE(glID, 9);
        QVERIFY(gone());
    }

    void thePickerShowsThirtyAndGoesBackUnchanged() {
        // The numbers are padded to two digits so that sorting by text gives the same order as by
        // group number; unpadded, ﾀ家10 would come before ﾀ家2.
        for (int g = 1; g <= 31; ++g)
            addMember(g, 1, QString("ﾀ家%1").arg(g, 2, 10, QChar('0')), g);
        glID = 0;
        open(new frmFamilySelect);
        click(screen, "cmdKana", 16);  // た
        QCOMPARE(controlText(screen, "lblName", 30), QString("ﾀ家30"));
        // A double click chooses the row and closes the picker in one go; row 2 is group 2.
        QTest::mouseDClick(ctl(screen, "lblSelect", 2), Qt::LeftButton);
        QCOMPARE(glID, 2);
        QVERIFY(gone());
        glID = 0;
        open(new frmFamilySelect);
        pressCloseBox(screen);
        QVERIFY(!gone());
        // Here Escape leaves without a choice and glID keeps its 0, whereas in the editor the same
        // key saves.
        press(Qt::Key_Escape);
        QVERIFY(gone());
        QCOMPARE(glID, 0);
    }
};

// The screens need a QApplication, as do the focus and clipboard calls above, so the main function
// that creates one is used.
QTEST_MAIN(FamilyScreensTest)
#include "tst_frmFamily.moc"
