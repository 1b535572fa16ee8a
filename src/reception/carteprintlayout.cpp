/*
 * Works out where chosen photos go on a page and which part of the carte window is printed.
 * cartePhotoLayout picks a page shape by the number of photos, fits each photo into its frame, and
 * maps the visible part back to the photo's own pixels. carteScreenCrop is independent of it and
 * answers in screen pixels.
 */
#include "reception/carteprintlayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTitleTop = 180, kTitleHeight = 255;

struct PageShape {
    bool landscape;
    QSize size;
    QVector<QRect> frames;
};

PageShape shapeFor(qsizetype photos) {
    // Any count but 1 or 2 gets the three-frame page, so the caller must deal with 0 first.
    // Neighbouring frames overlap by 15 twips: 420 + 7515 = 7935, and the second starts at 7920.
    if (photos == 1) return {false, QSize(11505, 16005), {QRect(240, 480, 10935, 13020)}};
    if (photos == 2)
        return {
            true, QSize(16005, 11505), {QRect(420, 480, 7515, 8700), QRect(7920, 480, 7515, 8700)}};
    return {
        true,
        QSize(16005, 11505),
        {QRect(180, 480, 5175, 6235), QRect(5340, 480, 5175, 6235), QRect(10500, 480, 5175, 6235)}};
}

// The photo's size in the frame: the longer side of the two meets the frame.
QSize fittedSize(const QSize& photo, const QSize& frame) {
    if (photo.width() <= 0 || photo.height() <= 0) return {};
    const double w = photo.width(), h = photo.height();
    // The frames are all higher than wide, so a wide or square photo fits whole and only a tall
    // one can overhang. A 3500 by 3600 photo in the single 10935 by 13020 frame becomes 12658 by
    // 13020.
    if (w >= h) return {frame.width(), int(std::lround(frame.width() * h / w))};
    return {int(std::lround(frame.height() * w / h)), frame.height()};
}

}  // namespace

CartePhotoPage cartePhotoLayout(const QVector<CartePhoto>& chosen) {
    CartePhotoPage page;
    const QVector<CartePhoto> photos = chosen.mid(0, 3);
    if (photos.isEmpty()) return page;
    const PageShape shape = shapeFor(photos.size());
    page.landscape = shape.landscape;
    page.size = shape.size;
    for (qsizetype k = 0; k < photos.size(); ++k) {
        PrintedPhotoBox slot;
        slot.photo = photos[k].number;
        slot.title = QStringLiteral("写真%1").arg(slot.photo);
        slot.frame = shape.frames[k];
        slot.titleBox = QRect(slot.frame.left(), kTitleTop, slot.frame.width(), kTitleHeight);
        const QSize size = fittedSize(photos[k].pixels, slot.frame.size());
        if (!size.isEmpty()) {
            const int top = slot.frame.height() / 2 - size.height() / 2;
            const int left = slot.frame.width() / 2 - size.width() / 2;
            slot.image = QRect(slot.frame.topLeft() + QPoint(left, top), size);
            slot.shown = slot.image.intersected(slot.frame);
            // For a 3500 by 3600 photo alone on the page, left is 5467 - 6329 = -862. So 862 twips
            // are cut off at the left, and times 3500 / 12658 the source starts near pixel 238.
            const double sx = photos[k].pixels.width() / double(size.width());
            const double sy = photos[k].pixels.height() / double(size.height());
            slot.source = QRectF((slot.shown.left() - slot.image.left()) * sx,
                                 (slot.shown.top() - slot.image.top()) * sy,
                                 slot.shown.width() * sx, slot.shown.height() * sy);
        }
        page.photos << slot;
    }
    return page;
}

QRect carteScreenCrop(const QSize& client, const QRect& content) {
    constexpr int kLeft = 60, kTop = 1110, kCut = 440;  // twips
    const auto px = [](int tw) { return (tw + 7) / 15; };
    // With a client of 820 by 625 and content ending at 800 and 600, px(440) is 29: right is
    // max(791, 800) = 800 and bottom max(596, 600) = 600. The client size caps both.
    const int right = std::min(client.width(),
                               std::max(client.width() - px(kCut), content.x() + content.width()));
    const int bottom = std::min(
        client.height(), std::max(client.height() - px(kCut), content.y() + content.height()));
    const int left = px(kLeft), top = px(kTop);
    if (right <= left || bottom <= top) return {};
    return QRect(left, top, right - left, bottom - top);
}
