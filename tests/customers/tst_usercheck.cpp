// The check of the customer screen before a save: each test's message, title and
// focus, in the order that decides which one speaks.
#include "common/globals.h"
#include "customers/usercheck.h"
#include "data/connection.h"
#include "support/builders.h"
#include "support/rulesupport.h"

#include <QTest>

namespace {

// Runs checkUserForm on forms that pass but for what a test changes, and compares the failure it
// returns: its text, its title and the box to focus. goodForm gives the passing start, and box
// turns the box name of a data row into the field to overwrite. Qt Test calls a slot once for each
// row of the _data slot named after it, so a row works on its own form and folder. The callback
// handed to checkUserForm answers the question about a doubtful mail address, and customers stored
// beforehand decide whether a number is taken.
UserForm goodForm() {
    UserForm f;
    f.mode = 1;
    f.id = "7";
    f.point = "0";
    f.name = "山田 花子";
    f.kana = "ﾔﾏﾀﾞ ﾊﾅｺ";
    return f;
}

// The form's texts by the name of their box.
QString* box(UserForm& f, const QString& name) {
    // Pairs a box name with a pointer to member, so that a row of plain text can pick the field to
    // change. A further text box needs its entry here before a row can name it.
    const QHash<QString, QString UserForm::*> boxes = {{"txtID", &UserForm::id},
                                                       {"txtPoint", &UserForm::point},
                                                       {"txtName", &UserForm::name},
                                                       {"txtKana", &UserForm::kana},
                                                       {"txtZip1", &UserForm::zip1},
                                                       {"txtZip2", &UserForm::zip2},
                                                       {"txtAddress1", &UserForm::address1},
                                                       {"txtAddress2", &UserForm::address2},
                                                       {"txtTel", &UserForm::tel},
                                                       {"txtTel2", &UserForm::tel2},
                                                       {"txtKeitai", &UserForm::keitai},
                                                       {"txtMail", &UserForm::mail},
                                                       {"txtMail2", &UserForm::mail2},
                                                       {"txtY", &UserForm::year},
                                                       {"txtM", &UserForm::month},
                                                       {"txtD", &UserForm::day},
                                                       {"txtOld", &UserForm::age},
                                                       {"txtSyoukai", &UserForm::syoukai},
                                                       {"txtSyoukaiName", &UserForm::syoukaiName}};
    // The free boxes share one array, so the last digit less one is the index: cboFree3 gives 3 -
    // 1 = 2. Just one digit is read.
    if (name.startsWith("cboFree")) return &f.free[name.right(1).toInt() - 1];
    // The name must be in the table, because value() gives a null member pointer for an unknown
    // one. The result points into f and is valid only as long as f is.
    return &(f.*boxes.value(name));
}

}  // namespace

// Holds no state of its own. What the tests share is the global gcnDB, so each test makes its
// DataFolder before it stores customers or runs the check.
class UserCheckTest : public QObject {
    Q_OBJECT

private slots:
    // A row changes a single field of goodForm, plus the era in gengou, so the expected message
    // can come only from that field. Limits are tested in pairs where possible: the last value
    // that passes and the first that fails.
    void eachTestSpeaks_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("gengou");
        QTest::addColumn<QString>("message");  // empty: the form passes
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("focus");
        const QString value = "入力値エラー", length = "文字数エラー";
        const QString id = "会員番号が正しくありません。\r\n1～999999999以内で入力してください。";
        const QString pt =
            "ポイントが正しくありません。\r\n-99999999～999999999以内で入力してください。";
        // Twenty full-width characters count as 40 half-width ones, exactly the limit for the
        // name.
        const QString fw20 = QString(20, QChar(u'あ'));
        // Builds the message of the length tests. The limit n is counted in half-width characters,
        // so a full-width character uses up two of it.
        auto tooLong = [](const QString& what, int n) {
            return what + "の入力文字が長すぎます。\r\n" + QString::number(n) +
                   "文字以内（半角換算）で入力してください。";
        };
        // An empty number gets the same range message as 0; there is no separate message for a
        // missing one, unlike the name and the reading.
        QTest::newRow("id empty") << "txtID"
                                  << "" << 0 << id << value << "txtID";
        QTest::newRow("id 0") << "txtID"
                              << "0" << 0 << id << value << "txtID";
        QTest::newRow("id fraction") << "txtID"
                                     << "12.5" << 0 << id << value << "txtID";
        // One above the highest number, 999999999.
        QTest::newRow("id too big") << "txtID"
                                    << "1000000000" << 0 << id << value << "txtID";
        QTest::newRow("points empty") << "txtPoint"
                                      << "" << 0 << pt << value << "txtPoint";
        // Thousands separators are accepted in the points, so the text must not be refused for its
        // comma.
        QTest::newRow("points separated") << "txtPoint"
                                          << "1,234" << 0 << ""
                                          << ""
                                          << "";
        // The lower limit has eight nines and the upper one nine, so the range is not symmetrical.
        // This is the lowest value that passes; the next row is one below it.
        QTest::newRow("points negative") << "txtPoint"
                                         << "-99999999" << 0 << ""
                                         << ""
                                         << "";
        QTest::newRow("points too low") << "txtPoint"
                                        << "-100000000" << 0 << pt << value << "txtPoint";
        QTest::newRow("name 20 full width") << "txtName" << fw20 << 0 << ""
                                            << ""
                                            << "";
        // 21 full-width characters count as 42, over the 40 allowed, although the text has only 21
        // characters.
        QTest::newRow("name 21 full width")
            << "txtName" << fw20 + "あ" << 0 << tooLong("お客様名", 40) << length << "txtName";
        QTest::newRow("name empty") << "txtName"
                                    << "" << 0 << "お客様名は必須です。" << value << "txtName";
        // Only an empty name counts as missing. Two blanks pass, so trimming the text before the
        // test would change the result.
        QTest::newRow("name blanks") << "txtName"
                                     << "  " << 0 << ""
                                     << ""
                                     << "";
        QTest::newRow("kana long")
            << "txtKana" << QString(21, 'a') << 0 << tooLong("フリガナ", 20) << length << "txtKana";
        // A reading is measured as it is stored, in half-width katakana.
        QTest::newRow("kana 20 full-width katakana")
            << "txtKana" << QString(20, QChar(u'ア')) << 0 << ""
            << ""
            << "";
        // Hiragana is turned into half-width katakana before it is measured: 20 times か gives 20
        // characters, just within the limit.
        QTest::newRow("kana 20 hiragana") << "txtKana" << QString(20, QChar(u'か')) << 0 << ""
                                          << ""
                                          << "";
        // A voiced sound is stored as two half-width characters, the letter and its mark, so ガ
        // becomes ｶﾞ and 11 of them take 22 places, over the limit of 20.
        QTest::newRow("kana 11 voiced, 22 stored")
            << "txtKana" << QString(11, QChar(u'ガ')) << 0 << tooLong("フリガナ", 20) << length
            << "txtKana";
        QTest::newRow("kana empty") << "txtKana"
                                    << "" << 0 << "フリガナは必須です。" << value << "txtKana";
        const QString notKana = "フリガナに漢字など使えない文字が含まれています。\r\n"
                                "カナ・英数字で入力してください。";
        // Seven characters or fewer keep the text well inside the length limit, so it is the kanji
        // at the end that is refused.
        QTest::newRow("kana with kanji pasted in")
            << "txtKana"
            << "ｽｽﾞｷ一郎" << 0 << notKana << value << "txtKana";
        // Three zeros read as 0, which is below the lowest first part, 1. The second part starts
        // at 0, so 0000 passes in the next row.
        QTest::newRow("zip1 000")
            << "txtZip1"
            << "000" << 0 << "郵便番号１が正しくありません。\r\n1～999以内で入力してください。"
            << value << "txtZip1";
        QTest::newRow("zip2 0000") << "txtZip2"
                                   << "0000" << 0 << ""
                                   << ""
                                   << "";
        QTest::newRow("zip2 letters")
            << "txtZip2"
            << "12a" << 0 << "郵便番号２が正しくありません。\r\n0～9999以内で入力してください。"
            << value << "txtZip2";
        QTest::newRow("address1") << "txtAddress1" << QString(51, 'a') << 0 << tooLong("住所１", 50)
                                  << length << "txtAddress1";
        QTest::newRow("address2") << "txtAddress2" << QString(51, 'a') << 0 << tooLong("住所２", 50)
                                  << length << "txtAddress2";
        QTest::newRow("tel") << "txtTel" << QString(14, '1') << 0 << tooLong("電話番号１", 13)
                             << length << "txtTel";
        QTest::newRow("tel2") << "txtTel2" << QString(14, '1') << 0 << tooLong("電話番号２", 13)
                              << length << "txtTel2";
        QTest::newRow("keitai") << "txtKeitai" << QString(14, '1') << 0 << tooLong("携帯番号", 13)
                                << length << "txtKeitai";
        // 45 letters, five characters of domain and one more make 51, one over the limit. The
        // address has its at sign and dot, so the length is what fails.
        QTest::newRow("mail") << "txtMail" << QString(45, 'a') + "@b.jp" + "x" << 0
                              << tooLong("メール１", 50) << length << "txtMail";
        QTest::newRow("mail2") << "txtMail2" << QString(45, 'a') + "@b.jp" + "x" << 0
                               << tooLong("メール２", 50) << length << "txtMail2";
        // A year means nothing until an era is chosen, and gengou 0 stands for none. The title is
        // the one used for length errors, here and for the other parts of the birth date.
        QTest::newRow("year, no era")
            << "txtY"
            << "1975" << 0 << "元号を選択してください。" << length << "txtY";
        // With gengou 5 the year is a western one, and 1868 is the first that passes while month
        // and day are empty. With a full date the same year can still be refused, as
        // birthDateAsAWhole shows.
        QTest::newRow("western 1868") << "txtY"
                                      << "1868" << 5 << ""
                                      << ""
                                      << "";
        QTest::newRow("western 1867")
            << "txtY"
            << "1867" << 5 << "年が正しくありません。\r\n1868～2099以内で入力してください。"
            << length << "txtY";
        // Under an era the message names no range, unlike the one for western years.
        QTest::newRow("era year 0") << "txtY"
                                    << "0" << 3 << "年が正しくありません。" << length << "txtY";
        QTest::newRow("month 13") << "txtM"
                                  << "13" << 0
                                  << "月が正しくありません。\r\n1～12以内で入力してください。"
                                  << length << "txtM";
        QTest::newRow("day 31, no month") << "txtD"
                                          << "31" << 0 << ""
                                          << ""
                                          << "";
        // A wrong day sends the focus to the month box, not to the day box. Without a month the
        // highest day is 31.
        QTest::newRow("day 32, no month")
            << "txtD"
            << "32" << 0 << "日が正しくありません。\r\n1～31以内で入力してください。" << length
            << "txtM";
        QTest::newRow("age 99") << "txtOld"
                                << "99" << 0 << ""
                                << ""
                                << "";
        // 0 is a valid age, unlike a customer number of 0.
        QTest::newRow("age 0") << "txtOld"
                               << "0" << 0 << ""
                               << ""
                               << "";
        QTest::newRow("age 100") << "txtOld"
                                 << "100" << 0
                                 << "年齢が正しくありません。\r\n0～99以内で入力してください。"
                                 << value << "txtOld";
        QTest::newRow("age not a number")
            << "txtOld"
            << "3.5" << 0 << "年齢が正しくありません。\r\n0～99以内で入力してください。" << value
            << "txtOld";
        QTest::newRow("referrer 0")
            << "txtSyoukai"
            << "0" << 0
            << "紹介者会員番号が正しくありません。\r\n1～999999999以内で入力してください。" << value
            << "txtSyoukai";
        QTest::newRow("referrer name") << "txtSyoukaiName" << QString(41, 'a') << 0
                                       << tooLong("紹介者名", 40) << length << "txtSyoukaiName";
        // The label ends in the full-width digit of the box, so rows for the first and the last
        // box show that the number follows the index.
        QTest::newRow("free 1") << "cboFree1" << QString(41, 'a') << 0
                                << tooLong("自由設定項目１", 40) << length << "cboFree1";
        QTest::newRow("free 3") << "cboFree3" << QString(41, 'a') << 0
                                << tooLong("自由設定項目３", 40) << length << "cboFree3";
        // Number 5 is stored for shop 1 by eachTestSpeaks, the shop the check is run for.
        QTest::newRow("number taken")
            << "txtID"
            << "5" << 0 << "入力されたお客様番号はすでに使用されています。"
            << "ＩＤ重複"
            << "txtID";
        // Number 6 is stored too, but for shop 2. A number has to be unique only within its shop.
        QTest::newRow("number of another shop") << "txtID"
                                                << "6" << 0 << ""
                                                << ""
                                                << "";
    }
    void eachTestSpeaks() {
        DataFolder folder;
        // Both customers are stored for every row; they matter only to the two rows about a number
        // in use. goodForm uses 7, which clashes with neither.
        addCustomer({.shop = 1, .id = 5});
        addCustomer({.shop = 2, .id = 6});
        QFETCH(QString, field);
        QFETCH(int, gengou);
        UserForm f = goodForm();
        QFETCH(QString, value);
        *box(f, field) = value;
        f.gengou = gengou;
        // The callback says yes, so a doubtful address could not stop the check here.
        const auto failure = checkUserForm(f, *gcnDB, 1, [] { return true; });
        QFETCH(QString, message);
        // A passing form gives no failure, which is compared as an empty text. Title and focus are
        // compared only when there is a failure to read them from.
        QCOMPARE(failure ? failure->text : QString(), message);
        if (failure) {
            QTEST(failure->title, "title");
            QTEST(failure->focus, "focus");
        }
    }

    // Here the parts are valid one by one or nearly so, and it is their combination that passes or
    // fails.
    void birthDateAsAWhole_data() {
        QTest::addColumn<int>("gengou");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Without a year there is no telling whether it is a leap year, so 29 February passes.
        QTest::newRow("29 February, no year") << 0 << ""
                                              << "2"
                                              << "29"
                                              << ""
                                              << "";
        // No year has a 30 February, so this fails even without one. The message is the short one
        // for the day, without a range, and the focus goes to the month.
        QTest::newRow("30 February") << 0 << ""
                                     << "2"
                                     << "30"
                                     << "日が正しくありません。"
                                     << "txtM";
        // 2001 is no leap year. Once all three parts are there, the date fails as a whole and the
        // focus goes to the year.
        QTest::newRow("29 February 2001") << 5 << "2001"
                                          << "2"
                                          << "29"
                                          << "日付が不正です。"
                                          << "txtY";
        QTest::newRow("western 1868, 5 May") << 5 << "1868"
                                             << "5"
                                             << "5"
                                             << "日付が不正です。"
                                             << "txtY";
        // Heisei 18 is 2006, so an era year and a day that exists in it pass together.
        QTest::newRow("heisei 18") << 4 << "18"
                                   << "2"
                                   << "28"
                                   << ""
                                   << "";
    }
    void birthDateAsAWhole() {
        DataFolder folder;
        UserForm f = goodForm();
        QFETCH(int, gengou);
        f.gengou = gengou;
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, day);
        f.year = year;
        f.month = month;
        f.day = day;
        const auto failure = checkUserForm(f, *gcnDB, 1, [] { return true; });
        // Text and focus are both compared in every row, so a row that passes must leave both
        // empty.
        QTEST(failure ? failure->text : QString(), "message");
        QTEST(failure ? failure->focus : QString(), "focus");
    }

    // A doubtful address does not fail at once: the user is asked, and only a No stops the save.
    // Blanks alone count as no address and raise no question.
    void doubtfulMailIsAQuestion_data() {
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("mail2");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("focusOnNo");
        QTest::newRow("good") << "a@b.jp"
                              << "" << false << "";
        QTest::newRow("blanks") << "   "
                                << "" << false << "";
        QTest::newRow("no at") << "ab.jp"
                               << "" << true << "txtMail";
        QTest::newRow("no dot") << ""
                                << "a@bjp" << true << "txtMail2";
        QTest::newRow("full width") << "ａ@b.jp"
                                    << "" << true << "txtMail";
        // Two doubtful addresses lead to one question, not two, and No goes to the first box.
        QTest::newRow("both, first wins") << "x"
                                          << "y" << true << "txtMail";
    }
    void doubtfulMailIsAQuestion() {
        DataFolder folder;
        UserForm f = goodForm();
        QFETCH(QString, mail);
        QFETCH(QString, mail2);
        f.mail = mail;
        f.mail2 = mail2;
        int asked = 0;
        // Counts the question and then answers yes, so the form has to pass in every row, asked or
        // not.
        QVERIFY(!checkUserForm(f, *gcnDB, 1, [&] { return ++asked, true; }));
        // Compares with exactly one call, so a second question for the second address would fail
        // the row.
        QTEST(asked == 1, "asked");
        // No keeps the focus on the first doubtful address, with nothing more shown.
        const auto no = checkUserForm(f, *gcnDB, 1, [] { return false; });
        QTEST(no ? no->focus : QString(), "focusOnNo");
        if (no) QVERIFY(no->text.isEmpty());
    }

    // In mode 2 a customer's own number, kept in loadedId, is not a duplicate even though it is in
    // the table. Changing it to 8, which another customer holds, is refused.
    void aStoredCustomerKeepsItsNumber() {
        DataFolder folder;
        addCustomer({.id = 5});
        addCustomer({.id = 8});
        UserForm f = goodForm();
        f.mode = 2;
        f.loadedId = 5;
        f.id = "5";
        QVERIFY(!checkUserForm(f, *gcnDB, 1, [] { return true; }));
        f.id = "8";
        QCOMPARE(checkUserForm(f, *gcnDB, 1, [] { return true; })->title,
                 QStringLiteral("ＩＤ重複"));
    }
};

// Makes no application object, which suffices because the tests work on a plain form and open no
// widgets.
QTEST_APPLESS_MAIN(UserCheckTest)
#include "tst_usercheck.moc"
