/*
 * Turns the catalogue, the customers and the sales into CSV records and writes them to disk as
 * code page 932 text. The readers (catalogueRows, userRows, salesRows) run a query through a
 * Cursor and hand finished fields to the caller's sink row by row, so a table need not be held in
 * memory. csvLine joins the fields without quoting, so the columns stay in place only if the field
 * forms have already dealt with commas. CsvFileWriter can take such rows: add gathers lines and
 * writes them in pieces, and finish must come last, as it commits the file or removes an old one
 * when there were no rows.
 */
#include "settings/csvexport.h"

#include "common/failures.h"

#include "common/cp932.h"
#include "common/helpers.h"
#include "common/vbformat.h"
#include "data/connection.h"
#include "data/datetext.h"
#include "data/recordset.h"
#include "data/transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

const QString kComma = QStringLiteral(",");
// Stands in for a comma inside a value, since fields are written without quotes: "a,b" becomes
// "a、b" and stays one column.
const QString kTouten = QStringLiteral("、");

QString replaceCommas(QString text) { return text.replace(kComma, kTouten); }

// A date value: a date, a date-time, or a text in ISO (how date columns are stored)
// or the shop's "YYYY/MM/DD".
StoredDate storedDateOf(const QVariant& v) {
    // Null gives an empty StoredDate, which callers test with isValid() before using the date.
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return {dt.date(), dt.time(), true};
    }
    // A plain date gets midnight as its time, which visitDateTime takes as "no time to show".
    if (v.typeId() == QMetaType::QDate) return {v.toDate(), QTime(0, 0), false};
    const QString text = v.toString();
    return readDateText(trimBlanks(text));
}

// "YYYY/MM/DD", written by hand: the exports write one or two per row.
QString slashDate(const QDate& d) {
    // Zero-padded to four, two and two digits: 5 March 2024 gives "2024/03/05". The buffer has
    // room to spare for the ten characters of a four-digit year.
    char buf[24];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year(), d.month(), d.day());
    return QString::fromLatin1(buf);
}

// Null counts as 0, and a Double loses its fraction toward zero: 12.9 gives 12, -12.9 gives -12.
qint64 integerOf(const QVariant& v) {
    const QVariant z = gfunNullToZero(v);
    if (z.typeId() == QMetaType::Double) return qint64(z.toDouble());
    return z.toLongLong();
}

// A code read through gfunNullToZero and named by one of two words.
QString word(const QVariant& code, const QString& one, const QString& two) {
    // Codes other than 1 and 2, Null among them (read as 0), give an empty field, so the column is
    // still there.
    switch (integerOf(code)) {
    case 1: return one;
    case 2: return two;
    default: return {};
    }
}

// Tests for non-zero, not for 1: 1 and 2 both give 指名, while 0 and Null give フリー.
QString simeiWord(const QVariant& v) {
    return gfunNullToZero(v).toDouble() != 0 ? QStringLiteral("指名") : QStringLiteral("フリー");
}

}  // namespace

// ---- field forms ----

QString csvText(const QVariant& value) { return replaceCommas(gfunNullToEmpty(value)); }

// Commas are left as they are, so this form is for codes and numbers; free text goes through
// csvText, or a comma in it would shift the columns after it.
QString csvPlain(const QVariant& value) { return gfunNullToEmpty(value); }

// Null and blank text give an empty field; what reads as a date gives "YYYY/MM/DD" with its time
// dropped. Callers such as userRows rely on the empty result to fall back to another date.
QString csvDate(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    if (value.typeId() == QMetaType::QString && trimBlanks(value.toString()).isEmpty()) return {};
    const StoredDate d = storedDateOf(value);
    if (d.isValid()) return slashDate(d.date);
    // Not a date: written as it stands, never shifting the columns.
    return csvText(value);
}

// ---- lines and files ----

QByteArray csvLine(const QStringList& fields, int* replaced) {
    // Joined with no quoting or escaping, so each field must come with its commas already
    // replaced; a comma still inside one would count as a separator here.
    QString line = fields.join(kComma);
    // Old data can hold line breaks the boxes now refuse; they would split the record.
    for (QChar& c : line)
        if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    // The line end is added after the loop above, which would otherwise have turned its CR and LF
    // into blanks too. The same replaced pointer is passed on for line after line of a file.
    return toCp932(line, replaced) + "\r\n";
}

// Builds the whole file in memory, with the header even when there are no rows; CsvFileWriter, in
// contrast, writes in pieces and leaves no file for an empty export.
QByteArray csvFile(const QStringList& header, const CsvRows& rows, int* replaced) {
    QByteArray out = csvLine(header, replaced);
    for (const QStringList& r : rows) out += csvLine(r, replaced);
    return out;
}

// ---- catalogue ----

QString catalogueFileName(int cls) {
    switch (cls) {
    case 1: return QStringLiteral("分類１.csv");
    case 2: return QStringLiteral("分類２.csv");
    default: return QStringLiteral("Nebiki.csv");
    }
}

// Each variant has eight names, in the order of the eight fields catalogueRows writes; a column
// added to one must be added to the other at the same place. The names are split at commas, so
// none can contain one.
QStringList catalogueHeader(int cls) {
    switch (cls) {
    case 1:
        return QStringLiteral("分類コード,大分類,分類１コード,分類１名,金額,消費税,お客様ポイント,"
                              "査定ポイント")
            .split(kComma);
    case 2:
        return QStringLiteral("分類コード,大分類,分類２コード,分類２名,金額,消費税,お客様ポイント,"
                              "査定ポイント")
            .split(kComma);
    default:
        return QStringLiteral("分類コード,値引分類,値引コード,来店動機・値引名,金額,消費税,"
                              "お客様ポイント,査定ポイント")
            .split(kComma);
    }
}

// cls is bound as SBunrui_DID, the major class. The inner join leaves out items whose middle class
// has no row in TblTyuBunrui, so column 大分類 comes from an existing row.
void catalogueRows(Connection& db, int cls, const CsvRowSink& row) {
    QString sql = QStringLiteral(
        "SELECT S.SBunrui_TID, T.TBunrui_Name, S.SBunrui_SID, S.SBunrui_Name, S.SBunrui_Kingaku, "
        "S.SBunrui_Tax, S.SBunrui_Point, S.SBunrui_Satei "
        "FROM TblSyoBunrui S INNER JOIN TblTyuBunrui T "
        "ON T.TBunrui_DID = S.SBunrui_DID AND T.TBunrui_TID = S.SBunrui_TID ");
    // Products only where their supplier exists.
    if (cls == 2)
        sql += QStringLiteral("WHERE S.SBunrui_DID = ? AND EXISTS (SELECT 1 FROM tblSiiresaki P "
                              "WHERE P.Siiresaki_ID = S.SBunrui_Siiresaki) ");
    else
        sql += QStringLiteral("WHERE S.SBunrui_DID = ? ");
    // Middle class first, then item code, so the items of one class stand together in the file.
    sql += QStringLiteral("ORDER BY S.SBunrui_TID, S.SBunrui_SID");
    Cursor c(db, sql, {cls});
    while (c.next())
        row(QStringList{csvPlain(c.value(0)), csvText(c.value(1)), csvPlain(c.value(2)),
                        csvText(c.value(3)), csvPlain(c.value(4)), csvPlain(c.value(5)),
                        csvPlain(c.value(6)), csvPlain(c.value(7))});
}

// ---- customers ----

QStringList userHeader(const std::array<QString, 3>& freeNames) {
    // 18 fixed names, the three free names and 13 more make 34 columns, in the order of the list
    // userRows builds; the two must change together.
    QStringList h =
        QStringLiteral(
            "店舗,会員番号,氏名,フリガナ,郵便番号,住所１,住所２,TEL1,TEL2,携帯,メール1,メール2,"
            "生年月日,地域,職業,主担当,きっかけ,紹介者")
            .split(kComma);
    // The free names come from the caller, so a comma in one would add a header column that the
    // rows do not have.
    for (const QString& f : freeNames) h << replaceCommas(f);
    h << QStringLiteral(
             "紹介した人,備考,性別,結婚,DM発行,メール送信,連名発行,初回来店日,来店回数,最終来店日,"
             "ポイント,データ更新日,画像更新日")
             .split(kComma);
    return h;
}

// The left joins keep a customer whose area, job, occasion or staff row is missing, with those
// fields empty. The COALESCE calls give 0 for customers without referrals or sales, and member
// number 0 is left out. Only sales with a Uriage_Rezi count toward visits, points and the first
// and last dates, matched by shop and member number together.
void userRows(Connection& db, const CsvRowSink& row) {
    // The referral counts and the settled-sale figures come grouped in one pass,
    // rather than two statements per customer.
    Cursor c(
        db,
        QStringLiteral(
            "SELECT U.*, A.Area_Name, J.Job_Name, K.Kikkake_Name, T.Tantou_Sei, T.Tantou_Mei, "
            "COALESCE(R.Referred, 0) AS Referred, COALESCE(S.Visits, 0) AS Visits, "
            "COALESCE(S.Points, 0) AS SalePoints, S.FirstDate, S.LastDate "
            "FROM TblUser U "
            "LEFT JOIN TblArea A ON A.Area_ID = U.User_Area "
            "LEFT JOIN TblJob J ON J.Job_ID = U.User_Job "
            "LEFT JOIN TblKikkake K ON K.Kikkake_ID = U.User_Kikkake "
            "LEFT JOIN TblTantou T ON T.Tantou_TenpoCD = U.User_TenpoCD AND T.Tantou_ID = "
            "U.User_Tantou "
            "LEFT JOIN (SELECT User_Syoukai AS RID, COUNT(*) AS Referred FROM TblUser "
            "           GROUP BY User_Syoukai) R ON R.RID = U.User_ID "
            "LEFT JOIN (SELECT Uriage_TenpoCD AS STenpo, Uriage_User AS SUser, COUNT(*) AS Visits, "
            "           SUM(COALESCE(Uriage_Point, 0)) AS Points, MIN(Uriage_Date) AS FirstDate, "
            "           MAX(Uriage_Date) AS LastDate FROM TblUriage WHERE Uriage_Rezi IS NOT NULL "
            "           GROUP BY Uriage_TenpoCD, Uriage_User) S "
            "       ON S.STenpo = U.User_TenpoCD AND S.SUser = U.User_ID "
            "WHERE U.User_ID <> 0 "
            "ORDER BY U.User_TenpoCD, U.User_ID"));
    // Each column found once, not once per row.
    enum Column {
        // These values index both kNames and at, so their order must be that of kNames, not that
        // of the SELECT or of the file.
        User_TenpoCD,
        User_ID,
        User_Name,
        User_Kana,
        User_Zip,
        User_Address1,
        User_Address2,
        User_Tel,
        User_Tel2,
        User_Keitai,
        User_Mail,
        User_Mail2,
        User_Birth,
        Area_Name,
        Job_Name,
        Tantou_Sei,
        Tantou_Mei,
        Kikkake_Name,
        User_SyoukaiName,
        User_Free1,
        User_Free2,
        User_Free3,
        Referred,
        User_Bikou,
        User_Sex,
        User_Marry,
        User_DM,
        User_DMMail,
        User_RenmeiF,
        User_First,
        FirstDate,
        Visits,
        LastDate,
        SalePoints,
        User_Point,
        User_Update,
        User_PicUpdate,
        // Must stay last: its value is the number of columns and sizes both arrays below.
        kColumns
    };
    // Entry i is the SQL name for the enumerator of value i. A name too many does not compile, but
    // one too few leaves a null pointer at the end without an error, so add to both lists at the
    // same place.
    static const char* const kNames[kColumns] = {
        "User_TenpoCD",  "User_ID",       "User_Name",    "User_Kana",        "User_Zip",
        "User_Address1", "User_Address2", "User_Tel",     "User_Tel2",        "User_Keitai",
        "User_Mail",     "User_Mail2",    "User_Birth",   "Area_Name",        "Job_Name",
        "Tantou_Sei",    "Tantou_Mei",    "Kikkake_Name", "User_SyoukaiName", "User_Free1",
        "User_Free2",    "User_Free3",    "Referred",     "User_Bikou",       "User_Sex",
        "User_Marry",    "User_DM",       "User_DMMail",  "User_RenmeiF",     "User_First",
        "FirstDate",     "Visits",        "LastDate",     "SalePoints",       "User_Point",
        "User_Update",   "User_PicUpdate"};
    // Positions looked up by name, because U.* puts as many columns in front of the joined ones as
    // TblUser has.
    std::array<int, kColumns> at{};
    for (int i = 0; i < kColumns; ++i) at[i] = c.column(QLatin1String(kNames[i]));
    while (c.next()) {
        auto v = [&](Column column) { return c.value(at[column]); };
        // Written further down as stored rather than through csvDate; only the text "0000/00/00"
        // becomes an empty field.
        const QString birth = gfunNullToEmpty(v(User_Birth));
        QString bikou = csvText(v(User_Bikou));
        // Done before csvLine, which would give a blank for each control character: "a\r\nb"
        // becomes "a b" here, with one blank instead of two. A lone LF goes without leaving a
        // blank.
        bikou.replace(QLatin1Char('\r'), QLatin1Char(' '));
        bikou.remove(QLatin1Char('\n'));
        // Trimmed because a customer without a staff row has two empty names, and the blank
        // between them would be left as the field.
        const QString staff =
            trimBlanks(csvText(v(Tantou_Sei)) + QLatin1Char(' ') + csvText(v(Tantou_Mei)));
        // The date entered on the customer wins; only when it is empty does the earliest settled
        // sale's date take its place.
        QString first = csvDate(v(User_First));
        if (first.isEmpty()) first = csvDate(v(FirstDate));
        // The balance is the points of the settled sales plus the customer's own figure: 120 from
        // sales and 30 in User_Point give 150.
        const qint64 points = integerOf(v(SalePoints)) + integerOf(v(User_Point));
        row(QStringList{
            csvPlain(v(User_TenpoCD)),
            csvPlain(v(User_ID)),
            csvText(v(User_Name)),
            csvText(v(User_Kana)),
            trimBlanks(csvPlain(v(User_Zip))),
            csvText(v(User_Address1)),
            csvText(v(User_Address2)),
            csvText(v(User_Tel)),
            csvText(v(User_Tel2)),
            csvText(v(User_Keitai)),
            csvText(v(User_Mail)),
            csvText(v(User_Mail2)),
            birth == QLatin1String("0000/00/00") ? QString() : birth,
            csvText(v(Area_Name)),
            csvText(v(Job_Name)),
            staff,
            csvText(v(Kikkake_Name)),
            csvText(v(User_SyoukaiName)),
            csvText(v(User_Free1)),
            csvText(v(User_Free2)),
            csvText(v(User_Free3)),
            QString::number(integerOf(v(Referred))) + QStringLiteral("人"),
            bikou,
            word(v(User_Sex), QStringLiteral("男"), QStringLiteral("女")),
            word(v(User_Marry), QStringLiteral("既婚"), QStringLiteral("未婚")),
            word(v(User_DM), QStringLiteral("要"), QStringLiteral("不要")),
            word(v(User_DMMail), QStringLiteral("要"), QStringLiteral("不要")),
            word(v(User_RenmeiF), QStringLiteral("する"), QStringLiteral("しない")),
            first,
            QString::number(integerOf(v(Visits))) + QStringLiteral("回"),
            csvDate(v(LastDate)),
            QString::number(points),
            csvDate(v(User_Update)),
            csvDate(v(User_PicUpdate)),
        });
    }
}

// ---- sales ----

QString salesFileName(const QString& fromCaption, const QString& toCaption) {
    // The captions are compared as text: equal ones give one day's name, as in "売上データ
    // 2024年5月1日.csv", and different ones are joined by "～".
    QString name = QStringLiteral("売上データ ") + fromCaption;
    if (toCaption != fromCaption) name += QStringLiteral("～") + toCaption;
    return name + QStringLiteral(".csv");
}

// One chosen column of the sale's lines is enough to make the export one row per line, with the
// columns of the sale repeated on each. Without any, it is one row per sale.
bool needsLineRows(const QStringList& names) {
    // The same seven names as the line table in salesFieldOf. A name added only there would be
    // resolved without the line join and come out empty.
    static const QStringList lineNames{
        QStringLiteral("項目名"), QStringLiteral("項目担当"), QStringLiteral("項目担当指名有無"),
        QStringLiteral("数量"),   QStringLiteral("単価"),     QStringLiteral("金額"),
        QStringLiteral("消費税")};
    for (const QString& n : names)
        if (lineNames.contains(n)) return true;
    return false;
}

// What cannot be read as a date is written as text with its commas replaced.
QString visitDateTime(const QVariant& value) {
    const StoredDate d = storedDateOf(value);
    if (!d.isValid()) return csvText(value);
    QString text = slashDate(d.date);
    // A time of exactly midnight cannot be told from a date stored without one, so both are
    // written as the date alone.
    if (d.time != QTime(0, 0)) {
        char buf[16];
        // The hour has no leading zero, minutes and seconds have: "2024/05/01 9:05:00".
        std::snprintf(buf, sizeof buf, " %d:%02d:%02d", d.time.hour(), d.time.minute(),
                      d.time.second());
        text += QLatin1String(buf);
    }
    return text;
}

namespace {

// The columns of the sales file, each name resolved once per export.
enum class SalesField {
    // An unknown name keeps its column, with empty fields, so the rows stay as wide as the list of
    // names.
    None,
    ID,
    Date,
    User,
    UserName,
    Main,
    MainSimei,
    Goukei,
    GoukeiTax,
    Item,
    LineStaff,
    LineSimei,
    Kosuu,
    Tanka,
    Kingaku,
    Tax,
};

// A line name resolves only when lines is true, as otherwise the query has no columns from cRenban
// on and salesField would read past its end.
SalesField salesFieldOf(const QString& name, bool lines) {
    static const QHash<QString, SalesField> sale{
        {QStringLiteral("売上番号"), SalesField::ID},
        {QStringLiteral("来店日時"), SalesField::Date},
        {QStringLiteral("会員番号"), SalesField::User},
        {QStringLiteral("お客様名"), SalesField::UserName},
        {QStringLiteral("主担当"), SalesField::Main},
        {QStringLiteral("主担当指名有無"), SalesField::MainSimei},
        {QStringLiteral("金額合計"), SalesField::Goukei},
        {QStringLiteral("消費税合計"), SalesField::GoukeiTax}};
    static const QHash<QString, SalesField> line{
        {QStringLiteral("項目名"), SalesField::Item},
        {QStringLiteral("項目担当"), SalesField::LineStaff},
        {QStringLiteral("項目担当指名有無"), SalesField::LineSimei},
        {QStringLiteral("数量"), SalesField::Kosuu},
        {QStringLiteral("単価"), SalesField::Tanka},
        {QStringLiteral("金額"), SalesField::Kingaku},
        {QStringLiteral("消費税"), SalesField::Tax}};
    if (const auto f = sale.constFind(name); f != sale.constEnd()) return *f;
    if (!lines) return SalesField::None;
    return line.value(name, SalesField::None);
}

// The columns of the query, in the order salesSql selects them.
enum SalesColumn {
    // cTenpo to cMainMei (0 to 9) are in each row query; cRenban to cLineMei (10 to 17) only when
    // the lines are joined. A column added to the SELECT must be added here at the same place,
    // before the counting column.
    cTenpo,
    cID,
    cDate,
    cUser,
    cSimei,
    cGoukei,
    cTax,
    cUserName,
    cMainSei,
    cMainMei,
    cRenban,
    cLineSimei,
    cKosuu,
    cKingaku,
    cLineTax,
    cItem,
    cLineSei,
    cLineMei,
};

// counted: a last column that counts the rows as they go into the sort (csv_sorted).
QString salesSql(bool lines, bool existence, bool counted = false) {
    // The existence form changes only what is selected: the joins and conditions are shared, so
    // hasSalesRows and salesRows agree on which sales count.
    QString sql = existence ? QStringLiteral("SELECT 1")
                            : QStringLiteral("SELECT U.Uriage_TenpoCD, U.Uriage_ID, U.Uriage_Date, "
                                             "U.Uriage_User, U.Uriage_Simei, U.Uriage_Goukei1, "
                                             "U.Uriage_Tax1, C.User_Name, MT.Tantou_Sei AS "
                                             "MainSei, MT.Tantou_Mei AS MainMei");
    if (lines && !existence)
        sql += QStringLiteral(
            ", M.UMeisai_Renban, M.UMeisai_Simei, M.UMeisai_Kosuu, M.UMeisai_Kingaku, "
            "M.UMeisai_Tax, S.SBunrui_Name, LT.Tantou_Sei AS LineSei, "
            "LT.Tantou_Mei AS LineMei");
    // csv_sorted must be registered on the connection before this statement is prepared. It stands
    // last so that the positions in SalesColumn hold with and without it.
    if (counted && !existence) sql += QStringLiteral(", csv_sorted(U.Uriage_TenpoCD, U.Uriage_ID)");
    // A sale whose customer has no row is left out by the inner join. The main staff is the one on
    // the customer's row now, not one kept with the sale.
    sql += QStringLiteral(
        " FROM TblUriage U "
        "INNER JOIN TblUser C ON C.User_TenpoCD = U.Uriage_TenpoCD AND C.User_ID = U.Uriage_User "
        "LEFT JOIN TblTantou MT ON MT.Tantou_TenpoCD = C.User_TenpoCD AND MT.Tantou_ID = "
        "C.User_Tantou ");
    // The whole-bill discounts (classes 4 and 5) have no item row, and a line whose staff
    // has no row (a whole-bill discount of a visit without main staff) is a line all the same.
    if (lines)
        sql += QStringLiteral("INNER JOIN TblUriageMeisai M ON M.UMeisai_TenpoCD = "
                              "U.Uriage_TenpoCD AND M.UMeisai_ID = U.Uriage_ID "
                              "LEFT JOIN TblSyoBunrui S ON S.SBunrui_DID = M.UMeisai_DID AND "
                              "S.SBunrui_TID = M.UMeisai_TID "
                              "AND S.SBunrui_SID = M.UMeisai_SID "
                              "LEFT JOIN TblTantou LT ON LT.Tantou_TenpoCD = M.UMeisai_TenpoCD "
                              "AND LT.Tantou_ID = M.UMeisai_Tantou ");
    // Half-open: the first day from midnight up to the day after the last.
    sql += QStringLiteral("WHERE U.Uriage_Date >= ? AND U.Uriage_Date < ? AND U.Uriage_User <> 0 ");
    // Returned before the ORDER BY, since one matching row answers the question and sorting would
    // be wasted work.
    if (existence) return sql + QStringLiteral("LIMIT 1");
    // Sale numbers can repeat between shops, so the shop is part of the order; without it the
    // lines of two sales of the same number could mix.
    sql += QStringLiteral("ORDER BY U.Uriage_ID, U.Uriage_TenpoCD");
    if (lines) sql += QStringLiteral(", M.UMeisai_Renban");
    return sql;
}

QString salesField(SalesField field, const Cursor& c) {
    const QString gap = QStringLiteral("　");
    switch (field) {
    case SalesField::None: return {};
    case SalesField::ID: return csvPlain(c.value(cID));
    case SalesField::Date: return visitDateTime(c.value(cDate));
    case SalesField::User: return csvPlain(c.value(cUser));
    case SalesField::UserName: return csvText(c.value(cUserName));
    case SalesField::Main: return csvText(c.value(cMainSei)) + gap + csvText(c.value(cMainMei));
    case SalesField::MainSimei: return simeiWord(c.value(cSimei));
    case SalesField::Goukei: return csvPlain(c.value(cGoukei));
    case SalesField::GoukeiTax: return csvPlain(c.value(cTax));
    case SalesField::Item: return csvText(c.value(cItem));
    // Tested before joining, because two empty names would still leave the full-width blank
    // between them as the field.
    case SalesField::LineStaff:
        // A staff without a row has no name.
        if (c.value(cLineSei).isNull() && c.value(cLineMei).isNull()) return {};
        return csvText(c.value(cLineSei)) + gap + csvText(c.value(cLineMei));
    case SalesField::LineSimei: return simeiWord(c.value(cLineSimei));
    case SalesField::Kosuu: return csvPlain(c.value(cKosuu));
    // The line's UMeisai_Kingaku is the price of one unit, hence its use here for 単価 and as a
    // factor for 金額 below.
    case SalesField::Tanka: return csvPlain(c.value(cKingaku));
    case SalesField::Kingaku:
        // Quantity times unit price: 3 at 500 give 1500. The tax below is per unit as well, so 3
        // at 50 give 150.
        return QString::number(integerOf(c.value(cKosuu)) * integerOf(c.value(cKingaku)));
    case SalesField::Tax:
        return QString::number(integerOf(c.value(cKosuu)) * integerOf(c.value(cLineTax)));
    }
    return {};
}

}  // namespace

namespace {

// One list is refilled for each row, so a sink must not hold a reference to it after returning.
void readSalesRows(Cursor& c, const QVector<SalesField>& fields, const CsvRowSink& row) {
    QStringList out;
    while (c.next()) {
        out.clear();
        for (SalesField f : fields) out << salesField(f, c);
        row(out);
    }
}

// The rows and the sales that went into the sort so far; a sale's lines come together.
struct SortCount {
    // Must be set before the query runs, as call uses it without a test.
    const CsvReadSteps* steps = nullptr;
    // Counted by date alone, so it also takes in sales the query drops, such as those of member 0.
    // The progress may therefore end below this total.
    qint64 sales = 0;  // of the period
    qint64 rows = 0, read = 0;
    // The sale of the latest row, to notice when the next one begins.
    qint64 shop = 0, sale = 0;

    // SQLite calls this for a row with the shop and the sale number; user data is the SortCount
    // given at registration, which must outlive the statement.
    static void call(sqlite3_context* ctx, int, sqlite3_value** argv) {
        auto* self = static_cast<SortCount*>(sqlite3_user_data(ctx));
        ++self->rows;
        const qint64 shop = sqlite3_value_int64(argv[0]), sale = sqlite3_value_int64(argv[1]);
        // The test for read == 0 makes the first row count as a new sale even if its numbers equal
        // the initial zeros.
        if (self->read == 0 || shop != self->shop || sale != self->sale) {
            self->shop = shop;
            self->sale = sale;
            // Reported at each 256th sale only, to keep the cost per row low: 1000 sales report at
            // 256, 512 and 768. The cap keeps the figure from passing the total.
            if (++self->read % 256 == 0)
                self->steps->reading(std::min(self->read, self->sales), self->sales);
        }
        // The value is not used; the column exists only for the call.
        sqlite3_result_null(ctx);
    }
};

}  // namespace

void salesRows(Connection& db, const QStringList& names, const QDate& from, const QDate& to,
               const CsvRowSink& row, const CsvReadSteps* steps) {
    // A missing day or a reversed period gives no rows and no progress calls; hasSalesRows makes
    // the same test.
    if (!from.isValid() || !to.isValid() || from > to) return;
    const bool lines = needsLineRows(names);
    QVector<SalesField> fields;
    fields.reserve(names.size());
    for (const QString& n : names) fields << salesFieldOf(n, lines);
    // The end is the following day: for a last day of 31 May the bound is 1 June, so a sale at
    // 23:59 on the 31st is still in.
    const Params period{from, to.addDays(1)};
    // Without progress wanted, neither the extra count nor the SQL function is needed.
    if (!steps) {
        Cursor c(db, salesSql(lines, false), period);
        readSalesRows(c, fields, row);
        return;
    }
    // Reports with a zero total first, as the count below can itself take time.
    steps->reading(0, 0);
    SortCount count;
    count.steps = steps;
    count.sales = db.scalar(QStringLiteral("SELECT COUNT(*) FROM TblUriage WHERE Uriage_Date >= ? "
                                           "AND Uriage_Date < ?"),
                            period)
                      .toLongLong();
    steps->reading(0, count.sales);
    // Not deterministic: called for every row as it goes into the sort, none left out.
    if (const int rc = sqlite3_create_function_v2(db.handle(), "csv_sorted", 2, SQLITE_UTF8, &count,
                                                  &SortCount::call, nullptr, nullptr, nullptr))
        throwDbError(db.handle(), rc);
    // The order of declaration matters: the cursor, declared later, is destroyed first, then this
    // guard removes the function, then count goes. SQLite refuses to change a function while
    // statements are running, and one left registered would point to a dead count.
    const auto dropFunction = qScopeGuard([&db] {
        sqlite3_create_function_v2(db.handle(), "csv_sorted", 2, SQLITE_UTF8, nullptr, nullptr,
                                   nullptr, nullptr, nullptr);
    });
    Cursor c(db, salesSql(lines, false, true), period);
    // The first row comes out only when the sort has taken in all the others, so count.rows is the
    // full number by then.
    bool first = true;
    readSalesRows(c, fields, [&](const QStringList& fields) {
        if (first) {
            first = false;
            // Brings the progress up to date, since the sales after the last multiple of 256 were
            // not reported: with 1000 sales the last figure was 768. With no rows at all, neither
            // call is made.
            steps->reading(std::min(count.read, count.sales), count.sales);
            steps->rowsKnown(count.rows);
        }
        row(fields);
    });
}

// The chosen names matter: once a line column is among them, a sale without lines does not count.
// SELECT 1 gives a value if a row matches and Null if none does.
bool hasSalesRows(Connection& db, const QStringList& names, const QDate& from, const QDate& to) {
    if (!from.isValid() || !to.isValid() || from > to) return false;
    return !db.scalar(salesSql(needsLineRows(names), true), {from, to.addDays(1)}).isNull();
}

// ---- column choice ----

QStringList uriageCsvNames(Connection& db, int id) {
    const Recordset rs = db.query(
        QStringLiteral(
            "SELECT UriageCsv_Name FROM TblUriageCsv WHERE UriageCsv_ID = ? ORDER BY UriageCsv_No"),
        {id});
    QStringList names;
    // Names come in the order of UriageCsv_No, which becomes the order of the columns.
    for (int r = 0; r < rs.recordCount(); ++r) names << gfunNullToEmpty(rs.value(r, 0));
    return names;
}

void storeUriageCsvChoice(Connection& db, const QStringList& names) {
    // Delete and inserts form one transaction, so the old choice is not lost without the new one
    // being stored.
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM TblUriageCsv WHERE UriageCsv_ID = 2"));
    // Numbered from 1 in list order, which uriageCsvNames reads back. An empty list just leaves
    // set 2 without rows.
    for (int i = 0; i < names.size(); ++i)
        db.exec(
            QStringLiteral("INSERT INTO TblUriageCsv (UriageCsv_ID, UriageCsv_No, UriageCsv_Name) "
                           "VALUES (2, ?, ?)"),
            {i + 1, names[i]});
    t.commit();
}

// ---- files ----

QString csvPath(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

namespace {

[[noreturn]] void fileFailure(const FileResult& r) { throw Failure(r.code, r.description); }

// Turns a failed file result into a Failure exception, so the steps after a check run only when it
// succeeded.
void check(const FileResult& r) {
    if (!r.ok()) fileFailure(r);
}

// Lines are written out in pieces of about this size.
constexpr qsizetype kWriteChunk = 256 * 1024;

}  // namespace

// The header is only remembered here; it becomes text with the first row, as an export without
// rows must not leave a file.
CsvFileWriter::CsvFileWriter(const QString& path, const QStringList& header)
    : m_path(path), m_header(header), m_file(path) {}

void CsvFileWriter::add(const QStringList& fields) {
    // The first row starts the buffer with the header. Both lines pass m_replaced, so header and
    // rows report into the same variable.
    if (m_rows == 0) m_pending = csvLine(m_header, &m_replaced);
    m_pending += csvLine(fields, &m_replaced);
    ++m_rows;
    // Tested after a whole line is added, so a piece ends at a line end and can be a little over
    // 256 KiB.
    if (m_pending.size() >= kWriteChunk) writeOut();
}

void CsvFileWriter::writeOut() {
    // On failure this throws before the buffer is emptied.
    check(m_file.append(m_pending));
    m_pending.resize(0);  // the room stays for the next piece
}

// To be called once after the last add: rows below the chunk size are still only in memory until
// then. Further calls after a success do nothing.
void CsvFileWriter::finish() {
    if (m_finished) return;
    if (m_rows == 0) {
        // No rows, no file: an old one of the name goes, as its replacement was agreed to.
        check(removeFile(m_path));
    } else {
        // Writes the remainder, which is empty if the last add has just filled a piece; it must
        // come before the commit to be part of the file.
        writeOut();
        check(m_file.commit());
    }
    // Set only after the steps above succeeded, since a failed check throws past it.
    m_finished = true;
}
