#pragma once
// The buffers of the product editor (class 2: a stock and a supplier on every
// row) and of the discount and visit-motive editor (class 3). No widget header.
#include "catalogue/itemtab.h"

#include <array>

// What a product row carries beyond the five texts.
struct typProductFields {
    QString SiiresakiName;  // the supplier's name; "" when it has no tblSiiresaki row
    qint32 Siiresaki = 0;   // SBunrui_Siiresaki; 0 on a row that never held a product
    qint64 ZaikoMoto = 0;   // the stock when the tab was read
    QString Zaiko;          // the stock as shown and typed
    // The row was cleared: whatever stock it shows at the save is written.
    bool ZaikoCleared = false;
};

class ProductTabModel : public ItemTabModel {
public:
    enum { FZaiko = kBaseFields, kProductFields };

    ProductTabModel(Connection& db, qint16 shop);

    int fieldCount() const override { return kProductFields; }
    QString text(int r, int field) const override;
    void setText(int r, int field, const QString& text) override;
    void swapRows(int a, int b) override;
    void clearBuffer() override;

    typProductFields& product(int r) { return m_products.at(r); }
    const typProductFields& product(int r) const { return m_products.at(r); }
    // The row clear: the supplier and the stock at load go, the stock empties.
    void clearProduct(int r);

protected:
    QString nameTooLongFirstLine(SaveAction action) const override;
    std::optional<ItemCheckFailure> checkExtra(int r) const override;
    void fillRow(int r, const Recordset& items) override;
    void afterLoad() override;
    void beforeWrite() override;
    void afterUpdate(int r, qint16 sid) override;
    void beforeDelete(qint16 sid) override;
    qint32 newSiiresaki(int r) const override;
    void afterInsert(int r, qint16 sid) override;

private:
    std::array<typProductFields, kRows + 1> m_products{};
};

class DiscountTabModel : public ItemTabModel {
public:
    DiscountTabModel(Connection& db, qint16 shop);

protected:
    QString nameTooLongFirstLine(SaveAction action) const override;
};
