/*
 * Adds to the shared item tab what products need beside it: a stock and a Siiresaki per row, kept
 * in m_products under the same row numbers as the base's rows. Loading fills both from the
 * database, editing changes the text in Zaiko, and the write hooks store them under the item's
 * sid. ZaikoMoto holds the stock as loaded, so that a save can tell an edited stock from an
 * untouched one. The discount tab differs only in its class, its label and one message.
 */
#include "catalogue/classtabs.h"

#include "catalogue/productstock.h"
#include "common/helpers.h"
#include "common/vbformat.h"
#include "data/connection.h"

#include <utility>

namespace {
const QString kPlainTooLong = QStringLiteral("入力文字が長すぎます。");
}

// ---- products ----

ProductTabModel::ProductTabModel(Connection& db, qint16 shop)
    : ItemTabModel(db, shop, kProductClass, QStringLiteral("分類２名")) {}

QString ProductTabModel::text(int r, int field) const {
    return field == FZaiko ? m_products.at(r).Zaiko : ItemTabModel::text(r, field);
}

void ProductTabModel::setText(int r, int field, const QString& text) {
    if (field == FZaiko)
        m_products.at(r).Zaiko = text;
    else
        ItemTabModel::setText(r, field, text);
}

// Both halves of a row must move together, or a stock would be saved under another product.
void ProductTabModel::swapRows(int a, int b) {
    ItemTabModel::swapRows(a, b);
    std::swap(m_products.at(a), m_products.at(b));
}

void ProductTabModel::clearBuffer() {
    ItemTabModel::clearBuffer();
    m_products = {};
}

void ProductTabModel::clearProduct(int r) {
    typProductFields& p = m_products.at(r);
    p.SiiresakiName.clear();
    p.Siiresaki = 0;
    p.ZaikoMoto = 0;
    p.Zaiko.clear();
    // Clearing sets ZaikoMoto to 0 and beforeWrite turns the empty text into "0", so a product
    // that had 12 would look untouched. This flag makes afterUpdate write the 0 all the same.
    p.ZaikoCleared = true;
}

QString ProductTabModel::nameTooLongFirstLine(SaveAction action) const {
    return action == SaveAction::TabSwitch ? ItemTabModel::nameTooLongFirstLine(action)
                                           : kPlainTooLong;
}

std::optional<ItemCheckFailure> ProductTabModel::checkExtra(int r) const {
    const QString& zaiko = m_products.at(r).Zaiko;
    // An empty stock passes, as beforeWrite makes it "0".
    if (zaiko.isEmpty() || gfunCheckNumRange(zaiko, kPointMin, kPointMax)) return std::nullopt;
    return ItemCheckFailure{
        r, FZaiko,
        QStringLiteral("在庫が正しくありません。\r\n-99999～999999以内で入力してください。"),
        QStringLiteral("入力値エラー")};
}

void ProductTabModel::fillRow(int r, const Recordset& items) {
    typProductFields& p = m_products.at(r);
    p.Siiresaki = qint32(gfunNullToZero(items[QStringLiteral("SBunrui_Siiresaki")]).toLongLong());
    p.SiiresakiName = mfunSiiresakiName(db(), p.Siiresaki);
    p.ZaikoMoto = 0;
    p.Zaiko = QStringLiteral("0");
}

void ProductTabModel::afterLoad() {
    // One read serves the whole tab; a product without an entry counts as 0.
    const QHash<qint16, qint64> stocks = middleClassStocks(db(), shop(), currentTid());
    for (int r = 1; r <= kRows; ++r) {
        if (row(r).SID == 0) continue;
        typProductFields& p = m_products[r];
        p.ZaikoMoto = stocks.value(row(r).SID, 0);
        p.Zaiko = formatYen(p.ZaikoMoto);
    }
}

void ProductTabModel::beforeWrite() {
    for (int r = 1; r <= kRows; ++r)
        if (m_products[r].Zaiko.isEmpty()) m_products[r].Zaiko = QStringLiteral("0");
}

void ProductTabModel::afterUpdate(int r, qint16 sid) {
    const typProductFields& p = m_products.at(r);
    db().exec(QStringLiteral("UPDATE TblSyoBunrui SET SBunrui_Siiresaki = ? "
                             "WHERE SBunrui_DID = ? AND SBunrui_TID = ? AND SBunrui_SID = ?"),
              {p.Siiresaki, did(), currentTid(), sid});
    // An untouched stock writes nothing, so sales made meanwhile are not undone.
    const qint64 typed = storedNumber(p.Zaiko);
    // Loaded as 12 and still 12: no write. Changed to 15, or cleared: written.
    if (typed != p.ZaikoMoto || p.ZaikoCleared)
        setProductStock(db(), shop(), currentTid(), sid, typed);
}

// Takes no shop, unlike the stock writes.
void ProductTabModel::beforeDelete(qint16 sid) { deleteProductMovements(db(), currentTid(), sid); }

qint32 ProductTabModel::newSiiresaki(int r) const { return m_products.at(r).Siiresaki; }

void ProductTabModel::afterInsert(int r, qint16 sid) {
    // The opening row is born with the product, even for a stock of 0.
    setProductStock(db(), shop(), currentTid(), sid, storedNumber(m_products.at(r).Zaiko));
}

// ---- discounts and visit motives ----

DiscountTabModel::DiscountTabModel(Connection& db, qint16 shop)
    : ItemTabModel(db, shop, 3, QStringLiteral("項目名")) {}

QString DiscountTabModel::nameTooLongFirstLine(SaveAction action) const {
    return action == SaveAction::Close ? kPlainTooLong : ItemTabModel::nameTooLongFirstLine(action);
}
