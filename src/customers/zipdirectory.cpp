/*
 * Reads the postal-code directory through a connection the caller holds, and turns its rows into
 * list texts and box contents. lookupZip goes from the beginning of a code to rows. The address
 * search narrows instead: zipPrefectures takes a region, zipCities a prefecture's reading,
 * zipTowns both readings, each using values the step before returned. Either way ends in a ZipRow,
 * which zipFill splits over the code and address boxes.
 */
#include "customers/zipdirectory.h"

#include "common/helpers.h"
#include "data/connection.h"
#include "data/recordset.h"

namespace {

// Empty text fails too, so lookupZip never ranges over the whole table; full-width digits are
// refused.
bool asciiDigits(const QString& text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return !text.isEmpty();
}

// Reads by position: the SELECT must give the code, then the three names, in that order.
QVector<ZipRow> zipRows(const Recordset& rs) {
    QVector<ZipRow> out;
    out.reserve(rs.recordCount());
    for (int r = 0; r < rs.recordCount(); ++r)
        out.append({gfunNullToEmpty(rs.value(r, 0)), gfunNullToEmpty(rs.value(r, 1)),
                    gfunNullToEmpty(rs.value(r, 2)), gfunNullToEmpty(rs.value(r, 3))});
    return out;
}

QVector<ZipPlace> places(const Recordset& rs) {
    QVector<ZipPlace> out;
    for (int r = 0; r < rs.recordCount(); ++r)
        out.append({gfunNullToEmpty(rs.value(r, 0)), gfunNullToEmpty(rs.value(r, 1))});
    return out;
}

}  // namespace

std::unique_ptr<Connection> openZipDirectory(const QString& path) {
    try {
        return std::make_unique<Connection>(path, Connection::Mode::ReadOnly);
    } catch (const DbError&) {
        return nullptr;
    }
}

QString zipDirectoryUnreadableText() { return QStringLiteral("郵便番号辞書を開けません。"); }

QVector<ZipRow> lookupZip(Connection& zip, const QString& prefix) {
    if (prefix.size() > 7 || !asciiDigits(prefix)) return {};
    // ':' follows '9': every code that begins with the digits lies in [prefix, prefix:).
    return zipRows(zip.query(QStringLiteral("SELECT Zip_ID, Zip_Name1, Zip_Name2, Zip_Name3 "
                                            "FROM tblZip WHERE Zip_ID >= ? AND Zip_ID < ? "
                                            "ORDER BY Zip_ID, rowid"),
                             {prefix, prefix + QLatin1Char(':')}));
}

QString zipCandidateText(const ZipRow& row) {
    const QString gap = QStringLiteral("  ");
    return row.id.left(3) + QLatin1Char('-') + row.id.mid(3, 4) + gap + row.name1 + gap +
           row.name2 + gap + row.name3;
}

QString zipAddress(const ZipRow& row) {
    // 北海道, 札幌市中央区, 大通西 gives 札幌市中央区大通西; 東京都, 千代田区, 千代田 keeps its prefecture.
    if (row.name2.endsWith(u'区') && row.name1 != QStringLiteral("東京都"))
        return row.name2 + row.name3;
    return row.name1 + row.name2 + row.name3;
}

ZipFill zipFill(const ZipRow& row) {
    const QString a = zipAddress(row);
    const QString line1 = gfunCutByteLen(a, 50);
    return {row.id.left(3), row.id.mid(3, 4), line1, a.mid(line1.size())};
}

QString zipEntryKey(const QString& zip1, const QString& zip2) {
    // The padding keeps the boxes apart: "12" with "3" and "1" with "23" would otherwise both read
    // "123".
    return zip1.leftJustified(3, QLatin1Char(' '), true) +
           zip2.leftJustified(4, QLatin1Char(' '), true);
}

QVector<ZipPlace> zipPrefectures(Connection& zip, int region) {
    // Stored order is ascending prefecture number, as writeZipDirectory inserts them.
    return places(zip.query(
        QStringLiteral(
            "SELECT Zip_Name1, Zip_Kana1 FROM tblArea WHERE Zip_Chihou = ? ORDER BY rowid"),
        {region}));
}

QVector<ZipPlace> zipCities(Connection& zip, const QString& prefKana) {
    return places(zip.query(QStringLiteral("SELECT DISTINCT Zip_Name2, Zip_Kana2 FROM tblZip "
                                           "WHERE Zip_Kana1 = ? ORDER BY Zip_Kana2, Zip_Name2"),
                            {prefKana}));
}

QVector<ZipRow> zipTowns(Connection& zip, const QString& prefKana, const QString& cityKana) {
    return zipRows(zip.query(QStringLiteral("SELECT Zip_ID, Zip_Name1, Zip_Name2, Zip_Name3 "
                                            "FROM tblZip WHERE Zip_Kana1 = ? AND Zip_Kana2 = ? "
                                            "ORDER BY Zip_Kana3, Zip_ID, rowid"),
                             {prefKana, cityKana}));
}
