#pragma once
// The staff master "担当者登録": the shop's 99 staff slots, ten rows at a time,
// edited in memory and written back only when left with 更新して戻る.
#include "common/screen.h"
#include "common/slots.h"
#include "settings/tantoumodel.h"

#include <array>

class LabelButton;
class QLineEdit;
class QPushButton;
class QScrollBar;

class frmTantou : public Screen {
    Q_OBJECT
public:
    frmTantou();

    // The slots as edited so far.
    const TantouSlots& staffSlots() const { return mtTantou; }

protected:
    bool queryUnload() override;
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    struct Row {
        QPushButton* clear = nullptr;
        LabelButton* id = nullptr;
        QLineEdit* sei = nullptr;
        QLineEdit* mei = nullptr;
        QLineEdit* kana = nullptr;
        QLineEdit* tel = nullptr;
        QLineEdit* seiKana = nullptr;
        QLineEdit* meiKana = nullptr;
        QLineEdit* box(int column) const { return column == 0 ? sei : column == 1 ? mei : kana; }
    };

    void buildRow(int i);
    void mprcDispList();
    int slotOfRow(int i) const;
    typTantouRow& slotOfRowRef(int i) { return mtTantou[slotOfRow(i)]; }
    void clearRow(int i);
    void swapSlots();
    void leave(bool save);
    void showSlot(int slot, TantouCheckFailure::Field field);

    TantouSlots mtTantou;
    SlotChoice m_swap;  // miSwap1, miSwap2
    bool mbSave = false;
    bool m_painting = false;
    bool m_rebuilding = false;  // the kana box being rebuilt from the two readings
    bool m_splitting = false;   // the two readings being taken from the kana box
    bool m_firstActivation = true;
    std::array<Row, 11> m_rows;  // 1..10
    QScrollBar* m_bar = nullptr;
    QPushButton* m_f1 = nullptr;
};
