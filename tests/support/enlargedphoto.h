#pragma once
// The enlarged carte photo in its window, as the screen test and the layout check look at it.
#include "common/screen.h"
#include "common/screenfit.h"

#include <QApplication>
#include <QMargins>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>

// What keeps a part of the enlarged photo from view: the window with its frame larger than the
// desktop's work area, a side of the photo larger than its scroll area without a scroll bar
// that reaches all of it, or a scroll bar where the window could have grown instead. Empty
// when the whole photo is in reach.
inline QString enlargedPhotoOutOfReach(const QWidget* view) {
    const auto* area = view->findChild<QScrollArea*>(QStringLiteral("Ik5Disp1"));
    const QSize desk = view->screen()->availableGeometry().size();
    // With the frame it was sized for: that of another screen of ours the window manager
    // framed, or the allowance for one where none was (the view's own comes only once shown).
    QMargins frame(qRound(kFrameAllowance.left() / programScale()),
                   qRound(kFrameAllowance.top() / programScale()),
                   qRound(kFrameAllowance.right() / programScale()),
                   qRound(kFrameAllowance.bottom() / programScale()));
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const QRect outside = w->frameGeometry(), inside = w->geometry();
        if (w != view && qobject_cast<const Screen*>(w) && w->isVisible() && outside != inside) {
            frame = {inside.left() - outside.left(), inside.top() - outside.top(),
                     outside.right() - inside.right(), outside.bottom() - inside.bottom()};
            break;
        }
    }
    const QSize outer = view->size().grownBy(frame);
    if (outer.width() > desk.width() || outer.height() > desk.height())
        return QStringLiteral("a window of %1x%2 with its frame on a desktop of %3x%4")
            .arg(outer.width())
            .arg(outer.height())
            .arg(desk.width())
            .arg(desk.height());
    const QWidget* photo = area->widget();
    if (photo->width() < photo->minimumWidth() || photo->height() < photo->minimumHeight())
        return QStringLiteral("the photo squeezed");
    const struct {
        int photo, port, outer, desk;
        const QScrollBar* bar;
    } sides[] = {{photo->width(), area->viewport()->width(), outer.width(), desk.width(),
                  area->horizontalScrollBar()},
                 {photo->height(), area->viewport()->height(), outer.height(), desk.height(),
                  area->verticalScrollBar()}};
    for (const auto& s : sides) {
        if (s.photo <= s.port) continue;
        if (!s.bar->isVisible() || s.bar->maximum() != s.photo - s.port)
            return QStringLiteral("a photo of %1 in a view of %2 without a scroll bar over it")
                .arg(s.photo)
                .arg(s.port);
        if (s.outer < s.desk - 12)  // less the borders a window manager may add
            return QStringLiteral("a scroll bar in a window of %1 on a desktop of %2")
                .arg(s.outer)
                .arg(s.desk);
    }
    return {};
}
