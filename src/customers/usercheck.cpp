/*
 * Tests the texts of the customer screen one after another and stops at the first that fails, so
 * one save attempt reports at most one problem. The single boxes come first, then the birth date,
 * whose parts are tested alone and afterwards together. The user is asked about doubtful mail
 * addresses only once these have passed, and the database is asked last, when every other test is
 * through. Nothing here changes the form or the database; nullopt means that the save may go on.
 */
#include "customers/usercheck.h"

#include "common/vbformat.h"
#include "common/helpers.h"
#include "common/kanaconv.h"
#include "common/lengthmessage.h"
#include "customers/birthdate.h"
#include "customers/numbers.h"
#include "data/connection.h"

namespace {

const QString kValue = QStringLiteral("入力値エラー");
const QString kLength = QStringLiteral("文字数エラー");

QString lines(const QString& first, const QString& second) {
    return first + QStringLiteral("\r\n") + second;
}

// Gives nullopt for a text that fits, otherwise a failure that names the limit and the box. Only
// the length is judged, so a required box needs its own test for empty text.
std::optional<UserCheckFailure> tooLong(const QString& text, int limit, const QString& what,
                                        const QString& focus) {
    if (gfunCheckByteLen(text, 0, limit)) return std::nullopt;
    return UserCheckFailure{focus, tooLongMessage(limit, what), kLength};
}

}  // namespace

// The full-width test comes first and looks at the untrimmed text. After it only the presence of
// "@" and "." counts, not their number or order, so a text with the dot before the "@" passes
// while one without a dot is doubtful. Half-width blanks alone are not doubtful, as the box may
// stay empty.
bool doubtfulMail(const QString& address) {
    if (!gfunIsSingleByte(address)) return true;
    const QString t = trimBlanks(address);
    return !t.isEmpty() && (!t.contains(QLatin1Char('@')) || !t.contains(QLatin1Char('.')));
}

// The lookup finds the row of the customer being edited as well, so a caller must leave out a
// stored customer that keeps its number, as checkUserForm does.
bool memberNumberTaken(Connection& db, int shop, qint64 id) {
    return !db.scalar(QStringLiteral("SELECT User_ID FROM TblUser WHERE User_TenpoCD = ? AND "
                                     "User_ID = ?"),
                      {shop, id})
                .isNull();
}

std::optional<UserCheckFailure> checkUserForm(const UserForm& f, Connection& db, int shop,
                                              const std::function<bool()>& keepDoubtfulMail) {
    using F = UserCheckFailure;
    // The number is kept as a value, not as text, because the last test compares it with loadedId
    // and looks it up.
    const auto id = digitsInRange(f.id, 1, 999999999);
    if (!id)
        return F{QStringLiteral("txtID"),
                 lines(QStringLiteral("会員番号が正しくありません。"),
                       QStringLiteral("1～999999999以内で入力してください。")),
                 kValue};
    // A balance may be negative, so it goes through parsePoints and the limits are compared here:
    // -99999999 passes, -100000000 is refused.
    const auto point = parsePoints(f.point);
    if (!point || *point < -99999999 || *point > 999999999)
        return F{QStringLiteral("txtPoint"),
                 lines(QStringLiteral("ポイントが正しくありません。"),
                       QStringLiteral("-99999999～999999999以内で入力してください。")),
                 kValue};
    if (auto e = tooLong(f.name, 40, QStringLiteral("お客様名"), QStringLiteral("txtName")))
        return e;
    if (f.name.isEmpty())
        return F{QStringLiteral("txtName"), QStringLiteral("お客様名は必須です。"), kValue};
    // The reading is stored in half-width katakana, and measured so.
    if (auto e = tooLong(asHalfKanaMode(f.kana), 20, QStringLiteral("フリガナ"),
                         QStringLiteral("txtKana")))
        return e;
    if (f.kana.isEmpty())
        return F{QStringLiteral("txtKana"), QStringLiteral("フリガナは必須です。"), kValue};
    // A kanji pasted into the reading would keep the customer from being found by it.
    if (!isReadingText(f.kana))
        return F{QStringLiteral("txtKana"), readingRefusedMessage(QStringLiteral("フリガナ")),
                 kValue};
    if (!f.zip1.isEmpty() && !digitsInRange(f.zip1, 1, 999))
        return F{QStringLiteral("txtZip1"),
                 lines(QStringLiteral("郵便番号１が正しくありません。"),
                       QStringLiteral("1～999以内で入力してください。")),
                 kValue};
    if (!f.zip2.isEmpty() && !digitsInRange(f.zip2, 0, 9999))
        return F{QStringLiteral("txtZip2"),
                 lines(QStringLiteral("郵便番号２が正しくありません。"),
                       QStringLiteral("0～9999以内で入力してください。")),
                 kValue};
    // The rows hold references to the form's own strings, so nothing is copied and the table must
    // not outlive f. Their order decides which box is reported when several are too long.
    const struct {
        const QString& text;
        int limit;
        const char16_t* what;
        const char* focus;
    } lengths[] = {
        {f.address1, 50, u"住所１", "txtAddress1"}, {f.address2, 50, u"住所２", "txtAddress2"},
        {f.tel, 13, u"電話番号１", "txtTel"},       {f.tel2, 13, u"電話番号２", "txtTel2"},
        {f.keitai, 13, u"携帯番号", "txtKeitai"},   {f.mail, 50, u"メール１", "txtMail"},
        {f.mail2, 50, u"メール２", "txtMail2"}};
    for (const auto& l : lengths)
        if (auto e =
                tooLong(l.text, l.limit, QString::fromUtf16(l.what), QString::fromLatin1(l.focus)))
            return e;

    // The birth date.
    const QString y = QStringLiteral("txtY"), m = QStringLiteral("txtM");
    if (!f.year.isEmpty() && f.gengou == NoGengou)
        return F{y, QStringLiteral("元号を選択してください。"), kLength};
    // A part left empty stays nullopt and is no error, so a birth date may be saved with only some
    // of its parts.
    std::optional<qint64> year, month, day;
    if (!f.year.isEmpty()) {
        if (f.gengou == Seireki) {
            year = digitsInRange(f.year, 1868, 2099);
            if (!year)
                return F{y,
                         lines(QStringLiteral("年が正しくありません。"),
                               QStringLiteral("1868～2099以内で入力してください。")),
                         kLength};
        } else {
            // An era year: its box takes two digits.
            year = digitsInRange(f.year, 1, 99);
            if (!year) return F{y, QStringLiteral("年が正しくありません。"), kLength};
            // The era year is tested as typed and only then replaced by the western year, which
            // the test of the whole date needs.
            year = westernYear(f.gengou, int(*year));
        }
    }
    if (!f.month.isEmpty()) {
        month = digitsInRange(f.month, 1, 12);
        if (!month)
            return F{m,
                     lines(QStringLiteral("月が正しくありません。"),
                           QStringLiteral("1～12以内で入力してください。")),
                     kLength};
    }
    if (!f.day.isEmpty()) {
        // With a month, any year's day: 29 February passes here.
        day = parseDigits(f.day);
        if (month) {
            // 2000 is a leap year, so 29 February passes and 30 February fails. Whether the typed
            // year has that day is settled below, once all three parts are there.
            if (!day || !QDate(2000, int(*month), int(*day)).isValid())
                return F{m, QStringLiteral("日が正しくありません。"), kLength};
        } else if (!digitsInRange(f.day, 1, 31)) {
            return F{m,
                     lines(QStringLiteral("日が正しくありません。"),
                           QStringLiteral("1～31以内で入力してください。")),
                     kLength};
        }
    }
    // Only a complete date can be tested against the calendar: 29 February 2001 passed the day
    // test above and is refused here. The limits are narrower than those of the year box: 1868
    // passes alone, but any full date in 1868 lies before 1 January 1869.
    if (year && month && day) {
        const QDate birth{int(*year), int(*month), int(*day)};
        if (!birth.isValid() || birth < QDate(1869, 1, 1) || birth > QDate(2100, 1, 1))
            return F{y, QStringLiteral("日付が不正です。"), kLength};
    }
    if (!f.age.isEmpty() && !digitsInRange(f.age, 0, 99))
        return F{QStringLiteral("txtOld"),
                 lines(QStringLiteral("年齢が正しくありません。"),
                       QStringLiteral("0～99以内で入力してください。")),
                 kValue};

    // Both addresses are judged before the question, so the user is asked once even when both are
    // doubtful. After a No the focus goes to the first doubtful one, and the empty text tells the
    // caller to show no further message.
    const bool doubt1 = doubtfulMail(f.mail), doubt2 = doubtfulMail(f.mail2);
    if ((doubt1 || doubt2) && !keepDoubtfulMail())
        return F{doubt1 ? QStringLiteral("txtMail") : QStringLiteral("txtMail2"), {}, {}};

    // Blanks alone count as no referrer. Only the form of the number is tested, not whether such a
    // customer exists.
    if (!trimBlanks(f.syoukai).isEmpty() && !digitsInRange(f.syoukai, 1, 999999999))
        return F{QStringLiteral("txtSyoukai"),
                 lines(QStringLiteral("紹介者会員番号が正しくありません。"),
                       QStringLiteral("1～999999999以内で入力してください。")),
                 kValue};
    if (auto e = tooLong(f.syoukaiName, 40, QStringLiteral("紹介者名"),
                         QStringLiteral("txtSyoukaiName")))
        return e;
    const char16_t* freeNames[] = {u"自由設定項目１", u"自由設定項目２", u"自由設定項目３"};
    for (int i = 0; i < 3; ++i)
        if (auto e = tooLong(f.free[i], 40, QString::fromUtf16(freeNames[i]),
                             QStringLiteral("cboFree%1").arg(i + 1)))
            return e;

    // A stored customer that keeps its number skips the lookup, which would find its own row. A
    // new customer, or a stored one given another number, must not meet an existing row.
    if (!(f.mode == 2 && *id == f.loadedId) && memberNumberTaken(db, shop, *id))
        return F{QStringLiteral("txtID"),
                 QStringLiteral("入力されたお客様番号はすでに使用されています。"),
                 QStringLiteral("ＩＤ重複")};
    return std::nullopt;
}
