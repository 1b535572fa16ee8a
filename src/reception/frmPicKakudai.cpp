#include "reception/frmPicKakudai.h"

#include "common/photoview.h"
#include "common/placement.h"
#include "common/screenhelpers.h"

#include <QCloseEvent>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

namespace {
constexpr int kTwips = 15;
constexpr int kHeightMargin = 395, kWidthMargin = 110;  // twips
}  // namespace

QSize enlargedDisplaySize(const QSize& window) {
    return QSize(std::max(0, window.width() * kTwips - kWidthMargin) / kTwips,
                 std::max(0, window.height() * kTwips - kHeightMargin) / kTwips);
}

frmPicKakudai::frmPicKakudai(const PhotoView& display) : m_beneath(display.window()) {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("カルテ拡大表示"));
    Ik5Disp1 = new QScrollArea(this);
    Ik5Disp1->setObjectName(QStringLiteral("Ik5Disp1"));
    Ik5Disp1->setWidgetResizable(true);
    Ik5Disp1->setAlignment(Qt::AlignCenter);
    Ik5Disp1->setFocusPolicy(Qt::NoFocus);
    auto* photo = new PhotoView(nullptr, QStringLiteral("picKakudai"), QSizeF());
    // Three times the carte's zoom on every desktop: what does not fit the window scrolls.
    photo->showPhotoAt(display.source(), display.turns(), display.zoom() * kScale);
    const QSizeF enlarged = QSizeF(photo->shown().size()) * photo->zoom();
    const int frame = 2 * photo->frameWidth();
    // The photo is drawn as the screen is, smaller on a small desktop; the scroll area
    // lays it out in drawn pixels.
    photo->setMinimumSize(drawnSize(enlarged).toSize() +  // not a control: its scroll area's
                          QSize(frame, frame));
    Ik5Disp1->setWidget(photo);
    // As large as the photo needs, as far as the desktop holds the window with its frame, and
    // with the border a window manager may add round it, which it tells once it has framed it.
    const QMargins around = windowFrame();
    constexpr int kBorders = 8;
    const QSize room = ownWorkArea(display.window()) -
                       ownSizeHolding(QSize(around.left() + around.right() + kBorders,
                                            around.top() + around.bottom() + kBorders));
    QSize needed = enlarged.toSize() + QSize(frame + 30, frame + 40);
    // A side that scrolls takes the other's room for its scroll bar.
    const int bar =
        ownSizeHolding(QSize(style()->pixelMetric(QStyle::PM_ScrollBarExtent), 0)).width();
    if (needed.width() > room.width()) needed.rheight() += bar;
    if (needed.height() > room.height()) needed.rwidth() += bar;
    place(this, QRect(QPoint(), needed.boundedTo(room).expandedTo(QSize(200, 200))));
}

void frmPicKakudai::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    // As the user sizes it, in the screen's own pixels; never past the window's inside,
    // which a title bar taller than the margin allows for would leave it under.
    const QSize display = enlargedDisplaySize(ownSizeOf(frameGeometry().size()));
    place(Ik5Disp1, QRect(QPoint(), display.boundedTo(ownSizeOf(size()))));
    if (m_beneath) m_beneath->update();
}

void frmPicKakudai::closeEvent(QCloseEvent* event) {
    // Unlike every other screen, the close box closes it: it has no other way out.
    QCloseEvent own;
    Screen::closeEvent(&own);
    event->setAccepted(own.isAccepted());
}

void showEnlargedPhoto(const PhotoView& display) {
    if (!display.hasPhoto()) return;
    (new frmPicKakudai(display))->showModal();
}
