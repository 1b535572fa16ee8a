#pragma once
// カルテ拡大表示: the carte's photo, turned as the carte shows it, at three times the
// carte's zoom, in a resizable window; a photo larger than the window scrolls in it.
// It has no keys and no buttons: its close box, the one way out, closes it.
//
// The carte screen opens it with showEnlargedPhoto(its PhotoView) while the view
// shows a photo. The view shares that photo's image (nothing is copied) and changes
// nothing of the carte's display; on every resize it repaints the screen beneath.
#include "common/screen.h"

#include <QPointer>
#include <QSize>

class PhotoView;
class QScrollArea;

class frmPicKakudai : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen{"frmPicKakudai"};
    static constexpr double kScale = 3.0;
    explicit frmPicKakudai(const PhotoView& display);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<QWidget> m_beneath;
    QScrollArea* Ik5Disp1 = nullptr;
};

// Opens the view modally over the screen of that display; nothing when it shows no photo.
void showEnlargedPhoto(const PhotoView& display);

// The display's size for the window's outer size, in pixels: 395 twips less high
// and 110 twips less wide, never below 0.
QSize enlargedDisplaySize(const QSize& window);
