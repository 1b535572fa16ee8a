#pragma once
// 担当者別売上分析表: one staff member's settled sales of a range. The figures of
// services and products beside the shop's own, the rows of WrkResult1 item by item
// with a subtotal per middle class, and the visits of the member's own customers.
// No widget header.
#include "reports/analysis/chartmodel.h"
#include "reports/analysis/salesanalysis.h"

#include <QMap>

// One first-level class (services or products) of the member and of the shop.
struct StaffClassFigures {
    qint64 uriage = 0;  // the member's sales
    qint64 nebiki = 0;  // the discounts allocated to them, negative
    qint64 kyaku = 0;   // lines, and discount lines carrying a discount of the class
    qint64 point = 0;   // assessment points of the same lines
    qint64 zentai = 0;  // the shop's net sales of the class, whoever served
    qint64 net() const { return uriage + nebiki; }
    bool operator==(const StaffClassFigures&) const = default;
};

struct StaffFigures {
    StaffClassFigures g;  // services
    StaffClassFigures s;  // products
    qint64 net() const { return g.net() + s.net(); }
    qint64 whole() const { return g.zentai + s.zentai; }
    // What the detail's shares divide by: the member's own net total, or the shop's.
    double shareBase(bool shareOfAll) const { return double(shareOfAll ? whole() : net()); }
    bool operator==(const StaffFigures&) const = default;
};

// The figures of the member's lines under the options (the main staff's customers'
// visits, or the lines the member served, narrowed by their designation) and the
// shop's totals, which no option changes. Amounts with tax when taxIncluded.
StaffFigures staffFigures(Connection& db, int shop, int staff, const SalesPeriod& period,
                          const StaffOptions& options, bool taxIncluded);

// The summary block's texts by label name (lblFGUriage ... lblSumPoint). The shares
// always divide by the shop's totals; a total of 0 shows "0.0%".
QMap<QString, QString> staffSummaryTexts(const StaffFigures& f);

// Empties WrkResult1 and writes the member's items, each middle class closed by its
// subtotal row, their shares of shareBase (0 when it is 0). Lines of items gone from
// the catalogue, and the register's whole-bill discounts, have no row. False when no
// row was written.
bool fillStaffDetail(Connection& db, int shop, int staff, const SalesPeriod& period,
                     const StaffOptions& options, double shareBase, bool taxIncluded);

// The settled visits of the range whose customer has the member as main staff, and
// how many of those customers came for the first time in the range.
struct StaffVisits {
    qint64 newCustomers = 0;
    qint64 visits = 0;
    qint64 existing() const { return visits - newCustomers; }
    bool operator==(const StaffVisits&) const = default;
};
StaffVisits staffVisits(Connection& db, int shop, int staff, const SalesPeriod& period);

// The summary as a chart: services, products and the total, each its sales, discount
// and net in thousands of yen.
ChartModel staffChartModel(const StaffFigures& f, const QString& staffName);
