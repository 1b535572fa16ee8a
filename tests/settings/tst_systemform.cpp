// The checks of the settings save in their order, and the columns it stores.
#include "settings/systemform.h"

#include <QTest>

namespace {

// The shipped settings as the screen shows them: every check passes.
SystemForm valid() {
    SystemForm f;
    f.tax = "10";
    f.point = "0";
    f.nebikiritu = "0";
    // An index into the list of rounding units, not a unit: 0 is a valid choice, while -1 is the
    // state without one and fails step 14.
    f.hasuu = 0;
    // Needed for a valid form, since an empty cycle width is refused, unlike an empty tax or
    // point.
    f.cycle = "5";
    return f;
}

// Sets one field by the name of its control, so that data rows can be plain text. The table holds
// pointers into f and is built anew on each call. The name must be in the table or be one of the
// two special cases, because an unknown one gives a null pointer that is then written through.
void setField(SystemForm& f, const QString& field, const QString& v) {
    const QHash<QString, QString*> boxes = {
        {"txtName", &f.name},
        {"txtAddress1", &f.address1},
        {"txtAddress2", &f.address2},
        {"txtTel", &f.tel},
        {"txtFax", &f.fax},
        {"txtMail", &f.mail},
        {"txtTax", &f.tax},
        {"txtPoint", &f.point},
        {"txtPOP3", &f.pop3},
        {"txtSMTP", &f.smtp},
        {"txtMailUser", &f.mailUser},
        {"txtMailPath", &f.mailPath},
        {"txtNebikiritu", &f.nebikiritu},
        {"txtFree1", &f.free1},
        {"txtFree2", &f.free2},
        {"txtFree3", &f.free3},
        {"txtCycle", &f.cycle},
        {"txtStaff", &f.staff},
        {"txtGizyutusya", &f.gizyutusya},
        {"txtRaitenKaisuu", &f.raitenKaisuu},
    };
    // These two are not text boxes: the first takes an index, the second is true for "on" and
    // false for anything else.
    if (field == "cboHasuu")
        f.hasuu = v.toInt();
    else if (field == "sairai")
        f.sairai = v == "on";
    else
        *boxes.value(field) = v;
}

// Finds the first pair with that name. An absent column and a column holding Null both come back
// as a null QVariant, so a caller who must tell them apart has to ask for present.
QVariant column(const ColumnValues& c, const QString& name, bool* present = nullptr) {
    for (const auto& p : c)
        if (p.first == name) {
            if (present) *present = true;
            return p.second;
        }
    if (present) *present = false;
    return {};
}

}  // namespace

class SystemFormTest : public QObject {
    Q_OBJECT
private slots:
    // Every row starts from the valid form, and all but the last break one rule, so the step
    // number shows which check fired. Most values lie just past the limit: 100 where 99 is
    // allowed, 1000000 where 999999 is.
    void checksInOrder_data() {
        QTest::addColumn<QStringList>("typed");  // field=value pairs, applied in order
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("control");
        const QString len = "文字数エラー", val = "入力値エラー";
        // Builds the expected message from the field's label and its limit, which is counted in
        // half-width units.
        auto tooLong = [](const QString& what, int n) {
            return what + "の入力文字が長すぎます。\r\n" + QString::number(n) +
                   "文字以内（半角換算）で入力してください。";
        };
        auto wrong = [](const QString& what, const QString& range) {
            return what + "が正しくありません。\r\n" + range + "以内で入力してください。";
        };
        // A full-width character counts as two units, so 21 of them make 42 against the shop
        // name's limit of 40. The 20 in passingValues make exactly 40 and pass.
        const QString a21 = QString(21, QChar(0x3042));  // 42 units
        const QString a26 = QString(26, QChar(0x3042));  // 52 units
        const QString a6 = QString(6, QChar(0x3042));    // 12 units
        // Seven characters would fit a limit of 13 if characters were counted; as full-width
        // digits they make 14 units and must fail.
        const QString one7 = QString(7, QChar(0xFF11));  // 14 units
        QTest::newRow("1 name") << QStringList{"txtName=" + a21} << 1 << tooLong("店名", 40) << len
                                << 1 << "txtName";
        QTest::newRow("2 address1") << QStringList{"txtAddress1=" + a26} << 2
                                    << tooLong("住所１", 50) << len << 1 << "txtAddress1";
        QTest::newRow("3 address2") << QStringList{"txtAddress2=" + a26} << 3
                                    << tooLong("住所２", 50) << len << 1 << "txtAddress2";
        QTest::newRow("4 tel") << QStringList{"txtTel=" + one7} << 4 << tooLong("電話番号", 13)
                               << len << 1 << "txtTel";
        QTest::newRow("5 fax") << QStringList{"txtFax=" + one7} << 5 << tooLong("FAX番号", 13)
                               << len << 1 << "txtFax";
        QTest::newRow("6 mail") << QStringList{"txtMail=" + a26} << 6
                                << tooLong("メールアドレス", 50) << len << 1 << "txtMail";
        QTest::newRow("7 tax") << QStringList{"txtTax=100"} << 7 << wrong("消費税率", "0～99")
                               << val << 2 << "txtTax";
        QTest::newRow("8 point") << QStringList{"txtPoint=1000000"} << 8
                                 << wrong("ポイント換算", "0～999999") << val << 2 << "txtPoint";
        QTest::newRow("9 pop3") << QStringList{"txtPOP3=" + a26} << 9
                                << tooLong("ＰＯＰサーバ名", 50) << len << 3 << "txtPOP3";
        QTest::newRow("10 smtp") << QStringList{"txtSMTP=" + a26} << 10
                                 << tooLong("ＳＭＴＰサーバ名", 50) << len << 3 << "txtSMTP";
        QTest::newRow("11 account") << QStringList{"txtMailUser=" + a26} << 11
                                    << tooLong("メールアカウント", 50) << len << 3 << "txtMailUser";
        QTest::newRow("12 password")
            << QStringList{"txtMailPath=" + a26} << 12 << tooLong("メールパスワード", 50) << len
            << 3 << "txtMailPath";
        // A digit followed by a letter, so a reader that stops at the first bad character and
        // keeps the 1 would wrongly accept it.
        QTest::newRow("13 discount") << QStringList{"txtNebikiritu=1a"} << 13
                                     << wrong("標準値引率", "0～99") << val << 8 << "txtNebikiritu";
        QTest::newRow("14 rounding unit")
            << QStringList{"cboHasuu=-1"} << 14 << "端数処理の正しい値を選択してください。" << val
            << 8 << "cboHasuu";
        QTest::newRow("15 free1") << QStringList{"txtFree1=" + a6} << 15
                                  << tooLong("自由項目１", 10) << len << 5 << "txtFree1";
        QTest::newRow("16 free2") << QStringList{"txtFree2=" + a6} << 16
                                  << tooLong("自由項目２", 10) << len << 5 << "txtFree2";
        QTest::newRow("17 free3") << QStringList{"txtFree3=" + a6} << 17
                                  << tooLong("自由項目３", 10) << len << 5 << "txtFree3";
        // An empty cycle width has its own step and the title for length errors, whereas a 0 goes
        // to the next step with the title for wrong values.
        QTest::newRow("18 cycle empty")
            << QStringList{"txtCycle="} << 18 << "サイクル幅は必ず入力してください。" << len << 6
            << "txtCycle";
        QTest::newRow("19 cycle 0") << QStringList{"txtCycle=0"} << 19
                                    << wrong("サイクル幅", "1～99") << val << 6 << "txtCycle";
        QTest::newRow("20 staff") << QStringList{"txtStaff=100"} << 20 << wrong("スタッフ数", "99")
                                  << val << 9 << "txtStaff";
        QTest::newRow("21 stylists") << QStringList{"txtGizyutusya=x"} << 21
                                     << wrong("技術者数", "99") << val << 9 << "txtGizyutusya";
        // The box is checked just when the split is switched on, so both rows turn it on first.
        // Empty and 0 end at the same step with the same message.
        QTest::newRow("22 visits empty")
            << QStringList{"sairai=on", "txtRaitenKaisuu="} << 22
            << wrong("過去の来店回数", "1～99") << val << 9 << "txtRaitenKaisuu";
        QTest::newRow("22 visits 0")
            << QStringList{"sairai=on", "txtRaitenKaisuu=0"} << 22
            << wrong("過去の来店回数", "1～99") << val << 9 << "txtRaitenKaisuu";
        // Three errors typed in the reverse of the checking order: cycle is step 18, tax step 7
        // and name step 1. The name must be reported, so the order of typing has no influence.
        QTest::newRow("first failure wins")
            << QStringList{"txtCycle=", "txtTax=abc", "txtName=" + a21} << 1 << tooLong("店名", 40)
            << len << 1 << "txtName";
    }
    void checksInOrder() {
        QFETCH(QStringList, typed);
        QFETCH(int, step);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, page);
        QFETCH(QString, control);
        SystemForm f = valid();
        // Proves the starting form first, so a failure further down must come from the typed
        // values.
        QVERIFY(!checkSystemForm(f));
        // The part before the first equals sign is the field, and everything after it is the
        // value, so a value may hold an equals sign itself. "txtCycle=" gives an empty value.
        for (const QString& t : typed) setField(f, t.section('=', 0, 0), t.section('=', 1));
        const auto fail = checkSystemForm(f);
        // Must stay ahead of the comparisons, which read through fail.
        QVERIFY(fail);
        QCOMPARE(fail->step, step);
        QCOMPARE(fail->text, text);
        QCOMPARE(fail->title, title);
        QCOMPARE(fail->page, page);
        QCOMPARE(fail->control, control);
    }

    void passingValues_data() {
        QTest::addColumn<QStringList>("typed");
        // Values exactly on their limits. The point is typed with a thousands separator, which the
        // check has to accept, and a staff number of 0 is allowed although a cycle width of 0 is
        // not.
        QTest::newRow("limits") << QStringList{"txtName=" + QString(20, QChar(0x3042)),
                                               "txtTel=" + QString(13, '1'),
                                               "txtTax=99",
                                               "txtPoint=999,999",
                                               "txtCycle=99",
                                               "txtStaff=0"};
        QTest::newRow("empty optional numbers")
            << QStringList{"txtTax=", "txtPoint=", "txtNebikiritu=", "txtStaff=", "txtGizyutusya="};
        // The split is off in the valid form, so even letters in its box pass.
        QTest::newRow("visits unused ignore the box") << QStringList{"txtRaitenKaisuu=abc"};
        QTest::newRow("fractions")
            << QStringList{"txtTax=8.5", "txtNebikiritu=0.5", "sairai=on", "txtRaitenKaisuu=1.4"};
    }
    void passingValues() {
        QFETCH(QStringList, typed);
        SystemForm f = valid();
        for (const QString& t : typed) setField(f, t.section('=', 0, 0), t.section('=', 1));
        const auto fail = checkSystemForm(f);
        // The text is read just when there is a failure to read it from.
        QVERIFY2(!fail, fail ? qPrintable(fail->text) : "");
    }

    void storedValues_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<int>("simebi");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");  // "<null>", "<absent>" (left as stored) or the value
        // An empty text is stored as Null, while an empty number further down is stored as 0.
        QTest::newRow("empty text is Null") << QStringList{"txtName="} << -1 << "System_ShopName"
                                            << "<null>";
        QTest::newRow("text") << QStringList{"txtFree2=趣味"} << -1 << "System_FreeName2"
                              << "趣味";
        QTest::newRow("empty tax is 0") << QStringList{"txtTax="} << -1 << "System_Tax"
                                        << "0";
        // The tax keeps its fraction, unlike the discount below, which is stored as a whole
        // number.
        QTest::newRow("fractional tax") << QStringList{"txtTax=8.5"} << -1 << "System_Tax"
                                        << "8.5";
        QTest::newRow("point without separators")
            << QStringList{"txtPoint=1,500"} << -1 << "System_PointKansan"
            << "1500";
        QTest::newRow("empty point is 0") << QStringList{"txtPoint="} << -1 << "System_PointKansan"
                                          << "0";
        // A half goes to the even neighbour: 0.5 becomes 0 and 2.5 becomes 2. Rounding halves up
        // would give 1 and 3, so these two rows tell the methods apart.
        QTest::newRow("discount half to even")
            << QStringList{"txtNebikiritu=0.5"} << -1 << "System_NebikiDefault"
            << "0";
        QTest::newRow("discount 2.5")
            << QStringList{"txtNebikiritu=2.5"} << -1 << "System_NebikiDefault"
            << "2";
        // The index is turned into a power of ten: 0 to 1, 1 to 10, 2 to 100 and 3 to 1000.
        QTest::newRow("unit 1") << QStringList{"cboHasuu=0"} << -1 << "System_NebikiKeta"
                                << "1";
        QTest::newRow("unit 10") << QStringList{"cboHasuu=1"} << -1 << "System_NebikiKeta"
                                 << "10";
        QTest::newRow("unit 100") << QStringList{"cboHasuu=2"} << -1 << "System_NebikiKeta"
                                  << "100";
        QTest::newRow("unit 1000") << QStringList{"cboHasuu=3"} << -1 << "System_NebikiKeta"
                                   << "1000";
        // With no closing day chosen the column must be missing from the result. A Null or a 0 in
        // its place would overwrite the stored day.
        QTest::newRow("no closing day left alone") << QStringList{} << -1 << "System_Simebi"
                                                   << "<absent>";
        // The rows fit steps of five days, index 0 giving 5 and index 4 giving 25. Index 5 breaks
        // the pattern and gives 99 for the end of the month.
        QTest::newRow("closing day 5") << QStringList{} << 0 << "System_Simebi"
                                       << "5";
        QTest::newRow("closing day 25") << QStringList{} << 4 << "System_Simebi"
                                        << "25";
        QTest::newRow("month end") << QStringList{} << 5 << "System_Simebi"
                                   << "99";
        QTest::newRow("split used")
            << QStringList{"sairai=on", "txtRaitenKaisuu=12"} << -1 << "System_Sairai"
            << "12";
        // The box still holds 12, but the switch decides, and 0 is stored.
        QTest::newRow("split unused")
            << QStringList{"sairai=off", "txtRaitenKaisuu=12"} << -1 << "System_Sairai"
            << "0";
        QTest::newRow("empty staff is 0") << QStringList{"txtStaff="} << -1 << "System_Staff"
                                          << "0";
        QTest::newRow("shop code") << QStringList{} << -1 << "System_Tenpo"
                                   << "1";
    }
    void storedValues() {
        QFETCH(QStringList, typed);
        QFETCH(int, simebi);
        QFETCH(QString, column);
        QFETCH(QString, value);
        SystemForm f = valid();
        // Set apart from the typed values, because setField() has no entry for the closing day.
        f.simebi = simebi;
        for (const QString& t : typed) setField(f, t.section('=', 0, 0), t.section('=', 1));
        bool present = false;
        // The leading colons are needed: QFETCH declared a local string named column, which hides
        // the helper function.
        const QVariant got =
            ::column(systemColumns(f, std::nullopt, std::nullopt), column, &present);
        // Presence is tested first, because an absent column also comes back as a null value and
        // would otherwise be shown as "<null>".
        const QString shown = !present ? "<absent>" : got.isNull() ? "<null>" : got.toString();
        QCOMPARE(shown, value);
    }

    // The last two arguments have three states: nullopt leaves the column out, a null value stores
    // Null and any other value is stored. Leaving it out keeps what the database already has.
    void mailAndBackupOnlyWhenGiven() {
        const SystemForm f = valid();
        // Starts as true, so the false checked below must have been set by the call.
        bool present = true;
        const ColumnValues none = systemColumns(f, std::nullopt, std::nullopt);
        column(none, "System_MailPath", &present);
        QVERIFY(!present);
        column(none, "System_BackUp", &present);
        QVERIFY(!present);
        // A null QVariant is still a given value. The two checks after it belong together, since a
        // null result alone could also mean that the column is absent.
        const ColumnValues both = systemColumns(f, QVariant(), QString("/media/usb"));
        QVERIFY(column(both, "System_MailPath", &present).isNull());
        QVERIFY(present);
        QCOMPARE(column(both, "System_BackUp").toString(), QStringLiteral("/media/usb"));
    }
};

// No application object is created, because these tests call plain functions on a plain form and
// open no widget.
QTEST_APPLESS_MAIN(SystemFormTest)
#include "tst_systemform.moc"
