/*
 * Converts text between kana scripts and widths, and decides whether a text can stand in a
 * reading. The ICU conversions all go through apply, which picks a transliterator by its rule and
 * builds it on first use, so a rule ICU cannot supply throws from whichever conversion asks first.
 * Conversions to half width end in narrowOldKana, which replaces the old kana ICU leaves wide.
 * narrowAscii and the two checks instead compare UTF-16 units with fixed ranges.
 */
#include "common/kanaconv.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <utility>
#include <stdexcept>

namespace {

// The half-width katakana mode's own output: the kana, their marks and punctuation and
// the ideographic space (U+3000 to U+30FF) narrowed (the full-width letters and digits
// by narrowAscii).
constexpr const char* kHalfKanaMode = "Hiragana-Katakana; [\\u3000-\\u30FF] Fullwidth-Halfwidth";

std::unique_ptr<icu::Transliterator> make(const char* id) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
        icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !t)
        throw std::runtime_error(std::string("ICU transliterator unavailable: ") + id);
    return t;
}

QString apply(const char* id, const QString& text) {
    if (text.isEmpty()) return text;
    // Created once per rule; the program runs on one thread.
    struct Cache {
        const char* id;
        std::unique_ptr<icu::Transliterator> t;
    };
    static Cache caches[] = {{"Fullwidth-Halfwidth", nullptr},
                             {"Hiragana-Katakana", nullptr},
                             {"Halfwidth-Fullwidth", nullptr},
                             {kHalfKanaMode, nullptr}};
    icu::Transliterator* t = nullptr;
    for (Cache& c : caches) {
        // The ids are compared by content, not by pointer. A rule missing from the table above
        // matches nothing and ends in the logic_error below, so a new rule needs its own entry
        // here.
        if (qstrcmp(c.id, id) != 0) continue;
        // If make throws, the slot stays null and the next call tries again.
        if (!c.t) c.t = make(id);
        t = c.t.get();
    }
    if (!t) throw std::logic_error("unknown transliterator");
    icu::UnicodeString u(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    t->transliterate(u);
    return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
}

}  // namespace

namespace {
// The old kana ヰ ヱ (and their voiced forms) have no half-width forms of their own; a
// reading writes them as the kana they are read as today, so that ｽｴ finds すゑ.
QString narrowOldKana(QString text) {
    static const std::pair<char16_t, const char16_t*> kOld[] = {
        {u'ヰ', u"ｲ"}, {u'ヱ', u"ｴ"}, {u'ヸ', u"ｲﾞ"}, {u'ヹ', u"ｴﾞ"}};
    // A voiced form becomes two characters, so the text can grow: ヸ gives ｲﾞ.
    for (const auto& [from, to] : kOld) text.replace(QChar(from), QString::fromUtf16(to));
    return text;
}
}  // namespace

QString toHalfWidth(const QString& text) {
    return narrowOldKana(apply("Fullwidth-Halfwidth", text));
}

QString toKatakana(const QString& text) { return apply("Hiragana-Katakana", text); }

// Katakana must come first, as the width step leaves hiragana alone: すゑ becomes スヱ, then ｽヱ, then
// ｽｴ.
QString toHalfKana(const QString& text) { return toHalfWidth(toKatakana(text)); }

QString toFullWidth(const QString& text) { return apply("Halfwidth-Fullwidth", text); }

QString asHalfKanaMode(const QString& text) {
    return narrowOldKana(narrowAscii(apply(kHalfKanaMode, text)));
}

QString narrowAscii(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // This run lies 0xFEE0 above ASCII 0x21 to 0x7E: １ (0xFF11) becomes 0x31. The ideographic
        // space is outside it and needs its own case.
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            c = QLatin1Char(' ');
    }
    return out;
}

// The three calls reach all four cached rules, toHalfKana using two. The samples must not be
// empty, since apply returns an empty text before it builds anything.
void warmKanaConversion() {
    (void)toHalfKana(QStringLiteral("あ"));
    (void)toFullWidth(QStringLiteral("ｱ"));
    (void)asHalfKanaMode(QStringLiteral("あ"));
}

QString convertReading(const QString& reading, qint32 code) {
    return code == vbWide ? toFullWidth(reading) : toHalfWidth(reading);
}

bool isKanaReading(const QString& text) {
    // Empty text is refused here, whereas isReadingText accepts it.
    if (text.isEmpty()) return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool kana = (u >= 0x3041 && u <= 0x309F)      // hiragana
                          || (u >= 0x30A0 && u <= 0x30FF)   // katakana, ー, ・
                          || (u >= 0xFF65 && u <= 0xFF9F);  // half-width katakana
        // The ASCII bound matters: isLetterOrNumber alone would let kanji through, as Unicode
        // counts them as letters.
        const bool romaji = (u < 0x80 && QChar::isLetterOrNumber(u)) || u == '-' ||
                            (u >= 0xFF10 && u <= 0xFF19) || (u >= 0xFF21 && u <= 0xFF3A) ||
                            (u >= 0xFF41 && u <= 0xFF5A) || u == 0xFF0D;
        if (!kana && !romaji) return false;
    }
    return true;
}

bool isReadingText(const QString& text) {
    for (const QChar c : toHalfKana(text)) {
        const char16_t u = c.unicode();
        // Control characters such as line breaks fail too, and a character stored as a surrogate
        // pair fails on its first half.
        if ((u < 0x20 || u > 0x7E) && (u < 0xFF61 || u > 0xFF9F)) return false;
    }
    return true;
}

QString readingRefusedMessage(const QString& what) {
    return what + QStringLiteral("に漢字など使えない文字が含まれています。\r\n"
                                 "カナ・英数字で入力してください。");
}
