/*
 * Gives a label click and double-click signals, and recolours widgets through their palettes. A
 * click needs a left press and a release that both reach the label, with m_down carrying the press
 * between them.
 */
#include "common/listwidgets.h"

#include "common/widgets.h"

#include <QFocusEvent>
#include <QMouseEvent>

ClickLabel::ClickLabel(QWidget* parent) : FigureLabel(parent) { setFitsText(false); }

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_down = true;
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_down) return;
    // Cleared before the position test, so a release outside the label ends the press without a
    // click.
    m_down = false;
    if (rect().contains(event->position().toPoint())) emit clicked();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click: its release is no further click.
    if (event->button() != Qt::LeftButton) return;
    m_down = false;
    emit doubleClicked();
}

void setFilled(QLabel* label, bool filled, quint32 vbColour) {
    // Without auto-fill a plain label does not paint its Window colour.
    label->setAutoFillBackground(filled);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, vbColor(vbColour));
    label->setPalette(p);
}

void setBackColour(QWidget* widget, quint32 vbColour) {
    QPalette p = widget->palette();
    // Widgets draw their background from different roles, so all three get the colour.
    p.setColor(QPalette::Base, vbColor(vbColour));
    p.setColor(QPalette::Window, vbColor(vbColour));
    p.setColor(QPalette::Button, vbColor(vbColour));
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}
