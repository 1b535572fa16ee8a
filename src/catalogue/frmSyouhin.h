#pragma once
// 分類２登録: the products of first-level class 2 under their middle classes, each
// with its stock. The supplier is carried with its product, never chosen or shown.
#include "catalogue/itemeditor.h"

class ProductTabModel;

class frmSyouhin : public ItemEditor {
    Q_OBJECT
public:
    frmSyouhin();

    ProductTabModel& products();

protected:
    bool enterCheck(int f, int i) override;
    void fieldLeft(int f, int i) override;
    void paintRowExtras(int i, int r) override;
    void rowCleared(int i, int r) override;

private:
    std::array<QLabel*, kDisplayRows + 1> m_siiresaki{};
};
