#include "common/screenfit.h"

#include <algorithm>
#include <cmath>

namespace {
double g_scale = 1.0;
double g_draw = 1.0;
}  // namespace

double fitFactor(QSizeF workArea, QMarginsF frame, QSizeF largest, double desktopScale) {
    const double roomW = workArea.width() - frame.left() - frame.right();
    const double roomH = workArea.height() - frame.top() - frame.bottom();
    if (roomW <= 0 || roomH <= 0 || largest.isEmpty() || desktopScale <= 0) return 1.0;
    const double fit = std::min({1.0, roomW / largest.width(), roomH / largest.height()});
    // Hundredths, rounded down so the screen still fits; the small tolerance keeps a
    // quotient such as 0.9 from coming out as 0.89.
    const double tidy = std::floor(fit * 100 + 1e-9) / 100;
    return std::min(1.0,
                    std::max(tidy, std::ceil(kSmallestDrawing * 100 / desktopScale - 1e-9) / 100));
}

ProgramScales programScales(double factor, double desktopScale, double userFactor) {
    ProgramScales out;
    if (factor >= 1.0 || desktopScale <= 0 || userFactor <= 0) return out;
    // Qt as far down as one to one, the program's own drawing the rest.
    out.qtFactor = std::max(factor, 1.0 / desktopScale);
    out.qtScaleFactor = QByteArray::number(userFactor * out.qtFactor, 'g', 6);
    out.drawScale = std::round(factor / out.qtFactor * 1000) / 1000;
    return out;
}

double programScale() { return g_scale; }

void setProgramScale(double factor) { g_scale = factor; }

double drawScale() { return g_draw; }

void setDrawScale(double factor) { g_draw = factor; }

int scaledLength(int length, double factor) { return int(std::lround(length * factor)); }

int drawnPixels(int pixels) { return g_draw == 1.0 ? pixels : scaledLength(pixels, g_draw); }

QRect scaledRect(const QRect& rect, double factor) {
    if (factor == 1.0) return rect;
    const auto at = [factor](int v) { return scaledLength(v, factor); };
    const int left = at(rect.left()), top = at(rect.top());
    // A rule one pixel wide stays one pixel wide.
    const int width = std::max(at(rect.left() + rect.width()) - left, rect.width() > 0 ? 1 : 0);
    const int height = std::max(at(rect.top() + rect.height()) - top, rect.height() > 0 ? 1 : 0);
    return {left, top, width, height};
}
