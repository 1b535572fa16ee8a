#pragma once
// The CSV files of the master, customer and sales export: field forms, lines,
// the rows read for each file, the sales file's name, and writing the bytes.
// No widget header.
//
// Rows are handed over one at a time as they are read and written out in pieces, so
// an export holds one row and a buffer, whatever the size of the shop:
//
//   CsvFileWriter out(path, userHeader(gsFreeName));
//   userRows(db, [&](const QStringList& fields) { out.add(fields); });
//   out.finish();
//   if (out.rows() == 0) ...  // no file was made
//
// Every file: fields joined by "," and never quoted, a "," inside a text value
// written as "、", CP932, CR LF after every line including the last. A line break
// or another control character in a value is written as a blank, so one record is
// always one line; a character CP932 cannot hold is written as 〓 and counted.
#include "common/exportfile.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <array>
#include <functional>

class Connection;

using CsvRows = QVector<QStringList>;
// Takes the fields of one row, in the order the rows are read.
using CsvRowSink = std::function<void(const QStringList& fields)>;

// ---- Field forms ----
// A text value: Null as empty, every "," written as "、".
QString csvText(const QVariant& value);
// A plain value or number: Null as empty, no replacement, numbers in plain decimal.
QString csvPlain(const QVariant& value);
// A date as "YYYY/MM/DD" (a date, a date-time, or a stored date text); empty for Null or blank.
QString csvDate(const QVariant& value);

// ---- Lines and files ----
// One line: the fields joined by ",", in CP932, ending in CR LF. replaced, when
// given, is increased by the characters written as 〓.
QByteArray csvLine(const QStringList& fields, int* replaced = nullptr);
// The header line, then one line per row.
QByteArray csvFile(const QStringList& header, const CsvRows& rows, int* replaced = nullptr);

// ---- The catalogue files (first-level class 1, 2 or 3) ----
// "分類１.csv", "分類２.csv", "Nebiki.csv".
QString catalogueFileName(int cls);
QStringList catalogueHeader(int cls);
// The items of the class with their middle class; class 2 only the products whose
// supplier exists. Ordered by middle class and item number.
void catalogueRows(Connection& db, int cls, const CsvRowSink& row);

// ---- The customer file "User.csv" ----
// The 34 titles; the free-item titles get the same "," replacement as the values,
// so the header never shifts against the data.
QStringList userHeader(const std::array<QString, 3>& freeNames);
// Every customer of every shop (member number not 0), by shop and member number.
void userRows(Connection& db, const CsvRowSink& row);

// ---- The sales file ----
// "売上データ " + the first day + ("～" + the last day when they differ) + ".csv".
QString salesFileName(const QString& fromCaption, const QString& toCaption);
// Whether the chosen columns need one line per sale line rather than per sale.
bool needsLineRows(const QStringList& names);
// "来店日時": YYYY/MM/DD and, unless the time is midnight, a blank and H:MM:SS.
QString visitDateTime(const QVariant& value);
// The sales of customers from the first to the last day (both included), one row
// per sale or per sale line as the chosen columns need; the fields of the chosen
// names in order (an unknown name gives an empty field). A whole-bill discount line
// has no item: its item name is empty.
//
// Ten years of sales are sorted before the first row comes: steps, when given, hears how
// far that has come, on the thread that reads.
struct CsvReadSteps {
    // The sales of the period read for the sort so far, of all of them (of 0 while they are
    // counted); told every few hundred sales.
    std::function<void(qint64 done, qint64 total)> reading;
    // The rows to come, told once before the first.
    std::function<void(qint64 rows)> rowsKnown;
};
void salesRows(Connection& db, const QStringList& names, const QDate& from, const QDate& to,
               const CsvRowSink& row, const CsvReadSteps* steps = nullptr);
// Whether salesRows would give any row, asked before anything is written.
bool hasSalesRows(Connection& db, const QStringList& names, const QDate& from, const QDate& to);

// ---- The column choice of the sales file (TblUriageCsv) ----
// The names of set 1 (the catalogue) or 2 (the last choice) in order; Null as empty.
QStringList uriageCsvNames(Connection& db, int id);
// Replaces the last choice (set 2) in one transaction.
void storeUriageCsvChoice(Connection& db, const QStringList& names);

// ---- Files ----
// Writes a file line by line: the header, then each row added. The file is written
// under a temporary name beside its own and put in place whole by finish (common/
// exportfile.h): a failure or a kill at any step leaves the old file of the name or
// the whole new one, never a part. Without rows no file is made, and finish removes
// one of the name (the user agreed to its replacement). Failures throw Failure with
// the shop's numbers (57 I/O, 61 disk full, 75 access, 76 no folder).
class CsvFileWriter {
public:
    CsvFileWriter(const QString& path, const QStringList& header);
    CsvFileWriter(const CsvFileWriter&) = delete;
    CsvFileWriter& operator=(const CsvFileWriter&) = delete;

    void add(const QStringList& fields);
    // Writes what is still held and puts the file in place.
    void finish();
    qint64 rows() const { return m_rows; }
    // The characters written as 〓 so far, header included.
    int replaced() const { return m_replaced; }

private:
    void writeOut();
    QString m_path;
    QStringList m_header;
    ExportFile m_file;
    QByteArray m_pending;
    qint64 m_rows = 0;
    bool m_finished = false;
    int m_replaced = 0;
};

// The progress window's title while a CSV file of the settings is written.
inline const QString kCsvWorking = QStringLiteral("ＣＳＶファイルを作成しています．．．");

// The folder joined with a file name ("/" as the root stays one "/").
QString csvPath(const QString& folder, const QString& name);
