#pragma once
// The customer search's work over its work tables: a pass's evaluation of the
// condition lines (WrkUserSurch, WrkUserCount), the shown result (WrkSurch) with its
// order, and the snapshots of the passes for undo (WrkUserCountBak). Every value is
// bound; the only SQL text chosen at run time is an order from a fixed list.
// No widget header.
#include "data/recordset.h"
#include "search/resultbuild.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class Connection;

// The visit-presence panel: 1 有 (visited between two days), 2 無 (no visit, by a
// month count: 1 間 the one month that ends n months ago, 2 以上 n months or more),
// 3 指定しない.
struct VisitPanel {
    int raiten = 3;
    QDate from, to;  // 有: days as the labels give them (blank ones have their defaults)
    int months = 1;
    int kan = 1;
};

// The window of a pass as the stored sale times compare ("YYYY-MM-DD HH:MM:SS").
struct SearchWindow {
    QString from, to;
};
SearchWindow searchWindow(const VisitPanel& panel, const QDate& today);

struct PassInput {
    QStringList lines;  // lines of earlier passes ("○") are not read
    VisitPanel panel;
    bool narrowing = false;  // the base set is the shown result, not the shop's customers
    std::array<QString, 3> freeNames;
    QDate today;
    // Whether the base set is read after the pass (a build of those not matching): a first
    // pass writes its base set (all the shop's customers) only then, or when its own count
    // needs it.
    bool baseReadAfter = true;
};
// Fills WrkUserCount with the members that meet every condition of the pass and
// leaves the base set (group 10000) in WrkUserSurch (a first pass: where it was written).
// Answers the shop the pass read
// (TblSystem's) and the base set's size: in a first pass all that shop's customers, as
// shopCustomerCount counts them at that moment.
struct PassBase {
    int shop = 0;
    qint64 members = 0;
};
PassBase evaluatePass(Connection& db, const PassInput& input);

// How an item's lines find their customers: ThroughSales reads every sale that can count
// beside the item's sales held in memory, ThroughLines looks up each line's sale, and
// EachBaseSale (a narrowing pass only) looks up the lines of each sale of the base set;
// Measured chooses by the numbers of lines, base members and their sales. Tests make each
// way run (a class with 無 always goes through its lines). Answers the way it replaces.
enum class ItemWay { Measured, ThroughSales, ThroughLines, EachBaseSale };
ItemWay setItemWay(ItemWay way);

// The result build: the matching members (matching) or the base set less them, only
// those that still have a customer row; with 有 the visit figures are the window's.
// False (and WrkSurch untouched) when there is nobody.
struct BuildInput {
    bool matching = true;
    bool visitedWindow = false;  // 有
    SearchWindow window;
    int shop = 0;
    QDate today;
    // WrkSurch holds the rows of an earlier build of the same figures (window, shop and
    // day), unchanged since, and the members now are among them (a narrowing pass): the
    // rows of the others are dropped and the rest ticked again, as a build would make them.
    bool keepShown = false;
};
bool buildResult(Connection& db, const BuildInput& input);
// Whether two builds give every member the same row: the same window, shop and day.
bool sameFigures(const BuildInput& a, const BuildInput& b);

// The orders of the result list, by the header buttons; the first of each pair is
// the first press.
struct ResultOrder {
    const char* button;
    const char* first;
    const char* second;
};
const std::array<ResultOrder, 12>& resultOrders();

// The shown result as the list reads it: WrkSurch's rows held by their rowids in an order
// of resultOrders() (ties by member number), with the sums of every row; the rows
// themselves are read for the window shown. WSurch_Sort is written by storeOrder only,
// for the readers of the table beyond the screen (the direct mail).
class ResultList {
public:
    // The order (any text but resultOrders()'s is refused) and the sums.
    void load(Connection& db, const QString& order);
    void clear();
    int count() const { return int(m_rows.size()); }
    // Kingaku, RaitenSuu and Point summed over every row, ticked or not.
    void readSums(Connection& db);
    const std::array<qint64, 3>& sums() const { return m_sums; }
    // The list's columns (WSurch_ID, Name, Tantou, OLD, TEL, Rireki, ID, FirstDate,
    // LastDate, Kingaku, RaitenSuu, Point, Check) of the rows at first .. first + n - 1 in
    // the order, one row per place (a row gone from the table reads as Nulls).
    Recordset rows(Connection& db, int first, int n) const;
    // Leaves out the rows gone from the table, the order kept.
    void dropGone(Connection& db);
    // WSurch_Sort numbered 1, 2, ... in the held order.
    void storeOrder(Connection& db) const;

private:
    bool loadByReading(Connection& db);
    bool sortByReading(Connection& db);

    std::vector<qint64> m_rows;
    std::array<qint64, 3> m_sums{};
    // The reading order's work, kept from load to load so that later passes reuse its memory.
    BuiltReadings m_readings;
};

// The result's snapshot per pass, for undo.
void savePassSnapshot(Connection& db, int pass);
// WrkUserCount back to the snapshot of a pass; the snapshots after it are dropped.
void restorePassSnapshot(Connection& db, int pass);
void clearSearchWork(Connection& db);

// The ticked customers of the shop the direct mail can reach: by post, and by e-mail
// (an address with "@" and "."); filter 1 or 2 keeps those whose wish is that value.
struct MailCounts {
    qint64 postal = 0, mail = 0;
};
MailCounts recipientCounts(Connection& db, int shop, int filter);

// The base and share: N / base as "0.0%", "0.0%" for a zero base.
QString shareText(qint64 count, qint64 base);
// All the shop's customers, as the first pass's base.
qint64 shopCustomerCount(Connection& db, int shop);
