#pragma once
// The sales list (売上一覧表) and the correction list (売上訂正一覧表) behind frmResult4:
// their rows, the list's order as its column buttons change it, and the texts of its grid.
// No widget header.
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
#include <QHash>
#include <QString>
#include <QVector>

#include <limits>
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
    qint64 rows = 0;    // the list's rows: the sales and their lines
    // 値引合計: what the whole sale took beyond its two classes.
    qint64 discount() const { return whole - class1 - class2; }
    bool operator==(const SalesListTotals&) const = default;
};

// The correction list into WrkResult4, selected by the time each version was archived;
// false when no version was archived in the range (the work table is then empty).
bool fillCorrectionList(Connection& db, int shop, const SalesPeriod& period, bool taxIncluded);

// The rows of a list held in memory, as the grid shows them: all or the register subtotals
// only, in an order. The sales list is read straight from the sales (a month of a busy salon
// is a hundred thousand rows, which writing a work table and reading it back would make the
// user wait for); the correction list, a few rows, through WrkResult4. Either way the rows
// and their values are the work table's, row for row.
class SalesListRows {
public:
    // The sales list of the range: nothing when it holds no settled sale of the shop, and
    // the list is then empty. Its totals, its number of rows and its first screenful are read
    // at once, in the stored order; the rest by readWhole().
    std::optional<SalesListTotals> readSales(Connection& db, int shop, const SalesPeriod& period,
                                             bool taxIncluded);
    // Every row of the sales list read (the whole of it read again, in one transaction);
    // false when what was shown of it has changed since: its totals, its number of rows or
    // its first screenful. Then the list is the new one, to be shown from its first row.
    bool readWhole(Connection& db);
    bool isWhole() const { return m_whole; }
    // The list's totals as last read.
    std::optional<SalesListTotals> totals() const { return m_totals; }
    // The correction list of the range, filled into WrkResult4 and read back; false when
    // no version was archived in the range.
    bool readCorrections(Connection& db, int shop, const SalesPeriod& period, bool taxIncluded);
    // The rows of the view: all or the subtotals alone, in an order; rows that tie on the
    // order keep the order they were written in. Only on a whole list.
    void arrange(bool subtotalsOnly, const SortTerms& order);
    void close();
    // The rows of the view; before the whole sales list is read, the number it will have.
    int count() const { return m_whole ? int(m_view.size()) : int(m_totals->rows); }
    // The rows first .. first + n - 1 of the view (from 0; fewer at its end), with the work
    // table's columns; before the whole sales list is read, only from its first screenful.
    Recordset page(int first, int n) const;
    // How many sales the first reading takes: each has a row at least, so they fill a
    // screenful.
    static constexpr int kFirstSales = 23;

private:
    // A Null number, which orders first as Null does.
    static constexpr qint64 kNull = std::numeric_limits<qint64>::min();
    // What the rows of a sale (or of a version) share.
    struct Head {
        QString date;  // as stored
        qint64 user = kNull;
        qint32 name = -1;  // in m_names, -1 for Null
    };
    struct Row {
        qint64 sort = kNull, uriageId = kNull, renban = kNull, suu = kNull, kingaku = kNull;
        qint32 head = 0;
        qint32 tantou = -1, koumoku = -1;  // in m_names, -1 for Null
    };
    void clear();
    // The sales list, or its first sales alone (0: all of them).
    std::optional<SalesListTotals> readSaleRows(Connection& db, int shop, const SalesPeriod& period,
                                                bool taxIncluded, int firstSales);
    void readCorrectionRows(Connection& db, int shop, const SalesPeriod& period, bool taxIncluded);
    qint32 nameOf(const QVariant& v);
    QVector<Recordset::Row> firstRows() const;
    bool m_corrections = false;
    bool m_whole = true;
    struct Request {
        int shop = 0;
        SalesPeriod period;
        bool taxIncluded = false;
    } m_request;
    std::optional<SalesListTotals> m_totals;
    QVector<Head> m_heads;
    QVector<QString> m_names;
    QHash<QString, qint32> m_nameIndex;
    QVector<Row> m_rows;  // as written
    QVector<qint32> m_view;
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
