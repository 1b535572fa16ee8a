#include "common/screenfit.h"

#include <algorithm>
#include <cmath>

namespace {
double g_scale = 1.0;
}

double fitFactor(QSizeF workArea, QMarginsF frame, QSizeF largest, double desktopScale) {
    const double roomW = workArea.width() - frame.left() - frame.right();
    const double roomH = workArea.height() - frame.top() - frame.bottom();
    if (roomW <= 0 || roomH <= 0 || largest.isEmpty() || desktopScale <= 0) return 1.0;
    const double fit = std::min({1.0, roomW / largest.width(), roomH / largest.height()});
    // Hundredths, rounded down so the screen still fits; the small tolerance keeps a
    // quotient such as 0.9 from coming out as 0.89.
    const double tidy = std::floor(fit * 100 + 1e-9) / 100;
    return std::min(1.0, std::max(tidy, 1.0 / desktopScale));
}

double programScale() { return g_scale; }

void setProgramScale(double factor) { g_scale = factor; }
