#include "platform/sanescanner.h"

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QtDebug>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// SANE is started for each use and ended after it (sane_init … sane_exit): nothing
// stays loaded or claimed while the program waits, a scanner plugged in later is
// found, and no ending has to be ordered against the end of the program. A use
// inside another one (a device list asked for while images arrive) shares the
// session that is open.
class SaneSession {
public:
    SaneSession() {
        if (s_depth++ > 0) return;
        SANE_Int version = 0;
        s_started = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
        s_usable = s_started && SANE_VERSION_MAJOR(version) == SANE_CURRENT_MAJOR;
        if (s_started && !s_usable)
            qWarning("SANE %d is not the version this program speaks", SANE_VERSION_MAJOR(version));
    }
    ~SaneSession() {
        if (--s_depth == 0 && s_started) sane_exit();
    }
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;
    bool usable() const { return s_usable; }

private:
    static inline int s_depth = 0;
    static inline bool s_started = false;
    static inline bool s_usable = false;
};

// An open device, closed (its scan cancelled first) when it goes.
class OpenDevice {
public:
    explicit OpenDevice(const QString& name) {
        const SANE_Status s = sane_open(name.toUtf8().constData(), &m_handle);
        if (s != SANE_STATUS_GOOD) {
            qWarning("The scanner %s cannot be opened: %s", qPrintable(name), sane_strstatus(s));
            m_handle = nullptr;
        }
    }
    ~OpenDevice() {
        if (!m_handle) return;
        sane_cancel(m_handle);
        sane_close(m_handle);
    }
    OpenDevice(const OpenDevice&) = delete;
    OpenDevice& operator=(const OpenDevice&) = delete;
    SANE_Handle handle() const { return m_handle; }

private:
    SANE_Handle m_handle = nullptr;
};

// SANE loads the library a device name's first part names: only a plain word goes to it.
bool plainDeviceName(const QString& name) {
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]+(:.*)?$"));
    return form.match(name).hasMatch();
}

QString text(SANE_String_Const s) { return s ? QString::fromUtf8(s).trimmed() : QString(); }

QList<ScanDevice> listDevices() {
    const SANE_Device** list = nullptr;
    // Network scanners count: a shop's copier often is its scanner.
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list) return {};
    QList<ScanDevice> out;
    for (int i = 0; list[i]; ++i) {
        const SANE_Device* d = list[i];
        if (!d->name || !*d->name) continue;
        const QString name = QString::fromUtf8(d->name);
        QString label = (text(d->vendor) + QLatin1Char(' ') + text(d->model)).trimmed();
        if (label.isEmpty()) label = name;
        out.push_back({name, label});
    }
    // Two scanners of one model would read the same: their device names tell them apart.
    QHash<QString, int> seen;
    for (const ScanDevice& d : out) ++seen[d.label];
    for (ScanDevice& d : out)
        if (seen.value(d.label) > 1) d.label += QStringLiteral(" (") + d.name + QLatin1Char(')');
    return out;
}

// The option of that name with its number; nullptr when the device has none.
const SANE_Option_Descriptor* findOption(SANE_Handle h, const char* name, SANE_Int& number) {
    SANE_Int count = 0;
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return nullptr;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (d && d->name && std::strcmp(d->name, name) == 0) {
            number = i;
            return d;
        }
    }
    return nullptr;
}

// The option of that name when it can be set now.
const SANE_Option_Descriptor* settableOption(SANE_Handle h, const char* name, SANE_Int& number) {
    const SANE_Option_Descriptor* d = findOption(h, name, number);
    return d && SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap) ? d : nullptr;
}

std::optional<QString> stringValue(SANE_Handle h, const char* name) {
    SANE_Int n = 0;
    const SANE_Option_Descriptor* d = findOption(h, name, n);
    if (!d || d->type != SANE_TYPE_STRING || !SANE_OPTION_IS_ACTIVE(d->cap) || d->size <= 0)
        return std::nullopt;
    QByteArray value(d->size + 1, '\0');
    if (sane_control_option(h, n, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD)
        return std::nullopt;
    return QString::fromUtf8(value.constData());
}

// A string option set to one of its offered values.
void setChoice(SANE_Handle h, const char* name, const QString& wanted) {
    SANE_Int n = 0;
    const SANE_Option_Descriptor* d = settableOption(h, name, n);
    if (!d || d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST)
        return;
    // The device's own spelling: the same word first, else one that holds it ("24bit Color").
    QByteArray chosen;
    for (int pass = 0; pass < 2 && chosen.isEmpty(); ++pass)
        for (SANE_String_Const const* s = d->constraint.string_list; *s; ++s) {
            const QString offered = QString::fromUtf8(*s);
            if (pass == 0 ? offered.compare(wanted, Qt::CaseInsensitive) == 0
                          : offered.contains(wanted, Qt::CaseInsensitive)) {
                chosen = *s;
                break;
            }
        }
    if (chosen.isEmpty() || chosen.size() >= d->size) return;
    QByteArray value(d->size, '\0');
    std::memcpy(value.data(), chosen.constData(), size_t(chosen.size()));
    sane_control_option(h, n, SANE_ACTION_SET_VALUE, value.data(), nullptr);
}

// The offered value nearest to wanted (a word list or a range with its step).
std::optional<SANE_Word> nearestWord(const SANE_Option_Descriptor* d, double wanted) {
    const bool fixed = d->type == SANE_TYPE_FIXED;
    auto toDouble = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
    auto toWord = [fixed](double v) { return fixed ? SANE_FIX(v) : SANE_Word(std::lround(v)); };
    switch (d->constraint_type) {
    case SANE_CONSTRAINT_NONE: return toWord(wanted);
    case SANE_CONSTRAINT_WORD_LIST: {
        const SANE_Word* list = d->constraint.word_list;
        std::optional<SANE_Word> best;
        for (SANE_Int i = 1; i <= list[0]; ++i)
            if (!best || std::abs(toDouble(list[i]) - wanted) < std::abs(toDouble(*best) - wanted))
                best = list[i];
        return best;
    }
    case SANE_CONSTRAINT_RANGE: {
        const SANE_Range* r = d->constraint.range;
        const double lo = toDouble(r->min), hi = toDouble(r->max), step = toDouble(r->quant);
        double v = std::clamp(wanted, lo, hi);
        if (step > 0) v = std::min(hi, lo + std::round((v - lo) / step) * step);
        return toWord(v);
    }
    default: return std::nullopt;
    }
}

void setNumber(SANE_Handle h, const char* name, double wanted) {
    SANE_Int n = 0;
    const SANE_Option_Descriptor* d = settableOption(h, name, n);
    if (!d || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) ||
        d->size != SANE_Int(sizeof(SANE_Word)))
        return;
    if (const auto w = nearestWord(d, wanted)) {
        SANE_Word value = *w;
        sane_control_option(h, n, SANE_ACTION_SET_VALUE, &value, nullptr);
    }
}

void applySettings(SANE_Handle h, const ScanSettings& s) {
    // The mode first: it decides which depths and resolutions the others offer.
    if (!s.mode.isEmpty()) setChoice(h, SANE_NAME_SCAN_MODE, s.mode);
    if (!s.source.isEmpty()) setChoice(h, SANE_NAME_SCAN_SOURCE, s.source);
    if (s.depth > 0) setNumber(h, SANE_NAME_BIT_DEPTH, s.depth);
    if (s.dpi > 0) setNumber(h, SANE_NAME_SCAN_RESOLUTION, s.dpi);
}

bool fromFeeder(SANE_Handle h) {
    const QString source = stringValue(h, SANE_NAME_SCAN_SOURCE).value_or(QString());
    for (const char* word : {"ADF", "Feeder", "Duplex"})
        if (source.contains(QLatin1String(word), Qt::CaseInsensitive)) return true;
    return false;
}

// One frame as read: its parameters and its lines.
struct Frame {
    SANE_Parameters p{};
    QByteArray data;
    int lines = 0;
};

// Far beyond an A4 page in colour at 1200 dpi; a device that sends more is not believed.
constexpr qint64 kMostBytes = qint64(1) << 30;

constexpr int kMostIdleReads = 1000;

std::optional<Frame> readFrame(SANE_Handle h) {
    const SANE_Status started = sane_start(h);
    if (started != SANE_STATUS_GOOD) {
        // A feeder that has run out of sheets ends its batch this way.
        if (started != SANE_STATUS_NO_DOCS)
            qWarning("The scan did not start: %s", sane_strstatus(started));
        return std::nullopt;
    }
    Frame f;
    if (sane_get_parameters(h, &f.p) != SANE_STATUS_GOOD) return std::nullopt;
    const SANE_Parameters& p = f.p;
    const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
    if (p.depth != 1 && p.depth != 8 && p.depth != 16) return std::nullopt;
    if (p.pixels_per_line <= 0 || p.bytes_per_line <= 0 ||
        qint64(p.bytes_per_line) * 8 < qint64(p.pixels_per_line) * channels * p.depth)
        return std::nullopt;
    const qint64 expected = p.lines > 0 ? qint64(p.lines) * p.bytes_per_line : -1;
    if (expected > kMostBytes) return std::nullopt;
    if (expected > 0) f.data.reserve(qsizetype(expected));

    std::vector<SANE_Byte> buffer(64 * 1024);
    int idle = 0;
    for (;;) {
        SANE_Int got = 0;
        const SANE_Status s = sane_read(h, buffer.data(), SANE_Int(buffer.size()), &got);
        if (s == SANE_STATUS_EOF) break;
        if (s != SANE_STATUS_GOOD) {
            qWarning("The scan stopped: %s", sane_strstatus(s));
            return std::nullopt;
        }
        // A blocking read waits for data: one that keeps answering none has stopped.
        if (got <= 0) {
            if (++idle > kMostIdleReads) return std::nullopt;
            continue;
        }
        idle = 0;
        if (f.data.size() + got > kMostBytes) return std::nullopt;
        f.data.append(reinterpret_cast<const char*>(buffer.data()), got);
    }
    // A hand scanner tells its length only at the end; a device that stops short
    // gives the lines it sent.
    f.lines = int(f.data.size() / p.bytes_per_line);
    if (p.lines > 0) f.lines = std::min(f.lines, p.lines);
    if (f.lines <= 0) return std::nullopt;
    return f;
}

// Sample i of a line, scaled to 0..255. Sixteen-bit samples come in the machine's
// byte order. One-bit samples come eight to a byte, the leftmost in the high bit.
int sample(const uchar* line, qsizetype i, int depth) {
    switch (depth) {
    case 1: return (line[i >> 3] >> (7 - (i & 7))) & 1 ? 255 : 0;
    case 16: {
        quint16 v;
        std::memcpy(&v, line + 2 * i, sizeof v);
        return v >> 8;
    }
    default: return line[i];
    }
}

// A gray frame. In one-bit gray (line art) a set bit is black.
QImage grayImage(const Frame& f) {
    const int w = f.p.pixels_per_line;
    const auto* bytes = reinterpret_cast<const uchar*>(f.data.constData());
    if (f.p.depth == 1) {
        QImage img(w, f.lines, QImage::Format_Mono);
        if (img.isNull()) return {};
        img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        const qsizetype rowBytes = (w + 7) / 8;
        for (int y = 0; y < f.lines; ++y)
            std::memcpy(img.scanLine(y), bytes + qsizetype(y) * f.p.bytes_per_line,
                        size_t(rowBytes));
        return img;
    }
    QImage img(w, f.lines, QImage::Format_Grayscale8);
    if (img.isNull()) return {};
    for (int y = 0; y < f.lines; ++y) {
        const uchar* line = bytes + qsizetype(y) * f.p.bytes_per_line;
        uchar* out = img.scanLine(y);
        for (int x = 0; x < w; ++x) out[x] = uchar(sample(line, x, f.p.depth));
    }
    return img;
}

// Red, green and blue together in one frame, or one frame each.
QImage colourImage(const std::vector<Frame>& frames) {
    const Frame* planes[3] = {nullptr, nullptr, nullptr};
    const Frame* packed = nullptr;
    for (const Frame& f : frames) {
        switch (f.p.format) {
        case SANE_FRAME_RGB: packed = &f; break;
        case SANE_FRAME_RED: planes[0] = &f; break;
        case SANE_FRAME_GREEN: planes[1] = &f; break;
        case SANE_FRAME_BLUE: planes[2] = &f; break;
        default: break;
        }
    }
    if (!packed && !(planes[0] && planes[1] && planes[2])) return {};
    int w = 0, lines = 0;
    if (packed) {
        w = packed->p.pixels_per_line;
        lines = packed->lines;
    } else {
        w = std::min({planes[0]->p.pixels_per_line, planes[1]->p.pixels_per_line,
                      planes[2]->p.pixels_per_line});
        lines = std::min({planes[0]->lines, planes[1]->lines, planes[2]->lines});
    }
    QImage img(w, lines, QImage::Format_RGB888);
    if (img.isNull()) return {};
    for (int y = 0; y < lines; ++y) {
        uchar* out = img.scanLine(y);
        for (int c = 0; c < 3; ++c) {
            const Frame& f = packed ? *packed : *planes[c];
            const uchar* line = reinterpret_cast<const uchar*>(f.data.constData()) +
                                qsizetype(y) * f.p.bytes_per_line;
            for (int x = 0; x < w; ++x)
                out[3 * x + c] = uchar(sample(line, packed ? qsizetype(3) * x + c : x, f.p.depth));
        }
    }
    return img;
}

constexpr int kMostSheets = 500;

// One image: its frames until the last one. Null when the device delivered none.
QImage readImage(SANE_Handle h) {
    std::vector<Frame> frames;
    for (;;) {
        std::optional<Frame> f = readFrame(h);
        if (!f) return {};
        const bool last = f->p.last_frame;
        frames.push_back(std::move(*f));
        if (last) break;
        if (frames.size() >= 3) return {};  // only red, green and blue come one by one
    }
    if (frames.size() == 1 && frames[0].p.format == SANE_FRAME_GRAY) return grayImage(frames[0]);
    return colourImage(frames);
}

}  // namespace

QList<ScanDevice> SaneScanner::devices() {
    const SaneSession session;
    if (!session.usable()) return {};
    return listDevices();
}

int SaneScanner::acquire(const std::function<void(const QImage&)>& onImage) {
    const SaneSession session;
    if (!session.usable()) return 0;
    QString name = m_device;
    if (name.isEmpty()) {
        const QList<ScanDevice> found = listDevices();
        if (found.isEmpty()) return 0;
        name = found.first().name;
    }
    if (!plainDeviceName(name)) return 0;
    const OpenDevice device(name);
    if (!device.handle()) return 0;
    applySettings(device.handle(), m_settings);
    const bool feeder = fromFeeder(device.handle());
    int delivered = 0;
    for (;;) {
        const QImage image = readImage(device.handle());
        if (image.isNull()) break;
        ++delivered;
        if (onImage) onImage(image);
        // A feeder ends its batch with "no documents"; one that never does is stopped.
        if (!feeder || delivered >= kMostSheets) break;
    }
    return delivered;
}
