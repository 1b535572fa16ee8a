/*
 * Moves the items of one middle-class tab between the database and a buffer of editable texts.
 * loadTab() reads the stored items into m_items and spreads them over rows 1..99 by their stored
 * order; once the texts have been edited, check() looks for the first failure and write() turns
 * the rows into updates, deletes and inserts. loadTabs() has to run before loadTab(), because the
 * item queries use the tab's tid, and loadSettings() before the tax and point texts mean anything.
 * m_items has one moving cursor, so reading a column from it depends on the last positioning.
 */
#include "catalogue/itemtab.h"

#include "common/money.h"
#include "common/helpers.h"
#include "common/lengthmessage.h"
#include "common/slots.h"
#include "common/vbformat.h"
#include "data/connection.h"
#include "data/transaction.h"
#include "settings/systemrecord.h"

#include <cmath>
#include <utility>

namespace {
const QString kAmountRange = QStringLiteral("-99999999～999999999以内で入力してください。");
const QString kPointRange = QStringLiteral("-99999～999999以内で入力してください。");
const QString kLengthTitle = QStringLiteral("文字数エラー");
const QString kValueTitle = QStringLiteral("入力値エラー");
}  // namespace

// "1,234.5" gives 1234 and "1,235.5" gives 1236, as halves go to the even neighbour. An unreadable
// text becomes 0 without a message, so check() has to run before the result is stored.
qint64 storedNumber(const QString& text) {
    const auto n = parseNumber(text);
    return n ? roundHalfEven(*n) : 0;
}

// std::round takes halves away from zero: "2.5" gives 3 and "-2.5" gives -3, where storedNumber()
// gives 2 and -2.
qint64 wholeHalfAway(const QString& text) {
    const auto n = parseNumber(text);
    return n ? qint64(std::round(*n)) : 0;
}

ItemTabModel::ItemTabModel(Connection& db, qint16 shop, qint16 did, const QString& itemWord)
    : m_db(db), m_shop(shop), m_did(did), m_itemWord(itemWord) {}

// Tabs are indexed by TBunrui_Sort, while the tid kept beside the caption is what the item queries
// use; the two may differ. If two rows share a sort value, the one with the higher TID is read
// later and replaces the other. A NULL sort counts as 0 and gets no tab.
void ItemTabModel::loadTabs() {
    m_tabs = {};
    const Recordset rs = m_db.query(
        QStringLiteral("SELECT * FROM TblTyuBunrui WHERE TBunrui_DID = ? ORDER BY TBunrui_TID"),
        {m_did});
    for (int i = 0; i < rs.recordCount(); ++i) {
        const QVariant sort = rs.value(i, QStringLiteral("TBunrui_Sort"));
        const int t = sort.isNull() ? 0 : sort.toInt();
        // The names screen never writes a tab outside 1..20; such a row has no tab.
        if (t < 1 || t > kTabs) continue;
        m_tabs[t].active = true;
        m_tabs[t].caption = gfunNullToEmpty(rs.value(i, QStringLiteral("TBunrui_Name")));
        m_tabs[t].tid = qint16(rs.value(i, QStringLiteral("TBunrui_TID")).toInt());
    }
}

// Without a row in TblSystem the members keep the values they had, which on a first load are the
// zero defaults.
void ItemTabModel::loadSettings() {
    const Recordset rs = m_db.query(QStringLiteral(
        "SELECT System_Tax, System_PointKansan, System_NebikiKeta, System_NebikiSyori "
        "FROM TblSystem ORDER BY System_ID LIMIT 1"));
    if (rs.eof()) return;
    taxAuto = gfunGetTaxK(m_db, m_did);
    taxRate = taxRateHundredths(rs[QStringLiteral("System_Tax")]);
    // No conversion stored: no points.
    pointKansan = gfunNullToZero(rs[QStringLiteral("System_PointKansan")]).toLongLong();
    hasuuKeta = hasuuKetaCode(rs[QStringLiteral("System_NebikiKeta")]);
    hasuuSyori = qint16(gfunNullToZero(rs[QStringLiteral("System_NebikiSyori")]).toInt());
}

void ItemTabModel::storeTaxSwitch() { gprcSetTaxK(m_db, m_did, taxAuto); }

QString ItemTabModel::taxText(qint64 price) const {
    return formatYen(itemTax(price, taxRate, hasuuKeta, hasuuSyori));
}

QString ItemTabModel::pointsText(qint64 price) const {
    return formatYen(itemPoints(price, pointKansan));
}

// Field numbers from kBaseFields on give an empty text here; an editor with extra fields overrides
// this and setText() together. Row 0 exists in the array but load, check and save all start at 1.
QString ItemTabModel::text(int r, int field) const {
    const typBunruiRow& x = m_rows.at(r);
    switch (field) {
    case FName: return x.Name;
    case FKingaku: return x.Kingaku;
    case FTax: return x.Tax;
    case FPoint: return x.Point;
    case FSatei: return x.Satei;
    default: return {};
    }
}

void ItemTabModel::setText(int r, int field, const QString& text) {
    typBunruiRow& x = m_rows.at(r);
    switch (field) {
    case FName: x.Name = text; break;
    case FKingaku: x.Kingaku = text; break;
    case FTax: x.Tax = text; break;
    case FPoint: x.Point = text; break;
    case FSatei: x.Satei = text; break;
    default: break;
    }
}

// The SID travels with the texts. After swapping rows 3 and 5, write() updates the same two items
// with their orders exchanged, so sales lines that refer to their numbers still fit.
void ItemTabModel::swapRows(int a, int b) { std::swap(m_rows.at(a), m_rows.at(b)); }

void ItemTabModel::clearBuffer() { m_rows = {}; }

void ItemTabModel::readItems() {
    m_items = m_db.query(QStringLiteral("SELECT * FROM TblSyoBunrui WHERE SBunrui_DID = ? AND "
                                        "SBunrui_TID = ? ORDER BY SBunrui_SID"),
                         {m_did, currentTid()});
}

// m_tab must be set before readItems(), which takes the tid from it. clearBuffer() is virtual, so
// an editor's extra fields can be emptied along with the base rows before the new items arrive.
void ItemTabModel::loadTab(int index) {
    clearBuffer();
    m_tab = index;
    readItems();
    // The cursor is put on item i first, because both the number lambda and the fillRow() hook
    // read the current record. Amounts are formatted as shown in the boxes, so a stored NULL or 0
    // becomes a text and not an empty box.
    const auto place = [this](int i, int r) {
        m_items.setPosition(i);
        typBunruiRow& x = m_rows[r];
        const auto number = [this](const char* column) {
            return formatYen(gfunNullToZero(m_items[QLatin1String(column)]).toLongLong());
        };
        x.SID = qint16(m_items[QStringLiteral("SBunrui_SID")].toInt());
        x.Name = gfunNullToEmpty(m_items[QStringLiteral("SBunrui_Name")]);
        x.Kingaku = number("SBunrui_Kingaku");
        x.Tax = number("SBunrui_Tax");
        x.Point = number("SBunrui_Point");
        x.Satei = number("SBunrui_Satei");
        fillRow(r, m_items);
    };
    // The editors never store an order outside 1..99 or twice; an item that has one
    // still gets a row.
    QVector<int> orders;
    for (int i = 0; i < m_items.recordCount(); ++i) {
        const QVariant sort = m_items.value(i, QStringLiteral("SBunrui_Sort"));
        orders << (sort.isNull() ? 0 : sort.toInt());
    }
    // The answer holds one row number per item, in the order of m_items; 0 means the item got no
    // row and stays out of the buffer.
    const QVector<int> rows = placeInSlots(orders, kRows);
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i] != 0) place(i, rows[i]);
    m_items.moveFirst();
    afterLoad();
}

// Sales lines and sales correction lines are added together, and reservations are counted only
// when that sum is 0. An item with both therefore answers Sales.
ItemTabModel::Usage ItemTabModel::usage(qint16 sid) const {
    // Item numbers are reused: a line of any shop, archived ones included, would
    // name another item once this one is gone.
    const Params key{m_did, currentTid(), sid};
    const qint64 sales =
        m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM TblUriageMeisai "
                                   "WHERE UMeisai_DID = ? AND UMeisai_TID = ? AND UMeisai_SID = ?"),
                    key)
            .toLongLong() +
        m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM TblUriageTeiseiMeisai "
                                   "WHERE TMeisai_DID = ? AND TMeisai_TID = ? AND TMeisai_SID = ?"),
                    key)
            .toLongLong();
    if (sales > 0) return Usage::Sales;
    const qint64 reservations =
        m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM TblYoyakuMeisai "
                                   "WHERE YMeisai_DID = ? AND YMeisai_TID = ? AND YMeisai_SID = ?"),
                    key)
            .toLongLong();
    return reservations > 0 ? Usage::Reservations : Usage::None;
}

QString ItemTabModel::nameTooLongFirstLine(SaveAction) const {
    return m_itemWord + QStringLiteral("の入力文字が長すぎます。");
}

QString ItemTabModel::nameRequiredText() const {
    return m_itemWord + QStringLiteral("は必須です。");
}

std::optional<ItemCheckFailure> ItemTabModel::checkExtra(int) const { return std::nullopt; }

// A "0" counts as text. A row whose name was emptied but whose price still shows "0" fails the
// required-name check, so removing an item means emptying all five boxes.
bool ItemTabModel::anyText(const typBunruiRow& x) {
    return !x.Kingaku.isEmpty() || !x.Tax.isEmpty() || !x.Point.isEmpty() || !x.Satei.isEmpty();
}

// Rows are checked from the top and the fields of a row in a fixed order, so the user is led to
// the topmost problem first. The required name comes last: a nameless row with a price of
// 1000000000 reports the price range before the missing name.
std::optional<ItemCheckFailure> ItemTabModel::check(SaveAction action) const {
    // An empty text passes every range, and storedNumber() later saves it as 0.
    const auto fails = [](const QString& text, double lo, double hi) {
        return !text.isEmpty() && !gfunCheckNumRange(text, lo, hi);
    };
    for (int r = 1; r <= kRows; ++r) {
        const typBunruiRow& x = m_rows[r];
        if (!gfunCheckByteLen(x.Name, 0, 50))
            return ItemCheckFailure{r, FName,
                                    nameTooLongFirstLine(action) + QStringLiteral("\r\n") +
                                        lengthLimitLine(50),
                                    kLengthTitle};
        if (fails(x.Kingaku, kAmountMin, kAmountMax))
            return ItemCheckFailure{r, FKingaku,
                                    QStringLiteral("金額が正しくありません。\r\n") + kAmountRange,
                                    kValueTitle};
        if (fails(x.Tax, kAmountMin, kAmountMax))
            return ItemCheckFailure{r, FTax,
                                    QStringLiteral("消費税が正しくありません。\r\n") + kAmountRange,
                                    kValueTitle};
        if (fails(x.Point, kPointMin, kPointMax))
            return ItemCheckFailure{
                r, FPoint, QStringLiteral("ポイントが正しくありません。\r\n") + kPointRange,
                kValueTitle};
        if (fails(x.Satei, kPointMin, kPointMax))
            return ItemCheckFailure{r, FSatei,
                                    QStringLiteral("査定が正しくありません。\r\n") + kPointRange,
                                    kValueTitle};
        if (auto extra = checkExtra(r)) return extra;
        if (x.Name.isEmpty() && anyText(x))
            return ItemCheckFailure{r, FName, nameRequiredText(), kValueTitle};
    }
    return std::nullopt;
}

// Gives the lowest number from 1 to 99 that m_items does not hold, or 0 when all are taken: with
// 1, 2 and 4 stored it answers 3. The cursor goes back to the first record before each search, and
// is left moved afterwards.
qint16 ItemTabModel::freeNumber() {
    for (qint16 n = 1; n <= kRows; ++n) {
        m_items.moveFirst();
        if (!m_items.findEqual(QStringLiteral("SBunrui_SID"), n)) return n;
    }
    return 0;
}

// Expects check() to have passed, as nothing is validated here. The numbers given to new items are
// not put into the rows by this function, so loadTab() should follow before the same buffer is
// written again; a row still at SID 0 would be inserted a second time.
QStringList ItemTabModel::write() {
    Transaction t(m_db);
    // The items as stored now: an earlier save that was rolled back (here or in the
    // caller's transaction) may have left items in the snapshot that are not there.
    readItems();
    beforeWrite();
    QStringList kept;
    const qint16 tid = currentTid();
    for (int j = 1; j <= kRows; ++j) {
        const typBunruiRow& x = m_rows[j];
        bool stored = false;
        // The SID is looked up again because the item may have been deleted since the tab was
        // loaded. The search also leaves the cursor on the item, which the kept-row line below
        // relies on.
        if (x.SID != 0) {
            m_items.moveFirst();
            stored = m_items.findEqual(QStringLiteral("SBunrui_SID"), x.SID);
        }
        if (stored) {
            const Params key{m_did, tid, x.SID};
            // The name decides the fate of a stored item: with a name it is updated, without one
            // it is deleted if unused and otherwise kept.
            if (!x.Name.isEmpty()) {
                m_db.exec(
                    QStringLiteral(
                        "UPDATE TblSyoBunrui SET SBunrui_Name = ?, SBunrui_Kingaku = ?, "
                        "SBunrui_Tax = ?, SBunrui_Point = ?, SBunrui_Satei = ?, SBunrui_Sort = ? "
                        "WHERE SBunrui_DID = ? AND SBunrui_TID = ? AND SBunrui_SID = ?"),
                    Params{x.Name, storedNumber(x.Kingaku), storedNumber(x.Tax),
                           storedNumber(x.Point), storedNumber(x.Satei), j} +
                        key);
                afterUpdate(j, x.SID);
            } else if (usage(x.SID) == Usage::None) {
                beforeDelete(x.SID);
                m_db.exec(
                    QStringLiteral("DELETE FROM TblSyoBunrui "
                                   "WHERE SBunrui_DID = ? AND SBunrui_TID = ? AND SBunrui_SID = ?"),
                    key);
            } else {
                // The buffer's name is empty at this point, so the line takes the stored one.
                kept << QString::number(j) + QStringLiteral("   ") +
                            gfunNullToEmpty(m_items[QStringLiteral("SBunrui_Name")]);
                // Name and amounts stay as stored, but the order still follows the row. Otherwise
                // a kept item swapped from row 3 to row 5 would hold order 3 alongside the item
                // now on row 3.
                m_db.exec(
                    QStringLiteral("UPDATE TblSyoBunrui SET SBunrui_Sort = ? "
                                   "WHERE SBunrui_DID = ? AND SBunrui_TID = ? AND SBunrui_SID = ?"),
                    Params{j} + key);
            }
            continue;
        }
        // A row without a stored item (or whose item has gone meanwhile) with a name is new.
        if (x.Name.isEmpty()) continue;
        const qint16 n = freeNumber();
        // Throwing here leaves before commit(), so the changes of the earlier rows are not
        // committed either.
        if (n == 0) throw Failure(0, QStringLiteral("空いている項目番号がありません。"));
        m_db.exec(
            QStringLiteral(
                "INSERT INTO TblSyoBunrui (SBunrui_DID, SBunrui_TID, SBunrui_SID, SBunrui_Name, "
                "SBunrui_Kingaku, SBunrui_Tax, SBunrui_Siiresaki, SBunrui_Point, SBunrui_Satei, "
                "SBunrui_Sort) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {m_did, tid, n, x.Name, storedNumber(x.Kingaku), storedNumber(x.Tax), newSiiresaki(j),
             storedNumber(x.Point), storedNumber(x.Satei), j});
        // freeNumber() searches m_items, so the new item must be in it before the next new row.
        // With 1 and 2 stored, two new rows get 3 and 4; without this read both would get 3.
        readItems();
        afterInsert(j, n);
    }
    t.commit();
    return kept;
}

QString ItemTabModel::keptMessage(const QStringList& kept) {
    QString text = QStringLiteral("過去に売上が存在するため以下のデータは削除できませんでした。\r"
                                  "売上を削除してからもう一度やり直してください。\r");
    for (const QString& line : kept) text += line + QLatin1Char('\r');
    return text;
}
