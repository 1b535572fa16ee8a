#pragma once
// The three choices of a staff summary, each a row of label buttons with one chosen:
// 集計 (the customer's main staff or the line's), 指名 (all, designated, free) and
// 比率 (shares of the rows' own total or of the whole shop's). Entry 0 of each is
// chosen at first; a choice is taken only while the screen lets it.
#include "reports/analysis/salesanalysis.h"

#include <QList>
#include <QPoint>
#include <QVector>

#include <functional>

class LabelButton;
class QWidget;

class StaffOptionGroups {
public:
    struct Layout {
        QPoint at;             // the first group's caption
        int captionWidth = 0;  // from a caption to its first box
        int rowPitch = 22;
        int boxHeight = 20;
        int boxWidth[3] = {118, 118, 118};  // of each group's boxes
        int boxGap = 4;
    };
    StaffOptionGroups() = default;
    StaffOptionGroups(QWidget* screen, const Layout& layout, std::function<bool()> canChoose);
    StaffOptions options() const;
    // The captions and boxes, to show, hide or move them together.
    QList<QWidget*> widgets() const { return m_widgets; }

private:
    QVector<QVector<LabelButton*>> m_groups;
    QList<QWidget*> m_widgets;
};
