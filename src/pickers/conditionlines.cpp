/*
 * Turns what the search pads hold into a condition line or into the message that refuses it. The
 * line builders check in a fixed order, first for missing input and then for values that cannot be
 * searched, and only then assemble the text, so a result has either a line or a message. Member
 * numbers stay digit strings while they are compared; they become integers just for the name
 * lookup.
 */
#include "pickers/conditionlines.h"

#include "common/vbformat.h"
#include "pickers/memberlookup.h"

#include <QStringList>

namespace {

// "007" gives "7", and zeros alone give an empty string, which isZero relies on.
QString withoutLeadingZeros(const QString& digits) {
    qsizetype i = 0;
    while (i < digits.size() && digits.at(i) == u'0') ++i;
    return digits.mid(i);
}

// Digit strings as numbers, however long: the longer (without its leading zeros) is the
// larger, and of two as long the one that sorts later.
int compareNumbers(const QString& a, const QString& b) {
    const QString x = withoutLeadingZeros(a), y = withoutLeadingZeros(b);
    // "0100" against "99" compares three digits with two and gives 1, where plain text order would
    // put "0100" first.
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

// An empty box is not zero: it leaves its end of the range open, whereas "000" is refused.
bool isZero(const QString& digits) {
    return !digits.isEmpty() && withoutLeadingZeros(digits).isEmpty();
}

}  // namespace

ConditionLine kanaRangeLine(const QString& from, const QString& to) {
    const QString head = QStringLiteral("ふりがなが「");
    if (from.isEmpty() && to.isEmpty())
        return refusedLine(QStringLiteral("ふりがなを入力してください"));
    if (from.isEmpty()) return {head + to + QStringLiteral("以前」"), {}};
    if (to.isEmpty()) return {head + from + QStringLiteral("以降」"), {}};
    // By the characters' codes, as the half-width readings are stored and compared.
    if (from.compare(to) > 0) return refusedLine(kWrongOrder);
    if (from == to) return {head + from + QStringLiteral("」"), {}};
    return {head + from + QStringLiteral("～") + to + QStringLiteral("」"), {}};
}

// Both wave characters are tested because they are different codes that look alike.
bool isReadingLineMark(QChar c) {
    return c == u'「' || c == u'」' || c == u'～' || c == u'〜' || c == u'以';
}

QString withoutReadingLineMarks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!isReadingLineMark(c)) out += c;
    return out;
}

ConditionLine memberRangeLine(const QString& from, const QString& to, const QString& fromName) {
    const QString a = trimBlanks(from), b = trimBlanks(to);
    const QString head = QStringLiteral("会員番号が「");
    if (a.isEmpty() && b.isEmpty())
        return refusedLine(QStringLiteral("会員番号を指定してください"));
    // Member number 0 marks a visit without a customer, however many zeros it is typed with.
    if (isZero(a) || isZero(b)) return refusedLine(QStringLiteral("未設定は顧客検索できません"));
    // Order matters only with both ends given. 5 and 05 compare as equal and pass, to become a
    // range below.
    if (!a.isEmpty() && !b.isEmpty() && compareNumbers(b, a) < 0) return refusedLine(kWrongOrder);
    if (b.isEmpty()) return {head + a + QStringLiteral("以上」"), {}};
    if (a.isEmpty()) return {head + b + QStringLiteral("以下」"), {}};
    // One number only when the boxes read the same: 5 and 05 make a range.
    if (a == b) return {head + a + QStringLiteral("」･･･") + fromName, {}};
    return {head + a + QStringLiteral("～") + b + QStringLiteral("」"), {}};
}

std::optional<qint32> memberNumberOf(const QString& digits) {
    // Blanks go first, since a leading blank would stop the removal of the zeros: " 007" becomes
    // "7".
    return typedMemberNumber(withoutLeadingZeros(trimBlanks(digits)));
}

QString memberNameShown(Connection& db, int shop, const QString& digits) {
    if (trimBlanks(digits).isEmpty()) return QString();
    const std::optional<qint32> id = memberNumberOf(digits);
    // A number that cannot be a customer's and one that finds nobody both end as an empty
    // optional, so they show the same text.
    const std::optional<QString> name = id ? memberName(db, shop, *id) : std::nullopt;
    return name ? *name : QStringLiteral("該当無し（空き）");
}

ConditionLine telephoneLine(const QString& number, TelFields fields) {
    if (number.isEmpty()) return refusedLine(QStringLiteral("電話番号を入力してください"));
    QStringList names;
    if (fields.tel1) names << QStringLiteral("TEL1");
    if (fields.tel2) names << QStringLiteral("TEL2");
    if (fields.keitai) names << QStringLiteral("携帯");
    if (names.isEmpty()) return refusedLine(QStringLiteral("検索する電話番号を選択してください。"));
    // Two ticked fields give for example "TEL1,携帯"; all three are written as one word instead of a
    // list.
    const QString searched = names.size() == 3 ? QStringLiteral("すべて") : names.join(u',');
    return {QStringLiteral("電話番号が「") + number + QStringLiteral("」（") + searched +
                QStringLiteral("）"),
            {}};
}
