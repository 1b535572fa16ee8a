#pragma once
// The sales list (売上一覧表) and the correction list (売上訂正一覧表) behind frmResult4:
// the work table WrkResult4 emptied and filled in one transaction, the list's order as its
// column buttons change it, and the texts of its grid. No widget header.
//
// The sales list holds every line of every settled sale of the range and one register
// subtotal per sale; customers, staff and items are joined outward, so a walk-in, a line
// whose item or staff is gone and the whole-bill discounts (which have no catalogue row)
// are all listed, with the missing names empty, and a sale's lines add up to its subtotal.
// The correction list holds every archived version of a sale taken in the range, with its
// lines and subtotal, and after them the sale as it stands now, once per sale.
#include "data/recordset.h"
#include "reports/analysis/resultorder.h"
#include "reports/analysis/salesanalysis.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

class Connection;

// Result4_UriageID of the rows of a sale's present state in the correction list.
inline constexpr qint32 kPresentState = 2147483647;
// Result4_Renban of a register subtotal row.
inline constexpr int kSubtotalRenban = 100;
inline const QString kReziSubtotal = QStringLiteral("レ　　　ジ　　　小　　　計");

// The figures of the sales list's range over the settled sales alone.
struct SalesListTotals {
    qint64 visits = 0;
    qint64 class1 = 0;  // 分類１売上合計
    qint64 class2 = 0;  // 分類２売上合計
    qint64 whole = 0;   // 売上合計
    // 値引合計: what the whole sale took beyond its two classes.
    qint64 discount() const { return whole - class1 - class2; }
};

// The sales list into WrkResult4; nothing when the range holds no settled sale of the shop
// (the work table is then empty).
std::optional<SalesListTotals> fillSalesList(Connection& db, int shop, const SalesPeriod& period,
                                             bool taxIncluded);
// The correction list into WrkResult4, selected by the time each version was archived;
// false when no version was archived in the range (the work table is then empty).
bool fillCorrectionList(Connection& db, int shop, const SalesPeriod& period, bool taxIncluded);

// The rows of WrkResult4 a list shows, all or its register subtotals only, in an order:
// held as their row numbers, so that a month of a busy salon opens and reorders at once;
// the screen reads the rows themselves a screenful at a time.
class SalesListRows {
public:
    // Reads the row numbers again; rows that tie on the order keep the order they were
    // written in.
    void open(Connection& db, bool corrections, bool subtotalsOnly, const SortTerms& order);
    void close() { m_ids.clear(); }
    int count() const { return int(m_ids.size()); }
    // The rows first .. first + n - 1 of the list (from 0; fewer at its end), in its order.
    Recordset page(Connection& db, int first, int n) const;

private:
    QVector<qint64> m_ids;
};

// The order of the list. The sales list's stored order is visit time, member number,
// sale number, row kind (lines before the subtotal) and line number; its column buttons
// change the first key or the direction of the row kind, or rank the rows by an amount.
// The correction list keeps sale number, version and line number.
class SalesListOrder {
public:
    explicit SalesListOrder(bool corrections = false);
    // After 表示, and when the subtotals alone are shown: the stored order, applied.
    void reset();
    // The subtotal view turned off: the stored order, unchanged, applied again.
    void applyStored() { m_applied = stored(); }
    // 来店日 / 来店時間: the visit time first, descending when it was ascending.
    void toggleDate();
    // 会員No / お客様名: the member number first, likewise.
    void toggleMember();
    // 担当者 / メニュー小項目: each subtotal before or after its lines.
    void toggleSubtotalPlace();
    // 数量 / 金額: descending by the column, ascending when it was already so. With the
    // subtotals alone by the column only, the stored order set back; with every row within
    // the first four keys of the stored order, which stays as it is.
    void toggleColumn(const QString& column, bool subtotalsOnly);

    SortTerms stored() const;
    SortTerms applied() const { return m_applied; }

private:
    bool m_corrections;
    SortTerm m_first;
    bool m_subtotalFirst = false;
    SortTerms m_applied;
};

// A row's date, "yyyy/m/d", and time, "hh:nn" or in the twelve-hour form "PM03:25".
QString listDateText(const QDateTime& at);
QString listTimeText(const QDateTime& at, bool twelveHour);
