#pragma once
// The postal-code directory Zip.mdb as the customer screen and the address search
// read it: its own read-only connection, the lookup by the beginning of a code, the
// candidate text, the address of a row and how it fills the code and address boxes.
// No widget header.
#include <QString>
#include <QVector>

#include <memory>

class Connection;

// A row of tblZip: the code and the names of prefecture, city and town.
struct ZipRow {
    QString id;  // seven digits
    QString name1, name2, name3;
    bool operator==(const ZipRow&) const = default;
};

// The directory file of the data folder, opened read-only; null when it is missing
// or cannot be opened (the screens still open, and a lookup then says so).
std::unique_ptr<Connection> openZipDirectory(const QString& path);
// The stop message a lookup shows when the directory cannot be read.
QString zipDirectoryUnreadableText();

// The rows whose code begins with prefix, by code (rows of one code in stored
// order). Only one to seven ASCII digits are looked up; any other text finds
// nothing. A range over the code's index, so every prefix answers at once.
// Throws DbError when the directory cannot be read.
QVector<ZipRow> lookupZip(Connection& zip, const QString& prefix);

// "100-0001  東京都  千代田区  千代田": the code with its hyphen and the three names,
// two blanks apart.
QString zipCandidateText(const ZipRow& row);
// The address of a row: a ward of a city outside Tokyo ("区" at the end of the city
// outside "東京都") begins with the city, any other with the prefecture.
QString zipAddress(const ZipRow& row);

struct ZipFill {
    QString zip1, zip2, address1, address2;
    bool operator==(const ZipFill&) const = default;
};
// What a chosen row writes into the code and address boxes: the code's two parts,
// the address's longest beginning of at most 50 half-width units on line 1 and
// all the rest on line 2 (empty when the address fits).
ZipFill zipFill(const ZipRow& row);

// The code as it stands in the two boxes, each set left in its field (3 and 4
// characters): what Enter in the second box compares to tell a changed code.
QString zipEntryKey(const QString& zip1, const QString& zip2);

// The address search's steps, all by the directory's own values.
struct ZipPlace {
    QString name, kana;
    bool operator==(const ZipPlace&) const = default;
};
// The prefectures of region 1..8 in stored order.
QVector<ZipPlace> zipPrefectures(Connection& zip, int region);
// The distinct cities (name and reading) of the prefecture read prefKana, by reading.
QVector<ZipPlace> zipCities(Connection& zip, const QString& prefKana);
// The towns of the city found by the readings of prefecture and city, by the town's
// reading and then by code (the shipped directory has no town readings).
QVector<ZipRow> zipTowns(Connection& zip, const QString& prefKana, const QString& cityKana);
