#pragma once
// A photo area: shows a photo turned by quarter turns and zoomed to fit its
// bounds, centred on white. It keeps the photo as loaded (the source) and turns
// that again for each new count, never the image shown. The customer screen shows
// its photo with it; the carte's photos can be shown the same way.
#include <QFrame>
#include <QImage>
#include <QSizeF>

class PhotoView : public QFrame {
    Q_OBJECT
public:
    // bounds: the twips a photo is fitted to (photofit.h).
    PhotoView(QWidget* parent, const QString& name, const QSizeF& bounds);

    // Shows the source turned and fitted and keeps it; false (nothing changes) when
    // the turned image cannot be made.
    bool showPhoto(const QImage& source, int quarterTurns);
    // As showPhoto, at that zoom instead of the one that fits (an enlarged view).
    bool showPhotoAt(const QImage& source, int quarterTurns, double zoom);
    // The kept source again with another count; false when there is none or the
    // turned image cannot be made (the area then keeps what it shows).
    bool turnTo(int quarterTurns);
    // An empty area; the source is let go.
    void clear();
    // Fit by the larger excess over the bounds instead of the smaller ratio (the carte).
    void setExcessFit(bool excess) { m_excessFit = excess; }

    bool hasPhoto() const { return !m_source.isNull(); }
    QImage source() const { return m_source; }
    QImage shown() const { return m_shown; }
    int turns() const { return m_turns; }
    double zoom() const { return m_zoom; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF m_bounds;
    bool m_excessFit = false;
    QImage m_source, m_shown;
    int m_turns = 0;
    double m_zoom = 1.0;
};
