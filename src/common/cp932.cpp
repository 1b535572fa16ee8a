/*
 * Converts text to and from CP932 through iconv and counts its width in one- and two-byte
 * characters. toCp932 and isDoubleByte both pass a code point through mapChar and then cached,
 * which calls encodeOne on a miss. Unmappable characters become kGetaCp932 on the way out, and
 * undecodable bytes become U+FFFD on the way back.
 */
#include "common/cp932.h"

#include <QHash>

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace {

// Swaps each character for the look-alike that the Windows CP932 table uses in its place.
char32_t mapChar(char32_t c) {
    switch (c) {
    case 0x301C: return 0xFF5E;  // 〜 → ～
    case 0x2212: return 0xFF0D;  // − → －
    case 0x2014: return 0x2015;  // — → ―
    case 0x2016: return 0x2225;  // ‖ → ∥
    case 0x00A2: return 0xFFE0;  // ¢ → ￠
    case 0x00A3: return 0xFFE1;  // £ → ￡
    case 0x00AC: return 0xFFE2;  // ¬ → ￢
    default: return c;
    }
}

// Bytes one code point takes in CP932, 0 when it has no mapping.
QByteArray encodeOne(char32_t c) {
    static iconv_t cd = iconv_open("CP932", "UTF-32LE");
    static std::mutex lock;
    // One descriptor serves every call and carries conversion state, so calls take turns on it.
    std::lock_guard<std::mutex> guard(lock);
    // UTF-32LE wants the lowest byte first: U+3042 becomes 42 30 00 00.
    char in[4] = {char(c & 0xff), char((c >> 8) & 0xff), char((c >> 16) & 0xff), char(c >> 24)};
    char out[8];
    char* ip = in;
    char* op = out;
    size_t il = 4, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1)) return {};
    return QByteArray(out, int(op - out));
}

const QByteArray& cached(char32_t c) {
    static QHash<char32_t, QByteArray> cache;
    auto it = cache.find(c);
    // A failed conversion is kept too, as an empty array, so it is not tried again.
    if (it == cache.end()) it = cache.insert(c, encodeOne(c));
    return it.value();
}

}  // namespace

QString mapForCp932(const QString& text) {
    QString out;
    out.reserve(text.size());
    // QChar::fromUcs4, not QString::fromUcs4: that one takes a lone U+FEFF for a byte-order mark.
    for (char32_t c : text.toUcs4()) out += QChar::fromUcs4(mapChar(c));
    return out;
}

QByteArray toCp932(const QString& text, int* replaced) {
    QByteArray out;
    out.reserve(text.size() * 2);
    for (char32_t c : text.toUcs4()) {
        c = mapChar(c);
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        const QByteArray& b = cached(c);
        if (!b.isEmpty()) {
            out += b;
            continue;
        }
        out += kGetaCp932;
        if (replaced) ++*replaced;
    }
    return out;
}

QString getaReplacementText(int count) {
    return QStringLiteral("Shift_JISで表せない文字%1文字を「〓」に置き換えました。").arg(count);
}

QString fromCp932(const QByteArray& bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    QByteArray out;
    // Four bytes per input byte are enough: a one-byte half-width kana or a replaced byte takes
    // three in UTF-8.
    out.resize(bytes.size() * 4 + 4);
    char* ip = const_cast<char*>(bytes.constData());
    size_t il = size_t(bytes.size());
    char* op = out.data();
    size_t ol = size_t(out.size());
    while (il > 0) {
        // On failure iconv leaves the pointers just after what it converted, so the loop replaces
        // one byte and resumes behind it.
        if (iconv(cd, &ip, &il, &op, &ol) != size_t(-1)) break;
        if (errno == EILSEQ || errno == EINVAL) {
            // U+FFFD for a byte that is no CP932 character.
            const char repl[] = "\xEF\xBF\xBD";
            for (char r : std::string_view(repl, 3)) {
                *op++ = r;
                --ol;
            }
            ++ip;
            --il;
        } else {
            break;
        }
    }
    iconv_close(cd);
    out.truncate(int(op - out.data()));
    return QString::fromUtf8(out);
}

bool isDoubleByte(char32_t c) {
    c = mapChar(c);
    if (c < 0x80) return false;
    return cached(c).size() == 2;
}

// "Aあ" counts 1 + 2 = 3, while a half-width kana counts 1.
int byteLen(const QString& text) {
    int n = 0;
    for (char32_t c : text.toUcs4()) n += isDoubleByte(c) ? 2 : 1;
    return n;
}
