/*
 * Turns rows of the work table into the texts of a fifteen-row board and supplies the orders its
 * headers sort by. A row is read into a BoardVisit, from which the text functions fill a first row
 * with items 1 to 5 and, when there is a sixth, a continuation row with items 6 to 10. boardLayout
 * decides which visit lands on which row and needs only the flags from boardContinuations, not
 * whole visits. Sorting is separate: nextOrder picks an ORDER BY text, and renumberBoard writes a
 * finished order back as sort numbers.
 */
#include "reception/boardrows.h"

#include "common/vbformat.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"

#include <array>
#include <utility>

namespace {
// Null becomes empty text, which itemMarker and the continuation tests take as "no item".
QString text(const Recordset& rs, int row, const QString& column) {
    const QVariant v = rs.value(row, column);
    return v.isNull() ? QString() : v.toString();
}
}  // namespace

BoardVisit boardVisit(const Recordset& rs, int row) {
    BoardVisit v;
    v.id = rs.value(row, QStringLiteral("WUketuke_ID")).toInt();
    v.date = rs.value(row, QStringLiteral("WUketuke_Date")).toDateTime();
    v.user = rs.value(row, QStringLiteral("WUketuke_User")).toInt();
    v.name = text(rs, row, QStringLiteral("WUketuke_UserName"));
    // Kept as a QVariant so that Null survives until boardAmountText; a Null customer number above
    // has already become 0.
    v.kingaku = rs.value(row, QStringLiteral("WUketuke_Kingaku"));
    v.rezi = text(rs, row, QStringLiteral("WUketuke_Rezi"));
    v.rireki = rs.value(row, QStringLiteral("WUketuke_Rireki")).toBool();
    v.karute = rs.value(row, QStringLiteral("WUketuke_Karute")).toBool();
    // The line columns' names, made once: every paint and scroll reads every row.
    static const auto lineColumns = [] {
        std::array<std::pair<QString, QString>, 10> names;
        for (int k = 0; k < 10; ++k)
            names[k] = {QStringLiteral("WUketuke_G%1Name").arg(k + 1),
                        QStringLiteral("WUketuke_G%1Tantou").arg(k + 1)};
        return names;
    }();
    // Items count from 0 here but from 1 in the column names: k = 5 reads WUketuke_G6Name.
    for (int k = 0; k < 10; ++k) {
        v.items[k] = text(rs, row, lineColumns[k].first);
        v.staff[k] = text(rs, row, lineColumns[k].second);
    }
    return v;
}

// Null and 0 both give empty text, and firstRowTexts makes the cell clickable only when this text
// is not empty.
QString boardAmountText(const QVariant& kingaku) {
    if (kingaku.isNull() || kingaku.toLongLong() == 0) return {};
    return QLatin1Char(' ') + kYenMark + formatYen(kingaku.toLongLong());
}

// Discounts are known only by their first character, which boardLineText puts there as "値 引  ";
// changing that text would turn their markers white.
Marker itemMarker(const QString& item) {
    if (item.isEmpty()) return Marker::Hidden;
    return item.startsWith(QChar(u'値')) ? Marker::Pink : Marker::White;
}

// Only the sixth item is tested, so items must be filled without gaps: a seventh after an empty
// sixth would bring no second row.
bool hasContinuation(const BoardVisit& v) { return !v.items[5].isEmpty(); }

// Gives for each row what hasContinuation would, reading one column looked up once instead of
// building every visit. The two tests must stay alike.
QVector<bool> boardContinuations(const Recordset& rs) {
    QVector<bool> out(rs.recordCount());
    if (out.isEmpty()) return out;
    const QString sixth = QStringLiteral("WUketuke_G6Name");
    const int c = rs.columnIndex(sixth);
    if (c < 0) (void)rs.value(0, sixth);  // refused as boardVisit would refuse it
    for (int r = 0; r < out.size(); ++r) {
        const QVariant v = rs.value(r, c);
        out[r] = !v.isNull() && !v.toString().isEmpty();
    }
    return out;
}

namespace {
// Copies five items starting at from, which must be 0 or 5 to stay on a row boundary within the
// ten.
void fillItems(BoardRowTexts& t, const BoardVisit& v, int from) {
    for (int k = 0; k < 5; ++k) {
        t.koumoku[k] = v.items[from + k];
        t.tantou[k] = v.staff[from + k];
        t.markers[k] = itemMarker(t.koumoku[k]);
    }
}
}  // namespace

BoardRowTexts firstRowTexts(const BoardVisit& v) {
    BoardRowTexts t;
    t.kind = RowKind::First;
    t.id = QString::number(v.id);
    t.raiten = v.date.time().toString(QStringLiteral("H:mm"));
    t.no = QString::number(v.user);
    t.name = v.name;
    // Customer number 0 means no customer is set: the name is bold and the detail cell stays
    // empty.
    t.customerBold = v.user == 0;
    t.syousai = v.user == 0 ? QString() : QStringLiteral("表示");
    t.rireki = v.rireki ? QStringLiteral("表示") : QString();
    t.rezi = boardAmountText(v.kingaku);
    t.reziTan = v.rezi;
    t.reziClickable = !t.rezi.isEmpty();
    fillItems(t, v, 0);
    t.karute = v.karute ? QStringLiteral("済") : QStringLiteral("未");
    t.karuteBold = !v.karute;
    return t;
}

BoardRowTexts continuationRowTexts(const BoardVisit& v) {
    BoardRowTexts t;
    t.kind = RowKind::Continuation;
    t.id = QString::number(v.id);
    fillItems(t, v, 5);
    return t;
}

// value is the 1-based number of the visit on the top row. With continues {true, false} and value
// 1, rows 0 and 1 show visit 0, row 2 shows visit 1 and the rest keep their defaults. A value
// below 1 leaves the whole board empty, since visit then never advances.
BoardLayout boardLayout(const QVector<bool>& continues, int value) {
    BoardLayout out;
    int visit = value - 1;
    for (int n = 0; n < 15; ++n) {
        if (visit < 0 || visit >= continues.size()) continue;
        out.rows[n] = {visit, RowKind::First};
        // A visit on the last row shows its first five items only.
        if (continues[visit] && n < 14) {
            // Takes the next row for the same visit; the loop's own step then moves past it.
            ++n;
            out.rows[n] = {visit, RowKind::Continuation};
            ++out.continuations;
        }
        ++visit;
    }
    return out;
}

// Starts with a comma because it is joined to the preceding literal; it settles equal keys by
// latest arrival, then higher sale.
#define BOARD_TIE ",WUketuke_Date DESC,WUketuke_ID DESC"
#define ITEM_HEADER(k, caption)                                                                    \
    BoardHeader {                                                                                  \
        "cmdKoumoku" #k, caption, u"項目" #k "でソートします",                                     \
            "WUketuke_G" #k "Name DESC,WUketuke_G" #k "Tantou DESC" BOARD_TIE,                     \
            "WUketuke_G" #k "Name ASC,WUketuke_G" #k "Tantou ASC" BOARD_TIE                        \
    }

// The arrival header must stay at index 0, where arrivalOrder reads it. As True is -1, the
// descending first order of the last header lists visits without a finished carte first.
const std::array<BoardHeader, 12> kBoardHeaders{{
    {"cmdRaiten", u"来店時間", u"来店時間でソートします", "WUketuke_Date DESC,WUketuke_ID DESC",
     "WUketuke_Date ASC,WUketuke_ID DESC"},
    {"cmdNo", u"会員No", u"会員No.でソートします", "WUketuke_User ASC" BOARD_TIE,
     "WUketuke_User DESC" BOARD_TIE},
    {"cmdName", u"氏　名", u"氏名でソートします", "WUketuke_UserName ASC" BOARD_TIE,
     "WUketuke_UserName DESC" BOARD_TIE},
    // True is stored -1, so ascending lists the marked visits first.
    {"cmdRireki", u"履歴", u"履歴 有/無でソートします", "WUketuke_Rireki ASC" BOARD_TIE,
     "WUketuke_Rireki DESC" BOARD_TIE},
    {"cmdSyousai", u"詳細", u"詳細 有/無でソートします", "Wuketuke_Syousai ASC" BOARD_TIE,
     "Wuketuke_Syousai DESC" BOARD_TIE},
    {"cmdRezi", u"レ　ジ", u"レジ金額でソートします", "WUketuke_Kingaku DESC" BOARD_TIE,
     "WUketuke_Kingaku ASC" BOARD_TIE},
    ITEM_HEADER(1, u"項　目　1"),
    ITEM_HEADER(2, u"項　目　2"),
    ITEM_HEADER(3, u"項　目　3"),
    ITEM_HEADER(4, u"項　目　4"),
    ITEM_HEADER(5, u"項　目　5"),
    {"cmdKarute", u"ｶﾙﾃ", u"カルテ 未/済でソートします", "WUketuke_Karute DESC" BOARD_TIE,
     "WUketuke_Karute ASC" BOARD_TIE},
}};
#undef ITEM_HEADER
#undef BOARD_TIE

QString arrivalOrder() { return QString::fromLatin1(kBoardHeaders[0].first); }

// Compares whole texts, so any order other than the header's first, including another column's,
// leads to first; only first itself leads to second.
QString nextOrder(const BoardHeader& header, const QString& current) {
    const QString first = QString::fromLatin1(header.first);
    return current == first ? QString::fromLatin1(header.second) : first;
}

// Ids 7, 3, 9 get the numbers 3, 2, 1, so reading by descending WUketuke_Sort returns them in list
// order. The list should hold every row once: a row left out keeps its old number, and a repeated
// id ends with its lower one.
void renumberBoard(Connection& db, const QVector<qint32>& idsInOrder) {
    Transaction t(db);
    qint32 number = qint32(idsInOrder.size());
    for (qint32 id : idsInOrder)
        db.exec(QStringLiteral("UPDATE WrkUketuke SET WUketuke_Sort = ? WHERE WUketuke_ID = ?"),
                {number--, id});
    t.commit();
}
