#pragma once
// 分類１小分類登録: the services of first-level class 1 under their middle classes.
#include "catalogue/itemeditor.h"

class frmGizyutu : public ItemEditor {
    Q_OBJECT
public:
    frmGizyutu();
};
