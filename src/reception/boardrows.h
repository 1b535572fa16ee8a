#pragma once
// The reception board's rows as data: what each grid row shows of a visit of the
// work table, which visit stands on which grid row, and the column headers' orders.
// No widget header; the board screen paints these (frmUketuke).
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

#include <array>

class Recordset;

// One row of WrkUketuke as the board shows it.
struct BoardVisit {
    qint32 id = 0;
    QDateTime date;
    qint32 user = 0;
    QString name;
    QVariant kingaku;  // whole yen, or null
    QString rezi;
    bool rireki = false;
    bool karute = false;
    std::array<QString, 10> items;  // WUketuke_G1Name .. G10Name
    std::array<QString, 10> staff;  // WUketuke_G1Tantou .. G10Tantou
};
// The visit on row `row` of a snapshot of WrkUketuke (Nulls read as empty).
BoardVisit boardVisit(const Recordset& rs, int row);

enum class RowKind { Empty, First, Continuation };
enum class Marker { Hidden, White, Pink };

// Everything a grid row shows.
struct BoardRowTexts {
    RowKind kind = RowKind::Empty;
    QString id, raiten, no, name, rireki, syousai, rezi, reziTan, karute;
    std::array<QString, 5> koumoku, tantou;
    std::array<Marker, 5> markers{};
    bool customerBold = false;   // lblNo and lblName of a visit without customer
    bool karuteBold = false;     // "未"
    bool reziClickable = false;  // lblReziTobiClick: only with an amount
};

// The register cell: empty for no amount or 0, else " ¥" and "#,##0" with its sign.
QString boardAmountText(const QVariant& kingaku);
// The class tag box behind an item text: pink for a discount ("値..."), none when empty.
Marker itemMarker(const QString& item);
BoardRowTexts firstRowTexts(const BoardVisit& v);
BoardRowTexts continuationRowTexts(const BoardVisit& v);
// A visit with a sixth item takes a continuation row below its first.
bool hasContinuation(const BoardVisit& v);
// hasContinuation of every row of a snapshot of WrkUketuke, read from its sixth item
// alone: the layout needs every row's, the paint only the fifteen rows shown.
QVector<bool> boardContinuations(const Recordset& rs);

// Which visit stands on each of the 15 grid rows with the scroll bar at `value`
// (1 = the first visit on top): visit is a 0-based index, -1 on an empty row.
struct GridSlot {
    int visit = -1;
    RowKind kind = RowKind::Empty;
};
struct BoardLayout {
    std::array<GridSlot, 15> rows;
    int continuations = 0;  // Tobashi
};
BoardLayout boardLayout(const QVector<bool>& continues, int value);

// The column headers, left to right, and the order text each sorts by.
struct BoardHeader {
    const char* name;
    const char16_t* caption;
    const char16_t* tip;
    const char* first;
    const char* second;
};
extern const std::array<BoardHeader, 12> kBoardHeaders;
// The order after each build: the latest arrival first.
QString arrivalOrder();
// A header's click: its second order when its first is the current one, else its first.
QString nextOrder(const BoardHeader& header, const QString& current);

class Connection;
// Renumbers WUketuke_Sort in one transaction so that the board's order by the sort
// number descending is the order given (the first id gets the highest number).
void renumberBoard(Connection& db, const QVector<qint32>& idsInOrder);
