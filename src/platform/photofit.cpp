/*
 * Works out zooms from sizes in twips and checks file extensions, without keeping state. Both
 * zooms swap width and height for an odd number of turns before comparing with the bounds.
 */
#include "platform/photofit.h"

#include <QStringList>

#include <algorithm>

// For 3000 × 6000 in 2500 × 3000 the ratios are 0.83 and 0.5, so 0.5 is taken; on its side they
// are 0.42 and 1, giving 0.42.
double photoZoom(const QSizeF& natural, int turns, const QSizeF& bounds) {
    const bool onItsSide = quarterTurns(turns) % 2 == 1;
    const double w = onItsSide ? natural.height() : natural.width();
    const double h = onItsSide ? natural.width() : natural.height();
    if (w <= 0 || h <= 0) return 1.0;
    // The smaller ratio, so that neither side leaves the bounds.
    return std::min(bounds.width() / w, bounds.height() / h);
}

double excessZoom(const QSizeF& natural, int turns, const QSizeF& bounds) {
    const bool onItsSide = quarterTurns(turns) % 2 == 1;
    const double w = onItsSide ? natural.height() : natural.width();
    const double h = onItsSide ? natural.width() : natural.height();
    if (w <= 0 || h <= 0) return 1.0;
    return w - bounds.width() > h - bounds.height() ? bounds.width() / w : bounds.height() / h;
}

// C++ keeps the sign in a remainder, hence the added 4: −1 becomes 3.
int quarterTurns(int count) { return (count % 4 + 4) % 4; }

std::optional<QString> photoExtension(const QString& path) {
    // Cuts the folders off first, so a dot in a folder's name is not taken for an extension.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return std::nullopt;
    const QString extension = name.mid(dot);
    if (!isPhotoExtension(extension)) return std::nullopt;
    return extension;
}

bool isPhotoExtension(const QString& extension) {
    static const QStringList allowed{QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                     QStringLiteral(".bmp")};
    return allowed.contains(extension, Qt::CaseInsensitive);
}
