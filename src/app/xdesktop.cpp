#include "app/xdesktop.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

int resourceDpi(const QByteArray& resources) {
    int dpi = 0;
    // The last line that names it counts; xrdb separates the name from its value by a tab.
    static const QByteArray kName = QByteArrayLiteral("Xft.dpi:\t");
    for (const QByteArray& line : resources.split('\n')) {
        if (!line.startsWith(kName)) continue;
        const QByteArray value = line.mid(kName.size());
        bool ok = false;
        int v = value.toInt(&ok);
        if (!ok) v = int(std::lround(value.toDouble(&ok)));
        if (ok) dpi = v;
    }
    return dpi;
}

std::optional<int> xsettingsInteger(const QByteArray& block, const QByteArray& name) {
    // A byte-order mark, the serial and the count, then each setting: its type, its name
    // and the serial it last changed at, then its value (an integer, a string, a colour).
    if (block.size() < 12) return {};
    const bool big = block.at(0) == 1;
    const auto at = [&](qsizetype pos, int bytes) -> std::optional<quint32> {
        if (pos < 0 || pos + bytes > block.size()) return {};
        const uchar* p = reinterpret_cast<const uchar*>(block.constData()) + pos;
        if (bytes == 2) return big ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
        return big ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
    };
    const auto padded = [](qsizetype n) { return (n + 3) & ~qsizetype(3); };
    const std::optional<quint32> count = at(8, 4);
    if (!count) return {};
    qsizetype pos = 12;
    for (quint32 i = 0; i < *count; ++i) {
        const std::optional<quint32> length = at(pos + 2, 2);
        if (!length || pos + 4 + qsizetype(*length) > block.size()) return {};
        const int type = uchar(block.at(pos));
        const QByteArray settingName = block.mid(pos + 4, *length);
        pos += 4 + padded(*length) + 4;
        if (type == 0) {
            const std::optional<quint32> value = at(pos, 4);
            if (!value) return {};
            if (settingName == name) return int(qint32(*value));
            pos += 4;
        } else if (type == 1) {
            const std::optional<quint32> size = at(pos, 4);
            if (!size) return {};
            pos += 4 + padded(*size);
        } else if (type == 2) {
            pos += 8;
        } else {
            return {};
        }
    }
    return {};
}

std::optional<DesktopMeasure> measureXDesktop(const XDesktopFacts& facts, double userFactor) {
    if (facts.monitors.size() != 1 || userFactor <= 0) return {};
    const QRect screen = facts.monitors.first();
    if (screen.isEmpty()) return {};
    const QRect area = facts.workArea ? screen & *facts.workArea : screen;
    // The desktop settings' value wins over the resources', in whole dots per inch.
    int dpi = resourceDpi(facts.resources);
    if (facts.settingsDpi) dpi = *facts.settingsDpi / 1024;
    if (dpi <= 0) dpi = 96;
    const double scale = userFactor * std::max(1.0, dpi / 96.0);
    return DesktopMeasure{area.size() / scale, scale};
}
