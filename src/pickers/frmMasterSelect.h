#pragma once
// The lookup chooser "項目選択１": the customer's area, occupation, main staff and how
// found, one entry of each of four lists, handed in and back through the hand-over
// values (giPickedArea, giPickedJob, giTantou, giPickedKikkake and their names).
#include "common/screen.h"
#include "pickers/lookupchoice.h"

#include <array>

class LabelButton;
class QPushButton;
class QScrollBar;

class frmMasterSelect : public Screen {
    Q_OBJECT
public:
    static constexpr int kRows = 12;
    frmMasterSelect();

    int activeList() const { return miActiveList; }
    int chosen(int list) const { return m_lists[list].chosen; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct List {
        QVector<LookupEntry> entries;
        LookupEntry handedIn;
        int chosen = 0;  // entry 1.., 0 none
        bool cleared = false;
        QPushButton* header = nullptr;
        QScrollBar* bar = nullptr;
        QRect frame;
        std::array<LabelButton*, kRows + 1> rows{};
    };

    void paint(int list);
    void setActive(int list);
    void clickRow(int list, int row);
    void clear(int list);
    void moveChoice(int step);
    void confirm();

    std::array<List, kLookupLists> m_lists;
    int miActiveList = 0;  // 0..3, left to right
};
