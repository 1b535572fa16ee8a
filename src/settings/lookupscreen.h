#pragma once
// The one design of the three lookup-list screens (areas, occupations, ways
// customers found the salon): 99 named slots, 30 at a time in rows of three,
// edited in memory and written back only when left with 登録して戻る.
#include "common/screen.h"
#include "settings/lookupmodel.h"
#include "common/slots.h"

#include <array>

class LabelButton;
class QLineEdit;
class QPushButton;
class QScrollBar;

class LookupScreen : public Screen {
    Q_OBJECT
public:
    explicit LookupScreen(const LookupKind& kind);

    const ListSlots& listSlots() const { return mtList; }

protected:
    bool queryUnload() override;

private:
    void mprcDispList();
    int slotOfBox(int i) const;
    void exchange();
    void leave(bool save);
    void scrollDownIntoBox28();

    const LookupKind& m_kind;
    ListSlots mtList;
    SlotChoice m_marks;  // miChoice1, miChoice2
    bool mbSave = false;
    bool m_painting = false;
    bool m_firstActivation = true;
    std::array<QLineEdit*, 31> m_boxes{};  // 1..30
    std::array<LabelButton*, 31> m_ids{};
    QScrollBar* m_bar = nullptr;
    QPushButton* m_f1 = nullptr;
};
