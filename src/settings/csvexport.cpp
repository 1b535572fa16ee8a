#include "settings/csvexport.h"

#include "common/failures.h"

#include "common/cp932.h"
#include "common/helpers.h"
#include "common/vbformat.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kComma = QStringLiteral(",");
const QString kTouten = QStringLiteral("、");

QString replaceCommas(QString text) { return text.replace(kComma, kTouten); }

// A date held as text: ISO (how date columns are stored) or the shop's "YYYY/MM/DD".
QDateTime dateTimeOfText(const QString& text) {
    const QString t = text.trimmed();
    for (const char* f :
         {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy/MM/dd HH:mm:ss", "yyyy/M/d H:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid()) return dt;
    }
    for (const char* f : {"yyyy-MM-dd", "yyyy/MM/dd", "yyyy/M/d"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) return QDateTime(d, QTime(0, 0));
    }
    return {};
}

QDateTime dateTimeOf(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    return dateTimeOfText(v.toString());
}

qint64 integerOf(const QVariant& v) {
    const QVariant z = gfunNullToZero(v);
    if (z.typeId() == QMetaType::Double) return qint64(z.toDouble());
    return z.toLongLong();
}

// A code read through gfunNullToZero and named by one of two words.
QString word(const QVariant& code, const QString& one, const QString& two) {
    switch (integerOf(code)) {
    case 1: return one;
    case 2: return two;
    default: return {};
    }
}

QString simeiWord(const QVariant& v) {
    return gfunNullToZero(v).toDouble() != 0 ? QStringLiteral("指名") : QStringLiteral("フリー");
}

}  // namespace

// ---- field forms ----

QString csvText(const QVariant& value) { return replaceCommas(gfunNullToEmpty(value)); }

QString csvPlain(const QVariant& value) { return gfunNullToEmpty(value); }

QString csvDate(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()) return {};
    const QDateTime dt = dateTimeOf(value);
    if (dt.isValid()) return dt.date().toString(QStringLiteral("yyyy/MM/dd"));
    // Not a date: written as it stands, never shifting the columns.
    return csvText(value);
}

// ---- lines and files ----

QByteArray csvLine(const QStringList& fields, int* replaced) {
    QString line = fields.join(kComma);
    // Old data can hold line breaks the boxes now refuse; they would split the record.
    for (QChar& c : line)
        if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    return toCp932(line, replaced) + "\r\n";
}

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

CsvRows catalogueRows(Connection& db, int cls) {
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
    sql += QStringLiteral("ORDER BY S.SBunrui_TID, S.SBunrui_SID");
    const Recordset rs = db.query(sql, {cls});
    CsvRows rows;
    rows.reserve(rs.recordCount());
    for (int r = 0; r < rs.recordCount(); ++r)
        rows << QStringList{csvPlain(rs.value(r, 0)), csvText(rs.value(r, 1)),
                            csvPlain(rs.value(r, 2)), csvText(rs.value(r, 3)),
                            csvPlain(rs.value(r, 4)), csvPlain(rs.value(r, 5)),
                            csvPlain(rs.value(r, 6)), csvPlain(rs.value(r, 7))};
    return rows;
}

// ---- customers ----

QStringList userHeader(const std::array<QString, 3>& freeNames) {
    QStringList h =
        QStringLiteral(
            "店舗,会員番号,氏名,フリガナ,郵便番号,住所１,住所２,TEL1,TEL2,携帯,メール1,メール2,"
            "生年月日,地域,職業,主担当,きっかけ,紹介者")
            .split(kComma);
    for (const QString& f : freeNames) h << replaceCommas(f);
    h << QStringLiteral(
             "紹介した人,備考,性別,結婚,DM発行,メール送信,連名発行,初回来店日,来店回数,最終来店日,"
             "ポイント,データ更新日,画像更新日")
             .split(kComma);
    return h;
}

CsvRows userRows(Connection& db) {
    // The referral counts and the settled-sale figures come grouped in one pass,
    // rather than two statements per customer.
    const Recordset rs = db.query(QStringLiteral(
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
    CsvRows rows;
    rows.reserve(rs.recordCount());
    for (int r = 0; r < rs.recordCount(); ++r) {
        auto v = [&](const char* column) { return rs.value(r, QLatin1String(column)); };
        const QString birth = gfunNullToEmpty(v("User_Birth"));
        QString bikou = csvText(v("User_Bikou"));
        bikou.replace(QLatin1Char('\r'), QLatin1Char(' '));
        bikou.remove(QLatin1Char('\n'));
        const QString staff =
            trimBlanks(csvText(v("Tantou_Sei")) + QLatin1Char(' ') + csvText(v("Tantou_Mei")));
        QString first = csvDate(v("User_First"));
        if (first.isEmpty()) first = csvDate(v("FirstDate"));
        const qint64 points = integerOf(v("SalePoints")) + integerOf(v("User_Point"));
        rows << QStringList{
            csvPlain(v("User_TenpoCD")),
            csvPlain(v("User_ID")),
            csvText(v("User_Name")),
            csvText(v("User_Kana")),
            trimBlanks(csvPlain(v("User_Zip"))),
            csvText(v("User_Address1")),
            csvText(v("User_Address2")),
            csvText(v("User_Tel")),
            csvText(v("User_Tel2")),
            csvText(v("User_Keitai")),
            csvText(v("User_Mail")),
            csvText(v("User_Mail2")),
            birth == QLatin1String("0000/00/00") ? QString() : birth,
            csvText(v("Area_Name")),
            csvText(v("Job_Name")),
            staff,
            csvText(v("Kikkake_Name")),
            csvText(v("User_SyoukaiName")),
            csvText(v("User_Free1")),
            csvText(v("User_Free2")),
            csvText(v("User_Free3")),
            QString::number(integerOf(v("Referred"))) + QStringLiteral("人"),
            bikou,
            word(v("User_Sex"), QStringLiteral("男"), QStringLiteral("女")),
            word(v("User_Marry"), QStringLiteral("既婚"), QStringLiteral("未婚")),
            word(v("User_DM"), QStringLiteral("要"), QStringLiteral("不要")),
            word(v("User_DMMail"), QStringLiteral("要"), QStringLiteral("不要")),
            word(v("User_RenmeiF"), QStringLiteral("する"), QStringLiteral("しない")),
            first,
            QString::number(integerOf(v("Visits"))) + QStringLiteral("回"),
            csvDate(v("LastDate")),
            QString::number(points),
            csvDate(v("User_Update")),
            csvDate(v("User_PicUpdate")),
        };
    }
    return rows;
}

// ---- sales ----

QString salesFileName(const QString& fromCaption, const QString& toCaption) {
    QString name = QStringLiteral("売上データ ") + fromCaption;
    if (toCaption != fromCaption) name += QStringLiteral("～") + toCaption;
    return name + QStringLiteral(".csv");
}

bool needsLineRows(const QStringList& names) {
    static const QStringList lineNames{
        QStringLiteral("項目名"), QStringLiteral("項目担当"), QStringLiteral("項目担当指名有無"),
        QStringLiteral("数量"),   QStringLiteral("単価"),     QStringLiteral("金額"),
        QStringLiteral("消費税")};
    for (const QString& n : names)
        if (lineNames.contains(n)) return true;
    return false;
}

QString visitDateTime(const QVariant& value) {
    const QDateTime dt = dateTimeOf(value);
    if (!dt.isValid()) return csvText(value);
    QString text = dt.date().toString(QStringLiteral("yyyy/MM/dd"));
    if (dt.time() != QTime(0, 0))
        text += QLatin1Char(' ') + dt.time().toString(QStringLiteral("H:mm:ss"));
    return text;
}

namespace {

QString salesField(const QString& name, const Recordset& rs, int r) {
    auto v = [&](const char* column) { return rs.value(r, QLatin1String(column)); };
    const QString gap = QStringLiteral("　");
    if (name == QStringLiteral("売上番号")) return csvPlain(v("Uriage_ID"));
    if (name == QStringLiteral("来店日時")) return visitDateTime(v("Uriage_Date"));
    if (name == QStringLiteral("会員番号")) return csvPlain(v("Uriage_User"));
    if (name == QStringLiteral("お客様名")) return csvText(v("User_Name"));
    if (name == QStringLiteral("主担当"))
        return csvText(v("MainSei")) + gap + csvText(v("MainMei"));
    if (name == QStringLiteral("主担当指名有無")) return simeiWord(v("Uriage_Simei"));
    if (name == QStringLiteral("金額合計")) return csvPlain(v("Uriage_Goukei1"));
    if (name == QStringLiteral("消費税合計")) return csvPlain(v("Uriage_Tax1"));
    if (rs.columnIndex(QStringLiteral("UMeisai_Renban")) < 0) return {};
    if (name == QStringLiteral("項目名")) return csvText(v("SBunrui_Name"));
    if (name == QStringLiteral("項目担当"))
        return csvText(v("LineSei")) + gap + csvText(v("LineMei"));
    if (name == QStringLiteral("項目担当指名有無")) return simeiWord(v("UMeisai_Simei"));
    if (name == QStringLiteral("数量")) return csvPlain(v("UMeisai_Kosuu"));
    if (name == QStringLiteral("単価")) return csvPlain(v("UMeisai_Kingaku"));
    if (name == QStringLiteral("金額"))
        return QString::number(integerOf(v("UMeisai_Kosuu")) * integerOf(v("UMeisai_Kingaku")));
    if (name == QStringLiteral("消費税"))
        return QString::number(integerOf(v("UMeisai_Kosuu")) * integerOf(v("UMeisai_Tax")));
    return {};
}

}  // namespace

CsvRows salesRows(Connection& db, const QStringList& names, const QDate& from, const QDate& to) {
    CsvRows rows;
    if (!from.isValid() || !to.isValid() || from > to) return rows;
    const bool lines = needsLineRows(names);
    QString sql = QStringLiteral(
        "SELECT U.Uriage_TenpoCD, U.Uriage_ID, U.Uriage_Date, U.Uriage_User, U.Uriage_Simei, "
        "U.Uriage_Goukei1, U.Uriage_Tax1, C.User_Name, MT.Tantou_Sei AS MainSei, MT.Tantou_Mei AS "
        "MainMei");
    if (lines)
        sql += QStringLiteral(
            ", M.UMeisai_Renban, M.UMeisai_Simei, M.UMeisai_Kosuu, M.UMeisai_Kingaku, "
            "M.UMeisai_Tax, S.SBunrui_Name, LT.Tantou_Sei AS LineSei, "
            "LT.Tantou_Mei AS LineMei");
    sql += QStringLiteral(
        " FROM TblUriage U "
        "INNER JOIN TblUser C ON C.User_TenpoCD = U.Uriage_TenpoCD AND C.User_ID = U.Uriage_User "
        "LEFT JOIN TblTantou MT ON MT.Tantou_TenpoCD = C.User_TenpoCD AND MT.Tantou_ID = "
        "C.User_Tantou ");
    if (lines)
        sql += QStringLiteral("INNER JOIN TblUriageMeisai M ON M.UMeisai_TenpoCD = "
                              "U.Uriage_TenpoCD AND M.UMeisai_ID = U.Uriage_ID "
                              "INNER JOIN TblSyoBunrui S ON S.SBunrui_DID = M.UMeisai_DID AND "
                              "S.SBunrui_TID = M.UMeisai_TID "
                              "AND S.SBunrui_SID = M.UMeisai_SID "
                              "INNER JOIN TblTantou LT ON LT.Tantou_TenpoCD = M.UMeisai_TenpoCD "
                              "AND LT.Tantou_ID = M.UMeisai_Tantou ");
    // Half-open: the first day from midnight up to the day after the last.
    sql += QStringLiteral("WHERE U.Uriage_Date >= ? AND U.Uriage_Date < ? AND U.Uriage_User <> 0 "
                          "ORDER BY U.Uriage_ID, U.Uriage_TenpoCD");
    if (lines) sql += QStringLiteral(", M.UMeisai_Renban");
    const Recordset rs = db.query(sql, {from, to.addDays(1)});
    rows.reserve(rs.recordCount());
    for (int r = 0; r < rs.recordCount(); ++r) {
        QStringList fields;
        fields.reserve(names.size());
        for (const QString& n : names) fields << salesField(n, rs, r);
        rows << fields;
    }
    return rows;
}

// ---- column choice ----

QStringList uriageCsvNames(Connection& db, int id) {
    const Recordset rs = db.query(
        QStringLiteral(
            "SELECT UriageCsv_Name FROM TblUriageCsv WHERE UriageCsv_ID = ? ORDER BY UriageCsv_No"),
        {id});
    QStringList names;
    for (int r = 0; r < rs.recordCount(); ++r) names << gfunNullToEmpty(rs.value(r, 0));
    return names;
}

void storeUriageCsvChoice(Connection& db, const QStringList& names) {
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM TblUriageCsv WHERE UriageCsv_ID = 2"));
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

[[noreturn]] void fileFailure(const QString& path, QFileDevice::FileError error) {
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir()) throw vbFailure(76);
    if (error == QFileDevice::ResourceError) throw vbFailure(61);
    if (error == QFileDevice::PermissionsError || !folder.isWritable() ||
        (QFileInfo::exists(path) && !QFileInfo(path).isWritable()))
        throw vbFailure(70);
    throw vbFailure(75);
}

}  // namespace

void writeCsvFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) fileFailure(path, f.error());
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        const QFileDevice::FileError error = f.error();
        f.close();
        fileFailure(path, error);
    }
    f.close();
    if (f.error() != QFileDevice::NoError) fileFailure(path, f.error());
}

void deleteCsvFile(const QString& path) {
    QFile f(path);
    if (f.remove() || !QFileInfo::exists(path)) return;
    fileFailure(path, f.error());
}
