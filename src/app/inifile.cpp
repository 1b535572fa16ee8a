/*
 * Splits a CP932 settings file into lines that point by offset into both the raw bytes and the
 * decoded text, and finds or writes keys through them. A read goes through parse, findSection and
 * finishValue. A write builds new bytes around the changed line and parses again, so the offsets
 * fit the bytes once more. Holding both views lets names be compared as text while untouched lines
 * are copied byte for byte. The free functions wrap this for a byte array or a path, and the last
 * ones turn the title's style texts into checked numbers.
 */
#include "app/inifile.h"

#include "common/failures.h"

#include "common/cp932.h"
#include "common/helpers.h"
#include "common/datafiles.h"
#include "common/services.h"
#include "common/vbformat.h"
#include "data/connection.h"
#include "platform/filecopy.h"

#include <QFile>
#include <QFileInfo>
#include <QVector>

namespace {

// Calls line(start, end, next) for each line: lines end with CR LF, CR or LF.
template <class Text, class Char, class F>
void forEachLine(const Text& b, Char cr, Char lf, F line) {
    qsizetype i = 0;
    const qsizetype n = b.size();
    while (i < n) {
        const qsizetype start = i;
        while (i < n && b[i] != cr && b[i] != lf) ++i;
        const qsizetype end = i;
        // CR LF is one break of two units, a lone CR or LF one of a single unit. "a", CR LF, "b"
        // gives the calls (0, 1, 3) and (3, 4, 4); next equal to end marks a last line without a
        // break. A break at the very end adds no empty line.
        if (i < n) i += (b[i] == cr && i + 1 < n && b[i + 1] == lf) ? 2 : 1;
        line(start, end, i);
    }
}

// The full-width space is not a blank here, so it stays part of a name or value.
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\v'; }

// [a, z) of s without the profile blanks at both ends.
void trimProfileBlanks(QStringView s, qsizetype& a, qsizetype& z) {
    while (a < z && isBlank(s[a])) ++a;
    while (z > a && isBlank(s[z - 1])) --z;
}

QString trimProfileBlanks(QStringView s) {
    qsizetype a = 0, z = s.size();
    trimProfileBlanks(s, a, z);
    return s.mid(a, z - a).toString();
}

// A name as the caller passed it: spaces at both ends do not count.
QString trimAsciiSpaces(const QString& s) {
    // Tabs stay, unlike in trimProfileBlanks. Names from the file are stored without them, so a
    // key passed with a tab at its end matches nothing.
    qsizetype a = 0, z = s.size();
    while (a < z && s[a] == u' ') ++a;
    while (z > a && s[z - 1] == u' ') --z;
    return s.mid(a, z - a);
}

bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// What the line [l.text, l.textEnd) of text is; its name as offsets into text.
void parseLine(QStringView text, IniFile::Line& l) {
    qsizetype a = l.text, z = l.textEnd;
    trimProfileBlanks(text, a, z);
    // The line keeps its default kind Blank, which setValue relies on to find where a section's
    // content ends.
    if (a == z) return;
    if (text[a] == u'[') {
        // Without a "]" the scan stops at z, so "[abc" still opens section abc. Text after the
        // first "]" is ignored.
        qsizetype close = a + 1;
        while (close < z && text[close] != u']') ++close;
        l.kind = IniFile::Line::Section;
        l.name = a + 1;
        l.nameEnd = close;
        trimProfileBlanks(text, l.name, l.nameEnd);
        return;
    }
    if (text[a] == u';') {
        l.kind = IniFile::Line::Comment;
        return;
    }
    // Whatever is left is a key, even without "=": the whole trimmed line is then its name and eq
    // stays -1.
    l.kind = IniFile::Line::Key;
    const qsizetype eq = text.mid(l.text, l.textEnd - l.text).indexOf(u'=');
    l.name = a;
    l.nameEnd = z;
    if (eq >= 0) {
        // indexOf counted from the line's start, so l.text is added to get an offset into the
        // whole text. For " a = b" starting at 10, eq is 13 and the name shrinks from [10, 13) to
        // [11, 12).
        l.eq = l.text + eq;
        l.name = l.text;
        l.nameEnd = l.eq;
        trimProfileBlanks(text, l.name, l.nameEnd);
    }
}

QString finishValue(QStringView raw) {
    // Blanks go before the quotes, so blanks inside the quotes survive.
    QString v = trimProfileBlanks(raw);
    // The size test keeps a lone quote from serving as both ends. Only one pair is removed.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    // The 1024-byte buffer of the original call, cut at a whole character.
    v = gfunCutByteLen(v, 1023);
    const qsizetype nul = v.indexOf(QChar(u'\0'));
    if (nul >= 0) v.truncate(nul);
    return v;
}

}  // namespace

IniFile::IniFile(const QByteArray& bytes) : m_bytes(bytes) { parse(); }

IniFile IniFile::read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return IniFile(f.readAll());
}

void IniFile::parse() {
    m_lines.clear();
    // An upper bound: CR LF is counted twice, and the 1 is for a last line without a break.
    m_lines.reserve(m_bytes.count('\n') + m_bytes.count('\r') + 1);
    forEachLine(m_bytes, '\r', '\n', [&](qsizetype start, qsizetype end, qsizetype next) {
        Line l;
        l.start = start;
        l.end = end;
        l.next = next;
        m_lines.append(l);
    });
    // One conversion for the whole file: CR and LF never fall inside a CP932 character,
    // so the decoded text breaks into the same lines.
    m_text = fromCp932(m_bytes);
    // Pairs decoded lines with byte lines by index. The bounds test in the loop keeps surplus
    // decoded lines from writing past m_lines, and the count afterwards shows whether both walks
    // agreed.
    int i = 0;
    bool same = true;
    forEachLine(m_text, QChar(u'\r'), QChar(u'\n'), [&](qsizetype start, qsizetype end, qsizetype) {
        if (i < m_lines.size()) {
            m_lines[i].text = start;
            m_lines[i].textEnd = end;
        }
        ++i;
    });
    same = i == m_lines.size();
    if (!same) {
        // Not expected; each line decoded on its own then.
        m_text.clear();
        // The text then holds the lines joined without breaks. That is enough, since it is read
        // only through the offsets.
        for (Line& l : m_lines) {
            l.text = m_text.size();
            m_text += fromCp932(m_bytes.mid(l.start, l.end - l.start));
            l.textEnd = m_text.size();
        }
    }
    for (Line& l : m_lines) parseLine(m_text, l);
}

QStringView IniFile::textOf(const Line& l) const {
    return QStringView(m_text).mid(l.text, l.textEnd - l.text);
}

QStringView IniFile::nameOf(const Line& l) const {
    return QStringView(m_text).mid(l.name, l.nameEnd - l.name);
}

void IniFile::findSection(const QString& section, int& first, int& last) const {
    first = -1;
    last = int(m_lines.size());
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != Line::Section) continue;
        if (first >= 0) {
            last = i;
            return;
        }
        if (sameName(nameOf(m_lines[i]), section)) first = i;
    }
}

QString IniFile::value(const QString& section, const QString& key) const {
    const QString k = trimAsciiSpaces(key);
    // A line such as "=x" has an empty name, which an empty key would otherwise match.
    if (k.isEmpty()) return {};
    int first = 0, last = 0;
    findSection(trimAsciiSpaces(section), first, last);
    if (first < 0) return {};
    for (int i = first + 1; i < last; ++i) {
        const Line& l = m_lines[i];
        // The first equal key decides, even when it has no "=" and so answers an empty text.
        if (l.kind == Line::Key && sameName(nameOf(l), k))
            return l.eq < 0 ? QString()
                            : finishValue(QStringView(m_text).mid(l.eq + 1, l.textEnd - l.eq - 1));
    }
    return {};
}

int IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    static const QByteArray crlf("\r\n");
    const QString sec = trimAsciiSpaces(section);
    const QString k = trimAsciiSpaces(key);
    int replaced = 0;
    int first = 0, last = 0;
    findSection(sec, first, last);

    if (first < 0) {
        // Without this break the new header would run on at the end of the last line.
        if (!m_lines.isEmpty() && !m_lines.back().hasBreak()) m_bytes += crlf;
        m_bytes += toCp932(QLatin1Char('[') + sec + QLatin1Char(']'), &replaced) + crlf;
        m_bytes += toCp932(k + QLatin1Char('=') + value, &replaced) + crlf;
        parse();
        return replaced;
    }

    int replace = -1;
    int after = first;  // the last line of the section that is not blank
    QString newText;
    for (int i = first + 1; i < last; ++i) {
        const Line& l = m_lines[i];
        // Comments count as content, blank lines do not, so a new key lands above the blank lines
        // that part two sections. In an empty section it goes directly below the header.
        if (l.kind != Line::Blank) after = i;
        if (l.kind == Line::Key && sameName(nameOf(l), k)) {
            replace = i;
            // The key keeps its spelling and everything before "=".
            newText = (l.eq < 0 ? nameOf(l).toString() + QLatin1Char('=')
                                : textOf(l).left(l.eq - l.text + 1).toString()) +
                      value;
            // Leaves the bytes untouched when nothing would change. A line lacking its "=" or its
            // break is rewritten to gain it.
            if (l.eq >= 0 && textOf(l) == newText && l.hasBreak()) return 0;
            break;
        }
    }

    QByteArray out;
    out.reserve(m_bytes.size() + 64);
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        if (i == replace) {
            out += toCp932(newText, &replaced);
            // The line keeps its own kind of break; only a last line without one gets CR LF.
            out += l.hasBreak() ? m_bytes.mid(l.end, l.next - l.end) : crlf;
            continue;
        }
        // Copied as bytes, not encoded again from the text, so characters that would not survive
        // the round trip stay as they were.
        out += m_bytes.mid(l.start, l.next - l.start);
        if (replace < 0 && i == after) {
            if (!l.hasBreak()) out += crlf;
            out += toCp932(k + QLatin1Char('=') + value, &replaced) + crlf;
        }
    }
    m_bytes = out;
    // The offsets in m_lines still describe the old bytes until this runs, and mprcPutIni calls
    // setValue several times on one object.
    parse();
    return replaced;
}

QString iniPath() { return programPath(datafiles::kSettings); }

QString iniValue(const QByteArray& file, const QString& section, const QString& key) {
    return IniFile(file).value(section, key);
}

QByteArray iniWithValue(const QByteArray& file, const QString& section, const QString& key,
                        const QString& value) {
    IniFile f(file);
    f.setValue(section, key, value);
    return f.bytes();
}

QString mfunGetIni(const QString& section, const QString& key, const QString& path) {
    return IniFile::read(path).value(section, key);
}

int mprcPutIni(const QString& section, const QString& key, const QString& value,
               const QString& path) {
    return mprcPutIni(section, {{key, value}}, path);
}

int mprcPutIni(const QString& section, const QList<QPair<QString, QString>>& values,
               const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) throw vbFailure(FileResult::kAccess, path);
    IniFile file;
    if (info.exists()) {
        QFile f(path);
        // Opened here and not through IniFile::read, which answers an empty file on failure; that
        // would replace an unreadable file with just the new keys.
        if (!f.open(QIODevice::ReadOnly)) throw vbFailure(FileResult::kAccess, path);
        file = IniFile(f.readAll());
    }
    const QByteArray old = file.bytes();
    int replaced = 0;
    for (const auto& [key, value] : values) replaced += file.setValue(section, key, value);
    // Saving equal values writes nothing. A missing file is created even if there are no values to
    // write.
    if (info.exists() && file.bytes() == old) return replaced;
    // Once the new file is in place, a failed sync of the folder is no failed save.
    const FileResult r = replaceFile(path, file.bytes());
    if (!r.ok()) throw Failure(r.code, r.description + QLatin1Char(' ') + path);
    return replaced;
}

QString trimSpaces(const QString& text) {
    // Here the full-width space U+3000 counts, while tabs do not.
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
    // Tested after rounding, so -0.4 becomes 0 and passes, while 16777216 is refused.
    if (v < 0 || v > 0xFFFFFF) return std::nullopt;
    return quint32(v);
}

std::optional<double> iniFontSize(const QString& text) {
    const std::optional<double> n = parseNumber(text);
    if (!n) return std::nullopt;
    const float size = float(*n);
    // Written as a negated comparison so that NaN is refused too. A number too small for single
    // precision has become 0 by now and is refused; 2048 itself passes.
    if (!(size > 0.0f) || size > 2048.0f) return std::nullopt;
    return double(size);
}

std::optional<bool> iniFlag(const QString& text) {
    const std::optional<double> n = parseNumber(text);
    if (!n) return std::nullopt;
    // Other numbers answer false, -1 included; only a text that is no number gives the empty
    // answer.
    return *n == 1.0;
}

// Seven digits hide the error of single precision: 8.1 is held as about 8.1000004 and still prints
// as "8.1".
QString iniFontSizeText(double points) { return QString::number(double(float(points)), 'g', 7); }
