#pragma once
// The menu-class and item condition "検索項目選択" (giBunruiMode 1 services, 2 products,
// 3 visit motives): the twenty middle classes of the class, each chosen whole or by
// some of its items, listed ten rows at a time.
#include "search/conditiondialog.h"

#include <QMap>
#include <QVector>

#include <array>

class QScrollBar;

class frmBunruiSyouSelect : public ConditionDialog {
public:
    static constexpr QLatin1StringView screen{"frmBunruiSyouSelect"};
    static constexpr int kClasses = 20, kRows = 10;
    frmBunruiSyouSelect();

private:
    struct Item {
        int sid = 0;
        QString name;
    };
    struct MiddleClass {
        QString name;            // empty: no class in that slot
        int state = 0;           // 0 not chosen, 1 whole, 2 some items
        QMap<int, Item> chosen;  // by list position (0-based), the chosen items
    };
    void decide() override;
    void clickClass(int t);
    void clickItem(int r);
    void listItems(int t);
    void paintItems();
    void markClass(int t);

    int m_mode;
    std::array<MiddleClass, kClasses + 1> m_classes;
    std::array<LabelButton*, kClasses + 1> lblTyuu{};
    std::array<LabelButton*, kRows + 1> lblSyou{};
    QScrollBar* VScroll1 = nullptr;
    int miOpenTyuu = 0;
    QVector<Item> m_items;  // of the open class, in their order
};
