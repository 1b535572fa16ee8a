/*
 * Checks the settings form and turns it into column values for TblSystem. checkSystemForm() walks
 * numbered steps from 1 to 22 and returns the first failure with its message, page and control.
 * systemColumns() then converts the texts and list indexes, relying on those checks for lengths
 * and ranges. The entry tables tie a list index to the stored number, and the two index functions
 * go back from the number to the index.
 */
#include "settings/systemform.h"

#include "common/helpers.h"
#include "common/lengthmessage.h"
#include "common/vbformat.h"

// Entries and units are parallel arrays: the same index must mean the same choice in both, so they
// change together. The closing days below work likewise, with the last entry, 月末, stored as 99.
const char* const kHasuuEntries[4] = {"     1", "   10", "  100", "1,000"};
const int kHasuuUnits[4] = {1, 10, 100, 1000};
const char* const kSimebiEntries[6] = {"5日", "10日", "15日", "20日", "25日", "月末"};
const int kSimebiDays[6] = {5, 10, 15, 20, 25, 99};

// The way back from a stored unit: 100 gives index 2, while 50 gives -1, which step 14 of the
// checks refuses as a choice.
int hasuuIndexOf(qint64 unit) {
    for (int i = 0; i < 4; ++i)
        if (kHasuuUnits[i] == unit) return i;
    return -1;
}

// Stored 99 gives index 5 and 30 gives -1. Unlike the rounding unit, -1 passes the checks, and
// systemColumns() then leaves the column out.
int simebiIndexOf(qint64 day) {
    for (int i = 0; i < 6; ++i)
        if (kSimebiDays[i] == day) return i;
    return -1;
}

namespace {

const QString kLenTitle = QStringLiteral("文字数エラー");
const QString kValTitle = QStringLiteral("入力値エラー");

QString twoLines(const QString& a, const QString& b) { return a + QStringLiteral("\r\n") + b; }

FormFailure tooLong(int step, const QString& what, int limit, int page, const QString& control) {
    return {step, tooLongMessage(limit, what), kLenTitle, page, control};
}

// Builds a two-line message from the item and its range, for example 消費税率が正しくありません。 followed by
// 0～99以内で入力してください。
FormFailure badValue(int step, const QString& what, const QString& range, int page,
                     const QString& control) {
    return {step,
            twoLines(what + QStringLiteral("が正しくありません。"),
                     range + QStringLiteral("以内で入力してください。")),
            kValTitle, page, control};
}

// The whole number a checked box holds, halves to even; 0 when empty.
qint64 wholeOf(const QString& text) {
    // Halves go to the even neighbour, so 2.5 is stored as 2 and 3.5 as 4. Text that yields no
    // number gives 0 as well.
    const auto n = parseNumber(text);
    return n ? roundHalfEven(*n) : 0;
}

}  // namespace

std::optional<FormFailure> checkSystemForm(const SystemForm& f) {
    struct Len {
        // Points into the caller's form, so no text is copied; the entries live only as long as
        // the check runs.
        const QString* text;
        const char* what;
        int limit, page;
        const char* control;
    };
    auto len = [](int step, const Len& l) -> std::optional<FormFailure> {
        if (gfunCheckByteLen(*l.text, 0, l.limit)) return std::nullopt;
        return tooLong(step, QString::fromUtf8(l.what), l.limit, l.page, QLatin1String(l.control));
    };
    auto num = [](int step, const QString& text, double lo, double hi, const char* what,
                  const char* range, int page, const char* control) -> std::optional<FormFailure> {
        // An empty box passes here and is stored as 0 later. A box that must be filled in cannot
        // rely on this helper alone.
        if (text.isEmpty() || gfunCheckNumRange(text, lo, hi)) return std::nullopt;
        return badValue(step, QString::fromUtf8(what), QString::fromUtf8(range), page,
                        QLatin1String(control));
    };

    const Len page1[] = {
        {&f.name, "店名", 40, 1, "txtName"},
        {&f.address1, "住所１", 50, 1, "txtAddress1"},
        {&f.address2, "住所２", 50, 1, "txtAddress2"},
        {&f.tel, "電話番号", 13, 1, "txtTel"},
        {&f.fax, "FAX番号", 13, 1, "txtFax"},
        {&f.mail, "メールアドレス", 50, 1, "txtMail"},
    };
    int step = 0;
    // The step is raised before each check, so the six rows are steps 1 to 6; adding or moving a
    // row renumbers them.
    for (const Len& l : page1)
        if (auto r = len(++step, l)) return r;
    if (auto r = num(7, f.tax, 0, 99, "消費税率", "0～99", 2, "txtTax")) return r;
    if (auto r = num(8, f.point, 0, 999999, "ポイント換算", "0～999999", 2, "txtPoint")) return r;
    const Len page3[] = {
        {&f.pop3, "ＰＯＰサーバ名", 50, 3, "txtPOP3"},
        {&f.smtp, "ＳＭＴＰサーバ名", 50, 3, "txtSMTP"},
        {&f.mailUser, "メールアカウント", 50, 3, "txtMailUser"},
        {&f.mailPath, "メールパスワード", 50, 3, "txtMailPath"},
    };
    // Steps 7 and 8 were passed as literals, so the counter is set again to make these rows 9 to
    // 12. It is set to 14 further down for the same reason, giving 15 to 17.
    step = 8;
    for (const Len& l : page3)
        if (auto r = len(++step, l)) return r;
    if (auto r = num(13, f.nebikiritu, 0, 99, "標準値引率", "0～99", 8, "txtNebikiritu")) return r;
    // Also catches the initial -1 of a form where nothing was chosen.
    if (f.hasuu < 0 || f.hasuu > 3)
        return FormFailure{14, QStringLiteral("端数処理の正しい値を選択してください。"), kValTitle,
                           8, QStringLiteral("cboHasuu")};
    const Len page5[] = {
        {&f.free1, "自由項目１", 10, 5, "txtFree1"},
        {&f.free2, "自由項目２", 10, 5, "txtFree2"},
        {&f.free3, "自由項目３", 10, 5, "txtFree3"},
    };
    step = 14;
    for (const Len& l : page5)
        if (auto r = len(++step, l)) return r;
    // The cycle is the one box that may not be empty, so it has its own step before the range
    // check.
    if (f.cycle.isEmpty())
        return FormFailure{18, QStringLiteral("サイクル幅は必ず入力してください。"), kLenTitle, 6,
                           QStringLiteral("txtCycle")};
    if (!gfunCheckNumRange(f.cycle, 1, 99))
        return badValue(19, QStringLiteral("サイクル幅"), QStringLiteral("1～99"), 6,
                        QStringLiteral("txtCycle"));
    if (auto r = num(20, f.staff, 0, 99, "スタッフ数", "99", 9, "txtStaff")) return r;
    if (auto r = num(21, f.gizyutusya, 0, 99, "技術者数", "99", 9, "txtGizyutusya")) return r;
    // The count is checked only when the option is on, and without the pass that num gives to
    // empty text. When it is off, whatever the box holds is ignored and 0 is stored.
    if (f.sairai && !gfunCheckNumRange(f.raitenKaisuu, 1, 99))
        return badValue(22, QStringLiteral("過去の来店回数"), QStringLiteral("1～99"), 9,
                        QStringLiteral("txtRaitenKaisuu"));
    return std::nullopt;
}

ColumnValues systemColumns(const SystemForm& f, const std::optional<QVariant>& mailPath,
                           const std::optional<QString>& backUp) {
    ColumnValues c;
    auto put = [&c](const char* column, const QVariant& v) {
        c.append({QLatin1String(column), v});
    };
    put("System_ShopName", textOrNull(f.name));
    put("System_ShopAddress1", textOrNull(f.address1));
    put("System_ShopAddress2", textOrNull(f.address2));
    put("System_ShopTEL", textOrNull(f.tel));
    put("System_ShopFAX", textOrNull(f.fax));
    put("System_ShopMail", textOrNull(f.mail));
    // The rate may be fractional; every reader handles that.
    put("System_Tax", f.tax.isEmpty() ? 0.0 : parseNumber(f.tax).value_or(0.0));
    put("System_PointKansan", wholeOf(f.point));
    put("System_POP3", textOrNull(f.pop3));
    put("System_SMTP", textOrNull(f.smtp));
    put("System_MailUser", textOrNull(f.mailUser));
    // The value written is the parameter, not f.mailPath, so the 50-unit limit of step 12 applies
    // to the box and not to a longer protected form. The outer optional keeps "leave the column
    // alone" apart from a null QVariant.
    if (mailPath) put("System_MailPath", *mailPath);
    put("System_Tenpo", wholeOf(f.tenpoID));
    put("System_NebikiDefault", wholeOf(f.nebikiritu));
    put("System_FreeName1", textOrNull(f.free1));
    put("System_FreeName2", textOrNull(f.free2));
    put("System_FreeName3", textOrNull(f.free3));
    put("System_Cycle", wholeOf(f.cycle));
    // The bound keeps the index inside the table even for an unchecked form, where -1 would give
    // the unit 1.
    put("System_NebikiKeta", kHasuuUnits[qBound(0, f.hasuu, 3)]);
    put("System_Staff", wholeOf(f.staff));
    put("System_Gizyutusya", wholeOf(f.gizyutusya));
    if (f.simebi >= 0 && f.simebi < 6) put("System_Simebi", kSimebiDays[f.simebi]);
    put("System_Sairai", f.sairai ? wholeOf(f.raitenKaisuu) : 0);
    put("System_TimeK", f.timeK);
    put("System_PointPrint", f.pointPrint);
    put("System_PrintTaxK", f.printTaxK);
    put("System_NebikiSyori", f.nebikiSyori);
    if (backUp) put("System_BackUp", *backUp);
    // Any option other than 0 is stored as 1, here and in the next column.
    put("System_UriageSimei", f.syuTanSimei == 0 ? 0 : 1);
    put("System_UMeisaiSimei", f.koumokuTanSimei == 0 ? 0 : 1);
    return c;
}
