#pragma once
// What the two saved-search dialogs share: the 99 slots in ten rows over a bar whose
// value is the slot of the last row, the chosen slot marked, and the description box.
#include "common/commandrow.h"
#include "common/screen.h"
#include "search/savedsearches.h"

#include <array>

class ClickLabel;
class LabelButton;
class QPlainTextEdit;
class QScrollBar;

class SavedSearchList : public Screen {
public:
    static constexpr int kRows = 10, kSlots = 99;

protected:
    // freeSlots: only free slots take a choice (saving), else only used ones (recalling).
    SavedSearchList(QLatin1StringView name, const QString& title, bool freeSlots);
    int slotOfRow(int row) const;
    void paint();
    virtual void rowClicked(int slot) = 0;
    virtual void rowDoubleClicked(int slot) { rowClicked(slot); }

    QMap<int, SavedSearch> m_slots;
    int m_chosen = 0;
    CommandRow m_keys;
    QPlainTextEdit* rtxText = nullptr;

private:
    bool m_freeSlots;
    QScrollBar* vsbBar = nullptr;
    std::array<ClickLabel*, kRows + 1> lblID{};
    std::array<LabelButton*, kRows + 1> lblName{};
};
