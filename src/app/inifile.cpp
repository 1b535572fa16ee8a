#include "app/inifile.h"

#include "common/failures.h"

#include "common/cp932.h"
#include "common/helpers.h"
#include "common/services.h"
#include "common/vbformat.h"
#include "data/connection.h"
#include "platform/filecopy.h"

#include <QFile>
#include <QFileInfo>
#include <QVector>

namespace {

// One line of the file: its text in [start, end), its line break in [end, next).
struct Line {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype next = 0;
    bool hasBreak() const { return next > end; }
};

QVector<Line> splitLines(const QByteArray& b) {
    QVector<Line> lines;
    qsizetype i = 0;
    const qsizetype n = b.size();
    while (i < n) {
        Line l;
        l.start = i;
        while (i < n && b[i] != '\r' && b[i] != '\n') ++i;
        l.end = i;
        if (i < n) i += (b[i] == '\r' && i + 1 < n && b[i + 1] == '\n') ? 2 : 1;
        l.next = i;
        lines << l;
    }
    return lines;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\v'; }

QString trimProfileBlanks(const QString& s) {
    qsizetype a = 0, z = s.size();
    while (a < z && isBlank(s[a])) ++a;
    while (z > a && isBlank(s[z - 1])) --z;
    return s.mid(a, z - a);
}

// A name as the caller passed it: spaces at both ends do not count.
QString trimAsciiSpaces(const QString& s) {
    qsizetype a = 0, z = s.size();
    while (a < z && s[a] == u' ') ++a;
    while (z > a && s[z - 1] == u' ') --z;
    return s.mid(a, z - a);
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

struct Parsed {
    enum Kind { Blank, Section, Key, Comment } kind = Blank;
    QString name;       // the section's or the key's name
    QString value;      // what follows "=", untrimmed
    qsizetype eq = -1;  // the position of "=" in the line's text
};

Parsed parse(const QString& text) {
    Parsed p;
    const QString t = trimProfileBlanks(text);
    if (t.isEmpty()) return p;
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        p.kind = Parsed::Section;
        p.name = trimProfileBlanks(t.mid(1, close < 0 ? -1 : close - 1));
        return p;
    }
    if (t.startsWith(u';')) {
        p.kind = Parsed::Comment;
        return p;
    }
    p.kind = Parsed::Key;
    p.eq = text.indexOf(u'=');
    if (p.eq < 0) {
        p.name = t;
    } else {
        p.name = trimProfileBlanks(text.left(p.eq));
        p.value = text.mid(p.eq + 1);
    }
    return p;
}

QString lineText(const QByteArray& b, const Line& l) {
    return fromCp932(b.mid(l.start, l.end - l.start));
}

QString finishValue(const QString& raw) {
    QString v = trimProfileBlanks(raw);
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    // The 1024-byte buffer of the original call, cut at a whole character.
    v = gfunCutByteLen(v, 1023);
    const qsizetype nul = v.indexOf(QChar(u'\0'));
    if (nul >= 0) v.truncate(nul);
    return v;
}

// The lines [first, last) of the first section of that name; first < 0 when there is none.
void findSection(const QByteArray& file, const QVector<Line>& lines, const QString& section,
                 int& first, int& last) {
    first = -1;
    last = int(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const Parsed p = parse(lineText(file, lines[i]));
        if (p.kind != Parsed::Section) continue;
        if (first >= 0) {
            last = i;
            return;
        }
        if (sameName(p.name, section)) first = i;
    }
}

}  // namespace

QString iniPath() { return programPath(QStringLiteral("Lumisalo.ini")); }

QString iniValue(const QByteArray& file, const QString& section, const QString& key) {
    const QString sec = trimAsciiSpaces(section);
    const QString k = trimAsciiSpaces(key);
    if (k.isEmpty()) return {};
    const QVector<Line> lines = splitLines(file);
    int first = 0, last = 0;
    findSection(file, lines, sec, first, last);
    if (first < 0) return {};
    for (int i = first + 1; i < last; ++i) {
        const Parsed p = parse(lineText(file, lines[i]));
        if (p.kind == Parsed::Key && sameName(p.name, k))
            return p.eq < 0 ? QString() : finishValue(p.value);
    }
    return {};
}

QByteArray iniWithValue(const QByteArray& file, const QString& section, const QString& key,
                        const QString& value) {
    static const QByteArray crlf("\r\n");
    const QString sec = trimAsciiSpaces(section);
    const QString k = trimAsciiSpaces(key);
    const QVector<Line> lines = splitLines(file);
    int first = 0, last = 0;
    findSection(file, lines, sec, first, last);

    if (first < 0) {
        QByteArray out = file;
        if (!lines.isEmpty() && !lines.back().hasBreak()) out += crlf;
        out += toCp932(QLatin1Char('[') + sec + QLatin1Char(']')) + crlf;
        out += toCp932(k + QLatin1Char('=') + value) + crlf;
        return out;
    }

    int replace = -1;
    int after = first;  // the last line of the section that is not blank
    QString newText;
    for (int i = first + 1; i < last; ++i) {
        const QString text = lineText(file, lines[i]);
        const Parsed p = parse(text);
        if (p.kind != Parsed::Blank) after = i;
        if (p.kind == Parsed::Key && sameName(p.name, k)) {
            replace = i;
            // The key keeps its spelling and everything before "=".
            newText = (p.eq < 0 ? p.name + QLatin1Char('=') : text.left(p.eq + 1)) + value;
            if (p.eq >= 0 && text == newText && lines[i].hasBreak()) return file;
            break;
        }
    }

    QByteArray out;
    for (int i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        if (i == replace) {
            out += toCp932(newText);
            out += l.hasBreak() ? file.mid(l.end, l.next - l.end) : crlf;
            continue;
        }
        out += file.mid(l.start, l.next - l.start);
        if (replace < 0 && i == after) {
            if (!l.hasBreak()) out += crlf;
            out += toCp932(k + QLatin1Char('=') + value) + crlf;
        }
    }
    return out;
}

QString mfunGetIni(const QString& section, const QString& key, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return iniValue(f.readAll(), section, key);
}

void mprcPutIni(const QString& section, const QString& key, const QString& value,
                const QString& path) {
    QByteArray old;
    const bool exists = QFileInfo::exists(path);
    if (exists) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) throw vbFailure(FileResult::kAccess, path);
        old = f.readAll();
    }
    const QByteArray bytes = iniWithValue(old, section, key, value);
    if (exists && bytes == old) return;
    const FileResult r = safeWrite(path, bytes);
    if (!r.ok()) throw Failure(r.code, r.description + QLatin1Char(' ') + path);
}

QString trimSpaces(const QString& text) {
    auto space = [](QChar c) { return c == u' ' || c == QChar(0x3000); };
    qsizetype a = 0, z = text.size();
    while (a < z && space(text[a])) ++a;
    while (z > a && space(text[z - 1])) --z;
    return text.mid(a, z - a);
}

std::optional<quint32> iniColour(const QString& text) {
    const std::optional<double> n = parseNumber(text);
    if (!n) return std::nullopt;
    const qint64 v = roundHalfEven(*n);
    if (v < 0 || v > 0xFFFFFF) return std::nullopt;
    return quint32(v);
}

std::optional<double> iniFontSize(const QString& text) {
    const std::optional<double> n = parseNumber(text);
    if (!n) return std::nullopt;
    const float size = float(*n);
    if (!(size > 0.0f) || size > 2048.0f) return std::nullopt;
    return double(size);
}

std::optional<bool> iniFlag(const QString& text) {
    const std::optional<double> n = parseNumber(text);
    if (!n) return std::nullopt;
    return *n == 1.0;
}

QString iniFontSizeText(double points) { return QString::number(double(float(points)), 'g', 7); }
