#pragma once
// The year-on-year sales report (前年対比売上集計表): the sales of one to twelve whole
// months beside the same months a year earlier, month by month, in tenths of 万円 and
// without tax, grouped by a chain of keys (groupkeys.h). Every sale with a customer
// counts, whichever shop and whether settled or not; the records are those of one grouped
// statement over both years. Nothing is stored. No widget header.
#include "reports/ledger/groupkeys.h"

#include <QDate>
#include <QVariant>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <utility>

class Connection;

inline constexpr int kMonthColumns = 12;

// The period's months, from the first day of the first to that of the last; "" when it
// can be run, else the message.
QString checkMonthPeriod(const QDate& firstMonth, const QDate& lastMonth);
// The period a new report opens on, as the first days of its months: the twelve months
// ending with this month when today is its last day, else with the month before.
std::pair<QDate, QDate> yoyDefaultPeriod(const QDate& today);
// The twelve month columns: "2024/3" for each month of the period, "" past its end.
QStringList monthColumns(const QDate& firstMonth, const QDate& lastMonth);

// One row of a group: the inner key's value(s) and each month's amounts, in tenths of
// 万円 (123,450 yen is 123, shown 12.3).
struct YoyRow {
    int id1 = 0, id2 = 0, id3 = 0;
    QString name;
    std::array<qint64, kMonthColumns> mae{};  // a year earlier
    std::array<qint64, kMonthColumns> now{};
    bool operator==(const YoyRow&) const = default;
};

// One group: its caption (the outer values' texts joined by " > ", "" for a chain of
// one key), the outer values, and the rows of the inner key with the total row last.
struct YoyGroup {
    QString name;
    QVector<qint64> keys;
    QVector<YoyRow> rows;
};

struct YoyResult {
    QStringList months;  // the twelve month columns
    QString innerKey;    // the last name of the chain
    QVector<YoyGroup> groups;
    bool cancelled = false;  // the groups then are a part that nothing shows
};

// Told the number of records before the first (done 0) and after each one; answering
// false stops the reading there.
using YoyProgress = std::function<bool(int done, int total)>;

// Told while the sales are read, in the calling thread, at the start, after each month
// read and every few hundredths of a second between: the months read of all (both years).
// Answering false stops the reading; the result is then cancelled with no group.
using YoyReading = std::function<bool(int monthsRead, int months)>;

// The report of a chain over a checked period. Outside a write the months are read by
// helper threads on connections of their own, the calling thread only telling `reading`.
YoyResult yearOnYear(Connection& db, const QString& chain, const QDate& firstMonth,
                     const QDate& lastMonth, const YoyProgress& progress = {},
                     const YoyReading& reading = {});

// Tests hold the reading at a month: called in the thread that reads it, before it is
// read (months numbered as `reading` counts them). Answers the one it replaces.
std::function<void(int)> setYoyPartSeam(std::function<void(int month)> seam);
// Whether the months are read by the grouped statement over the sales and their customers
// (on), as the report falls back to for values other than whole numbers, rather than each
// customer's values read once and the lines summed by them (off). Answers the one it replaces.
bool setYoyGroupedReading(bool on);

// How many age rows the report lists (the bands and 指定なし) for the greatest stored age.
int ageRowCount(const QVariant& greatestAge);

// 万円 in tenths, from whole yen: the first dropped digit decides, a half away from zero.
qint64 manTenths(qint64 yen);
// "#,##0.#" of tenths of 万円: 120 → "12", 12345 → "1,234.5", -5 → "-0.5".
QString manText(qint64 tenths);
// The 前年比 cell: now / a year earlier as a percentage to one decimal; "0.0%" for none
// a year earlier.
QString yoyRatioText(qint64 now, qint64 mae);

// The row's title as the total row shows it.
inline const QString kYoyTotal = QStringLiteral("合　　　　　計");
inline const QString kYoyNoChain = QStringLiteral("条件を指定してください。");
inline const QString kYoyNoData = QStringLiteral("データは存在しませんでした");
inline const QString kYoyCancelled = QStringLiteral("集計を中止しました。");

// The pages of a group's printout, eight rows to a page from the first: the scroll
// value of each (the number of the page's bottom row), ending with the page that holds
// the last row.
QVector<int> yoyPrintPages(int rowCount);
// The scroll maximum of a group: 8 for up to eight rows, else whole pages of eight.
int yoyScrollMaximum(int rowCount);
