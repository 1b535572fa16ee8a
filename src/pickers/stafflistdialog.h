#pragma once
// The twelve-row staff list that both staff choosers show: loading, scrolling,
// painting, and the choice of one or several entries.
#include "common/screen.h"
#include "pickers/staffchoice.h"

#include <array>

class ClickLabel;
class QLabel;
class QPushButton;
class QScrollBar;

class StaffListDialog : public Screen {
    Q_OBJECT
public:
    static constexpr int kRows = 12;

    // Entry k (1..) of the list; an entry past the end is empty (ID 0).
    StaffEntry entry(int k) const;
    int entryCount() const { return int(m_list.size()); }
    bool isChosen(int k) const;

protected:
    StaffListDialog(const QString& name, const QString& caption, bool multiChoice, int width);

    // Reads the list, sizes the bar and paints from entry 1.
    void loadList(bool currentOnly);
    void mprcDispTantou();
    int entryOfRow(int r) const;
    void setMultiChoice(bool on) { m_multi = on; }
    bool multiChoice() const { return m_multi; }
    // The chosen entries in list order.
    QVector<int> chosenEntries() const;

    // What a dialog adds to the painting of row r showing entry k.
    virtual void paintRow(int r, int k) {
        Q_UNUSED(r);
        Q_UNUSED(k);
    }
    virtual void confirm() = 0;

    QScrollBar* m_bar = nullptr;

private:
    void rowClicked(int r);
    void rowDoubleClicked(int r);

    QVector<StaffEntry> m_list;
    QVector<bool> m_chosen;  // by entry number, several-choice mode
    int m_single = 0;        // the one chosen entry, single-choice mode
    bool m_multi = false;
    std::array<ClickLabel*, kRows + 1> m_names{};
    std::array<QLabel*, kRows + 1> m_kubomi{};
};
