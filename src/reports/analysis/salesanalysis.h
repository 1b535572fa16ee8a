#pragma once
// The sales summaries the owner reads at the end of a month: by item of a class
// into WrkResult1, by day, month, hour or weekday and by staff into WrkResult2.
// Each empties its work table, fills it in one transaction and answers what the
// screen shows beside the rows. Only settled sales of the shop count, whole days
// from the first to the last. No widget header.
#include <QDate>
#include <QString>

class Connection;

// A range of whole days; the start must not lie after the end.
struct SalesPeriod {
    QDate from;
    QDate to;
};

// The text the screens show when the start lies after the end.
inline const QString kPeriodError = QStringLiteral("日付設定エラーです");
// ... and when nothing was found.
inline const QString kNoData = QStringLiteral("データは存在しませんでした");

// The heading of a subtotal row and of the total row.
inline const QString kSubtotalHeading = QStringLiteral("小　　　　　計");
inline const QString kTotalHeading = QStringLiteral("合　　　　　計");

// ---- by item of a class -------------------------------------------------------------

struct CategoryTotals {
    bool found = false;  // false: no row was written
    qint64 grand = 0;    // the class's net sales: Σ amount + discount of the detail rows
    qint64 whole = 0;    // the whole sales of the range (with tax when taxIncluded)
    qint64 count = 0;    // Σ quantity of the detail rows
};
// mode 1 services, 2 products. The whole-bill discount lines of the class are discount
// rows of their own (sort 401 or 501), named from the catalogue or "値引".
CategoryTotals fillCategorySummary(Connection& db, int shop, int mode, const SalesPeriod& period,
                                   bool taxIncluded);

// ---- by period ----------------------------------------------------------------------

enum class PeriodMode { Day = 1, Month = 2, Hour = 3, Weekday = 4 };
// The title of a mode of the period and staff summary (5: by staff).
QString periodTitle(int mode);
// The heading of an hour: "9時台"; in the twelve-hour form 13 is "1時台", 0 and 12 "12時台".
QString hourHeading(int hour, bool twelveHour);
// The heading of a month: "令和8年12月".
QString monthHeading(const QDate& day);

// False (nothing written) when the range holds no settled sale.
bool fillPeriodSummary(Connection& db, int shop, PeriodMode mode, const SalesPeriod& period,
                       bool twelveHour);

// ---- by staff -----------------------------------------------------------------------

enum class Designation { All = 0, Designated = 1, Free = 2 };
struct StaffOptions {
    bool byMenuStaff = false;  // false: the customer's main staff
    Designation designation = Designation::All;
    bool shareOfAll = false;  // false: shares of the rows' own total
};
// False (nothing written) when no sale (main staff) or line (menu staff) counts.
bool fillStaffSummary(Connection& db, int shop, const SalesPeriod& period,
                      const StaffOptions& options);
// The notice after the summary by menu staff: its visits count each line.
inline const QString kGrossVisits = QStringLiteral("客数はのべ人数です。");

// ---- texts --------------------------------------------------------------------------

// "0.0%" of a fraction, half away from zero on its decimal value: 0.12345 → "12.3%".
QString shareText(double fraction);
// "#,#0" of an amount held as a double of whole yen.
QString amountText(double yen);
