/*
 * Turns the carte into print documents and sends them to the current printer, either as a picture
 * of the window or as a page of its chosen photos. Both routes move the focus first, stop with a
 * message when there is no printer, and report a print that failed. Places come from the layout
 * functions and are converted to millimetres here, shifted by the printer's printable origin. The
 * photo route needs its layout before that origin, because the number of photos decides the
 * paper's orientation.
 */
#include "reception/carteprinting.h"

#include "common/globals.h"
#include "common/messages.h"
#include "common/ownshot.h"
#include "common/screen.h"
#include "common/screenhelpers.h"
#include "common/widgets.h"
#include "platform/printers.h"
#include "reception/carteprintlayout.h"
#include "reception/contracts.h"
#include "reception/frmKaruteSentaku.h"

#include <QPixmap>
#include <QWidget>

namespace {

constexpr QSizeF kA4Portrait(210, 297), kA4Landscape(297, 210);
constexpr double kTwipsPerScreenPixel = 15;

void noPrinter() { msgBox(QStringLiteral("プリンタが存在しません。"), vbOKOnly); }

void toFocusHolder(QWidget& carte) {
    // A carte that is not a Screen keeps its focus where it is.
    if (auto* screen = qobject_cast<Screen*>(&carte))
        screen->focusHolder()->setFocus(Qt::OtherFocusReason);
}

void tellFailure(const PrintResult& r) {
    if (!r.ok()) msgBox(r.reason, vbOKOnly | vbExclamation);
}

QRectF toMm(const QRect& twipsRect, const QPointF& origin) {
    // Only the position is shifted by origin; the size is just converted. With an origin of 5 mm,
    // a box at x = 240 twips starts at 5 + 4.23 = 9.23 mm.
    return {origin.x() + twipsToMm(twipsRect.x()), origin.y() + twipsToMm(twipsRect.y()),
            twipsToMm(twipsRect.width()), twipsToMm(twipsRect.height())};
}

QVector<CartePhoto> chosenPhotos(const std::array<QImage, 3>& photos,
                                 const std::array<quint8, 3>& chosen) {
    QVector<CartePhoto> list;
    // Going through the slots in order gives the layout its ascending numbers. A chosen slot with
    // a null image has size 0 by 0, so it still gets a title and a frame, but no picture.
    for (int n = 0; n < 3; ++n)
        if (chosen[n] == 1) list << CartePhoto{n + 1, photos[n].size()};
    return list;
}

QSizeF pageSizeOf(const CartePhotoPage& layout) {
    return layout.landscape ? kA4Landscape : kA4Portrait;
}

// Only the part of a photo that lies inside its frame goes on the page.
QImage shownPart(const QImage& photo, const QRectF& source) {
    const QRect whole = photo.rect();
    // Each value is rounded on its own, so the sum can pass the photo's edge by a pixel; the
    // intersection takes that off.
    const QRect part = QRect(qRound(source.x()), qRound(source.y()), qRound(source.width()),
                             qRound(source.height()))
                           .intersected(whole);
    return part == whole ? photo : photo.copy(part);
}

PrintDocument photoDocument(const std::array<QImage, 3>& photos, const CartePhotoPage& layout,
                            const QPointF& origin) {
    PrintDocument doc;
    doc.title = QStringLiteral("カルテ写真");
    doc.pageSize = pageSizeOf(layout);
    PrintPage& page = doc.pages.emplace_back();
    for (const PrintedPhotoBox& slot : layout.photos) {
        const QRectF title = toMm(slot.titleBox, origin);
        page.items.push_back(PrintText{.text = slot.title,
                                       .pos = title.topLeft(),
                                       .width = title.width(),
                                       .height = title.height(),
                                       .points = 11.25,
                                       .align = PrintAlign::Centre});
        // slot.photo counts from 1, the array from 0.
        const QImage& photo = photos[slot.photo - 1];
        if (!slot.shown.isEmpty() && !photo.isNull())
            page.items.push_back(PrintImage{.image = shownPart(photo, slot.source),
                                            .rect = toMm(slot.shown, origin)});
        page.items.push_back(PrintRect{.rect = toMm(slot.frame, origin),
                                       .frameWidth = twipsToMm(kTwipsPerScreenPixel)});
    }
    return doc;
}

}  // namespace

PrintDocument cartePhotoDocument(const std::array<QImage, 3>& photos,
                                 const std::array<quint8, 3>& chosen, const QPointF& originMm) {
    return photoDocument(photos, cartePhotoLayout(chosenPhotos(photos, chosen)), originMm);
}

void printCarteScreen(QWidget& carte) {
    toFocusHolder(carte);
    if (!gfunPrinterExists()) {
        noPrinter();
        return;
    }
    // The page shows the carte as it stands, without the mode it was opened in.
    QWidget* mode = ctl(&carte, frmKaruteContract::lblShinKyu);
    // Remembered so that a label that was hidden already is not shown afterwards. Hiding it also
    // keeps it out of childrenRect, which skips hidden children, and so out of the crop.
    const bool modeShown = mode && !mode->isHidden();
    if (modeShown) mode->hide();
    // At full size, as from any desktop.
    QRect crop;
    const QImage shot = grabAtOwnSize(&carte, [&] {
        crop = carteScreenCrop(placed(&carte).size(), carte.childrenRect());
        return crop;
    });
    // Put back before the null check, so that a failed grab does not leave the carte without its
    // label.
    if (modeShown) mode->show();
    if (shot.isNull()) return;

    const QString printer = currentPrinter();
    const QPointF origin = printableOrigin(printer, kA4Landscape);
    PrintDocument doc;
    doc.title = QStringLiteral("カルテ");
    doc.pageSize = kA4Landscape;
    // At its size on the screen: 15 twips to a pixel.
    const QSizeF size(twipsToMm(crop.width() * kTwipsPerScreenPixel),
                      twipsToMm(crop.height() * kTwipsPerScreenPixel));
    doc.pages.append(PrintPage{.items = {PrintImage{.image = shot, .rect = QRectF(origin, size)}}});
    tellFailure(printDocument(doc, printer));
}

void printCartePhotos(QWidget& carte, const std::array<QImage, 3>& photos) {
    toFocusHolder(carte);
    if (!gfunPrinterExists()) {
        noPrinter();
        return;
    }
    std::array<bool, 3> filled{};
    for (int n = 0; n < 3; ++n) filled[n] = !photos[n].isNull();
    (new frmKaruteSentaku(filled))->showModal();
    // The choice is read from giKarutePrint after showModal returns. With nothing chosen the
    // layout is empty, and the method ends without a message.
    const CartePhotoPage layout = cartePhotoLayout(chosenPhotos(photos, giKarutePrint));
    if (layout.photos.isEmpty()) return;

    BusyCursor busy;
    const QString printer = currentPrinter();
    const PrintDocument doc =
        photoDocument(photos, layout, printableOrigin(printer, pageSizeOf(layout)));
    tellFailure(printDocument(doc, printer));
}
