#pragma once
// Small widgets and helpers the staff master, the lookup lists and the staff choosers share.
#include "common/widgets.h"

#include <functional>

class QWidget;

// A label that answers a click and a double click at once, with no pressed look. A name
// from the shop's lists in it shows whole once setFitsText(true) is given.
class ClickLabel : public FigureLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent);

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_down = false;
};

// Shows a companion label filled with a colour, or transparent.
void setFilled(QLabel* label, bool filled, quint32 vbColour);
// The back colour of a box or check box.
void setBackColour(QWidget* widget, quint32 vbColour);
