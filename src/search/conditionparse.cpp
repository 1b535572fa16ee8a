/*
 * Turns one condition line back into data. The first two characters choose the kind, the text
 * between the brackets gives the value, and a switch on the kind fills just the fields that kind
 * uses. Some kinds also read the whole line or what follows the closing bracket, because part of
 * their meaning stands outside the value. Where a kind's check of its value fails, the result has
 * kind -1, the same as for an unknown line; conditionLineUnreadable tells the two apart by asking
 * for the kind again.
 */
#include "search/conditionparse.h"

#include "common/vbformat.h"
#include "search/conditiontexts.h"

#include <QRegularExpression>

namespace {

// The value of a line: from after the first "が「" up to the first "」".
QString valueOf(const QString& line) {
    const qsizetype start = line.indexOf(QStringLiteral("が「"));
    if (start < 0) return {};
    // The 2 steps over が and 「. Without a closing bracket the rest of the line is the value.
    const QString rest = line.mid(start + 2);
    const qsizetype end = rest.indexOf(u'」');
    return end < 0 ? rest : rest.left(end);
}

// A number as the old runtime's Val reads it: blanks, then digits up to the first other.
std::optional<double> number(const QString& text) {
    // Blanks may be ASCII or full-width. The match is anchored at the start and takes no sign: "
    // 7:X" gives 7, "X7" gives nothing.
    static const QRegularExpression re(
        QStringLiteral("^[ \\x{3000}]*([0-9]+(\\.[0-9]*)?|\\.[0-9]+)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toDouble();
}

// The number before a unit: "30才代" before 才 is 30.
std::optional<double> numberBefore(const QString& text, QChar unit) {
    const qsizetype at = text.indexOf(unit);
    return number(at < 0 ? text : text.left(at));
}

// The comparison a count line ends with: "<unit>」" is =, "上」" ≥, anything else ≤.
Compare countCompare(const QString& line, QChar unit) {
    const QString tail = line.right(2);
    if (tail == QString(unit) + u'」') return Compare::Equal;
    if (tail == u"上」") return Compare::AtLeast;
    return Compare::AtMost;
}

// Birthday bounds: 1980年05月 → 1980/05/00 as a from, 1980/05/99 as a to; 05月10日 → 05/10.
QString birthBound(QString text, bool isFrom) {
    // 00 sorts before and 99 after each real day, so a bound without a day takes in its whole
    // month.
    if (!text.contains(u'日')) text += isFrom ? QStringLiteral("00日") : QStringLiteral("99日");
    text.replace(u'年', u'/');
    text.replace(u'月', u'/');
    text.remove(u'日');
    return text;
}

}  // namespace

ParsedLine parseConditionLine(const QString& line, const std::array<QString, 3>& freeNames) {
    ParsedLine p;
    const int kind = conditionKindOfLine(line);
    if (kind < 0) return p;
    p.kind = kind;
    p.group = conditionKinds()[kind].group;
    const QString v = valueOf(line);
    // A fresh ParsedLine drops the kind and group already set in p; returning p would pass the
    // line off as readable.
    auto fail = [] { return ParsedLine{}; };
    switch (kind) {
    case 0: {  // 会員: a～b, a以上, b以下, a
        // i is the place of 以 in both 以上 and 以下, so 以上 has to be tested before the plain i >= 0.
        // "100以上" becomes 100 to 999999999 and "100以下" becomes 1 to 100; both bounds are filled,
        // as the check below requires.
        const qsizetype wave = v.indexOf(u'～'), i = v.indexOf(u'以');
        if (wave >= 0) {
            p.low = number(v.left(wave));
            p.high = number(v.mid(wave + 1));
        } else if (v.contains(QStringLiteral("以上"))) {
            p.low = number(v.left(i));
            p.high = 999999999;
        } else if (i >= 0) {
            p.low = 1;
            p.high = number(v.left(i));
        } else {
            p.low = p.high = number(v);
        }
        if (!p.low || !p.high) return fail();
        break;
    }
    case 1: {  // ふり: a～b, a, a以降, b以前
        const qsizetype wave = v.indexOf(u'～'), i = v.indexOf(u'以');
        if (wave >= 0) {
            p.textLow = v.left(wave);
            p.textHigh = v.mid(wave + 1);
        } else if (v.contains(QStringLiteral("以降"))) {
            p.textLow = v.left(i);
        } else if (i >= 0) {
            p.textHigh = v.left(i);
        } else {
            p.textLow = p.textHigh = v;
        }
        // A range or an open side leaves prefix false, and an open side's text stays empty.
        p.prefix = wave < 0 && i < 0;
        break;
    }
    case 2: {  // 電話: the digits, the columns after "」"
        p.text = v;
        const QString tail = line.mid(line.indexOf(u'」') + 1);
        const bool all = tail.contains(QStringLiteral("すべて"));
        p.tel1 = all || tail.contains(QStringLiteral("TEL1"));
        p.tel2 = all || tail.contains(QStringLiteral("TEL2"));
        p.keitai = all || tail.contains(QStringLiteral("携帯"));
        if (p.text.isEmpty()) return fail();
        break;
    }
    case 3:     // 地区
    case 7:     // 職業
    case 8:     // 主担
    case 19:    // きっ
    case 24:    // 紹介
    case 25: {  // ﾒﾆ
        // The master number stands before the colon. With no colon, left(-1) returns the whole
        // value, and number() still stops at the first character that is no digit.
        p.low = number(v.left(v.indexOf(u':')));
        if (!p.low) return fail();
        if (kind == 25) {
            // This tail keeps the bracket, so 指名 counts only directly after it and not inside a
            // name.
            const QString tail = line.mid(line.indexOf(u'」'));
            p.simei = tail.startsWith(QStringLiteral("」指名"))     ? 1
                      : tail.startsWith(QStringLiteral("」フリー")) ? 0
                                                                    : -1;
        }
        break;
    }
    case 4: p.sex = v.left(2) == u"男性" ? 1 : 2; break;
    case 5:
    case 6:
    case 9: {  // 分１, 分２, 動機: TTSS, SS " 0" the whole middle class
        // The code is two columns of two characters, blank-padded: " 512" gives tid 5 and sid 12,
        // " 3 0" gives 3 and 0. Trimming the value first would shift the columns.
        const QString code = v.left(4);
        const auto t = number(code.left(2)), s = number(code.mid(2, 2));
        if (code.size() < 4 || !t || !s) return fail();
        p.tid = int(*t);
        p.sid = int(*s);
        break;
    }
    case 10:  // ﾒｰ: the tests run on the whole line
        // あり is tested first because a typed address text follows it on the line and may itself
        // contain なし.
        if (line.contains(QStringLiteral("あり"))) {
            p.mail = 1;
            const qsizetype at = line.indexOf(QStringLiteral("あり："));
            // Skips the three characters of あり： and drops the closing bracket, so "あり：abc」" gives
            // "abc". A 」 inside the typed text survives, which valueOf would cut.
            if (at >= 0) p.text = line.mid(at + 3).chopped(1);
        } else if (line.contains(QStringLiteral("なし"))) {
            p.mail = 2;
        } else if (line.contains(QStringLiteral("送信不能"))) {
            p.mail = 3;
        } else {
            return fail();
        }
        break;
    case 11: {  // 誕生: X, X～Y, X以降, Y以前
        QString from, to;
        const qsizetype wave = v.indexOf(u'～'), i = v.indexOf(u'以');
        p.withYear = line.contains(u'年');
        if (wave >= 0) {
            from = v.left(wave);
            to = v.mid(wave + 1);
        } else if (v.contains(QStringLiteral("以降"))) {
            from = v.left(i);
            // Already complete with a day, so birthBound adds nothing to it: "05月10日以降" runs from
            // 05/10 to 99/99.
            to = p.withYear ? QStringLiteral("9999年99月99日") : QStringLiteral("99月99日");
        } else if (i >= 0) {
            to = v.left(i);
            // "00" as the open day, so a January birthday stored without its day is in.
            from = p.withYear ? QStringLiteral("1000年01月01日") : QStringLiteral("01月00日");
        } else {
            from = to = v;
        }
        p.textLow = birthBound(from, true);
        p.textHigh = birthBound(to, false);
        break;
    }
    case 12: {  // 年代
        // Range first, since "20～30才代" also contains 代: low is 20 and high is 30 + 9 = 39. A
        // single "20才代" gives 20 to 29, and "65才以下" gives 0 to 65.
        const QString t = v.trimmed();
        const qsizetype wave = t.indexOf(u'～');
        if (wave >= 0) {
            const QString after = t.mid(wave + 1);
            p.low = number(t.left(wave));
            p.high = numberBefore(after, u'才');
            if (p.high && after.contains(u'代')) *p.high += 9;
        } else if (t.contains(u'代')) {
            p.low = numberBefore(t, u'才');
            if (p.low) p.high = *p.low + 9;
        } else if (t.contains(QStringLiteral("以上"))) {
            p.low = numberBefore(t, u'才');
            p.high = 999;
        } else if (t.contains(u'以')) {
            p.low = 0;
            p.high = numberBefore(t, u'才');
        } else {
            p.low = p.high = numberBefore(t, u'才');
        }
        if (!p.low || !p.high) return fail();
        break;
    }
    case 13:    // 来店
    case 15:    // ポイ
    case 16:    // 売上
    case 18: {  // 平均
        const QChar unit = kind == 13 ? u'回' : kind == 15 ? u'点' : u'円';
        p.low = numberBefore(v, unit);
        // Takes the whole line, not v, because the closing bracket is part of the test: "10回以上」"
        // ends in "上」" and gives AtLeast with low 10.
        p.compare = countCompare(line, unit);
        if (!p.low) return fail();
        break;
    }
    case 14:    // 初回
    case 17: {  // 最終: 「yyyy/mm/dd以後」（含む） or 以前, （除く）
        const qsizetype i = v.indexOf(u'以');
        p.text = i < 0 ? v : v.left(i);
        // "2020/05/01以後" leaves "2020-05-01". The check below looks at the length of ten
        // characters only, not at whether the date exists.
        p.text.replace(u'/', u'-');
        p.compare = line.contains(QStringLiteral("後」")) ? Compare::After : Compare::Before;
        p.inclusive = line.contains(QStringLiteral("含む"));
        if (p.text.size() != 10) return fail();
        break;
    }
    case 20: {  // サイ
        // Unlike the member range, an open side stays unset here: "30日以上" has a low and no high.
        // The line is refused only when neither side could be read.
        const qsizetype wave = v.indexOf(u'～');
        if (wave >= 0) {
            p.low = number(v.left(wave));
            p.high = numberBefore(v.mid(wave + 1), u'日');
        } else if (v.contains(QStringLiteral("以上"))) {
            p.low = numberBefore(v, u'日');
        } else if (v.contains(u'以')) {
            p.high = numberBefore(v, u'日');
        } else {
            p.low = p.high = numberBefore(v, u'日');
        }
        if (!p.low && !p.high) return fail();
        break;
    }
    case 21:
    case 22:
    case 23: {  // F1..F3: read by the title the line was written with
        p.freeItem = kind - 20;
        const QString title = freeNames[p.freeItem - 1];
        const QString head = line.left(2) + title + QStringLiteral("が「");
        // The exact title is tried first, as it may itself contain "が「". If the title has changed
        // since the line was written, the first "が「" after the two-character key is used. When
        // there is none, -1 + 2 = 1 falls under the start < 2 check.
        const qsizetype start =
            line.startsWith(head) ? head.size() : line.indexOf(QStringLiteral("が「"), 2) + 2;
        const qsizetype end = line.lastIndexOf(u'」');
        if (start < 2 || end < start) return fail();
        // To the last "」": a typed "」" stays in the text.
        p.text = line.mid(start, end - start);
        break;
    }
    default: break;
    }
    return p;
}

bool conditionLineUnreadable(const QString& line, const std::array<QString, 3>& freeNames) {
    return conditionKindOfLine(line) >= 0 && parseConditionLine(line, freeNames).kind < 0;
}
