/*
 * Keeps the loaded image and its turned copy side by side, so each turn starts from the source.
 * Showing a photo sets image, turns and zoom together and requests a repaint; painting only reads
 * them, and draws just the frame and background when empty.
 */
#include "common/photoview.h"

#include "common/placement.h"
#include "platform/photo.h"
#include "platform/photofit.h"

#include <QPainter>

PhotoView::PhotoView(QWidget* parent, const QString& name, const QSizeF& bounds)
    : QFrame(parent), m_bounds(bounds) {
    setObjectName(name);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

bool PhotoView::showPhoto(const QImage& source, int quarterTurns) {
    // Turned into a local first, so a failed turn leaves the current photo and zoom untouched.
    const QImage shown = turnedPhoto(source, quarterTurns);
    if (shown.isNull()) return false;
    m_source = source;
    m_shown = shown;
    m_turns = quarterTurns;
    m_zoom = m_excessFit ? excessZoom(naturalTwips(source), quarterTurns, m_bounds)
                         : photoZoom(naturalTwips(source), quarterTurns, m_bounds);
    update();
    return true;
}

bool PhotoView::showPhotoAt(const QImage& source, int quarterTurns, double zoom) {
    if (!showPhoto(source, quarterTurns)) return false;
    // Replaces the fitted zoom before the repaint that update() queued runs.
    m_zoom = zoom;
    return true;
}

// Refits too, dropping a zoom given to showPhotoAt.
bool PhotoView::turnTo(int quarterTurns) { return hasPhoto() && showPhoto(m_source, quarterTurns); }

void PhotoView::clear() {
    m_source = QImage();
    m_shown = QImage();
    m_turns = 0;
    m_zoom = 1.0;
    update();
}

void PhotoView::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_shown.isNull()) return;
    // Image pixels and screen pixels are both 15 twips, so the zoom scales pixels; a screen
    // drawn smaller draws its photo smaller with it.
    const QSizeF size = drawnSize(QSizeF(m_shown.size()) * m_zoom);
    const QRectF area = contentsRect();
    // An 800 by 600 image at zoom 0.5 and draw scale 0.8 gets a 320 by 240 target.
    QRectF target(QPointF(), size);
    target.moveCenter(area.center());
    QPainter p(this);
    // Keeps an enlarged photo off the sunken frame.
    p.setClipRect(contentsRect());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_shown);
}
