#pragma once
// The area, occupation and how-found conditions, one design: frmTiku "地域",
// frmJobSelect "職業" and frmKikkakeSelect "きっかけ選択". Twelve rows of the master over
// a bar whose value is the list position of the last row; any number of entries is
// chosen, and 決定 files one line per chosen entry in list order.
#include "search/conditiondialog.h"
#include "search/conditiontexts.h"

#include <QVector>

#include <array>

class QScrollBar;

class LookupConditionDialog : public ConditionDialog {
public:
    static constexpr int kRows = 12;
    explicit LookupConditionDialog(ConditionLookup kind);

private:
    struct Entry {
        int id = 0;
        QString name;
        bool chosen = false;
    };
    void decide() override;
    void paint();
    void toggle(int row);
    int positionOf(int row) const;

    ConditionLookup m_kind;
    QVector<Entry> m_entries;  // list order
    QScrollBar* m_bar = nullptr;
    std::array<LabelButton*, kRows + 1> m_rows{};
};
