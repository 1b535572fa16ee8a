#include "reception/frmPicKakudai.h"

#include "common/photoview.h"
#include "common/placement.h"

#include <QCloseEvent>
#include <QScrollArea>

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
    const int frame = 2 * photo->frameWidth();
    const QSize margins(frame + 30, frame + 40);
    // As large as the photo needs, within the desktop (in the screen's own pixels); a photo
    // too large for that is shown as large as it holds whole.
    double zoom = display.zoom() * kScale;
    const QSizeF shown = display.shown().size();
    if (!shown.isEmpty()) {
        const QSizeF most = QSizeF(ownWorkArea(display.window()) * 9 / 10);
        zoom = std::min({zoom, (most.width() - margins.width()) / shown.width(),
                         (most.height() - margins.height()) / shown.height()});
    }
    photo->showPhotoAt(display.source(), display.turns(), std::max(zoom, 0.01));
    const QSizeF enlarged = QSizeF(photo->shown().size()) * photo->zoom();
    // The photo is drawn as the screen is, smaller on a small desktop; the scroll area
    // lays it out in drawn pixels.
    photo->setMinimumSize(drawnSize(enlarged).toSize() +  // not a control: its scroll area's
                          QSize(frame, frame));
    Ik5Disp1->setWidget(photo);
    place(this, QRect(QPoint(), (enlarged.toSize() + margins).expandedTo(QSize(200, 200))));
}

void frmPicKakudai::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    // As the user sizes it, in the screen's own pixels.
    place(Ik5Disp1, QRect(QPoint(), enlargedDisplaySize(ownSizeOf(frameGeometry().size()))));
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
