/*
 * Writes condition lines from the input of the search dialogs and holds the table that ties each
 * kind's key to its title, dialog and group. Builders that can refuse input return a ConditionLine
 * with either the finished line or a message; the others return plain text. A finished line is a
 * title, "が「", a value and "」". parseConditionLine finds its way by the first two characters and
 * by the units, words and column widths inside, so a change of wording or padding here needs a
 * matching change there.
 */
#include "search/conditiontexts.h"

#include "common/era.h"
#include "common/vbformat.h"

#include <QDate>

#include <cmath>

namespace {

ConditionLine filed(const QString& line) { return {line, QString()}; }

// A number right-aligned in two characters: " 7", "12".
QString two(int n) { return QString::number(n).rightJustified(2, u' '); }
// Zero-padded so that birthday texts compare as text in the order of their numbers.
QString twoDigits(int n) { return QString::number(n).rightJustified(2, u'0'); }

// Only ASCII digits count; full-width ones and an empty text do not.
bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The leading whole number of a text, as the old runtime's Val read it.
int leadingInt(const QString& s) {
    const double v = vbVal(s);
    // The limit keeps the cast within int. A fraction is cut off, and anything not finite or too
    // large becomes 0.
    return std::isfinite(v) && std::abs(v) < 1e9 ? int(v) : 0;
}

}  // namespace

const std::array<ConditionKind, kConditionKinds>& conditionKinds() {
    // Each row stands at the position its index names, because callers use the index directly as a
    // subscript. Keys must stay unique, and each title must begin with its key. Captions need not:
    // 来店動機 and 来店ｻｲｸﾙ are written under 動機 and サイクル, since 来店 is already the key of 来店回数.
    static const std::array<ConditionKind, kConditionKinds> kinds{{
        {0, u"会員番号", u"会員", u"会員番号", "frmNoSelect2", 1},
        {1, u"ふりがな", u"ふり", u"ふりがな", "frmNameSelect4", 2},
        {2, u"電話番号", u"電話", u"電話番号", "frmTel", 3},
        {3, u"地区", u"地区", u"地区", "frmTiku", 4},
        {4, u"性別", u"性別", u"性別", "frmSex", 5},
        {5, u"分類１ﾒﾆｭｰ", u"分１", u"分１ﾒﾆｭｰ", "frmBunruiSyouSelect", 6},
        {6, u"分類２ﾒﾆｭｰ", u"分２", u"分２ﾒﾆｭｰ", "frmBunruiSyouSelect", 7},
        {7, u"職業", u"職業", u"職業", "frmJobSelect", 8},
        {8, u"主担当", u"主担", u"主担当", "frmTantouSelect", 9},
        {9, u"来店動機", u"動機", u"動機", "frmBunruiSyouSelect", 10},
        {10, u"ﾒｰﾙｱﾄﾞﾚｽ", u"ﾒｰ", u"ﾒｰﾙｱﾄﾞﾚｽ", "frmMailSelect", 11},
        {11, u"誕生日", u"誕生", u"誕生日", "frmBirthDay", 12},
        {12, u"年代", u"年代", u"年代", "frmOld", 13},
        {13, u"来店回数", u"来店", u"来店回数", "frmSuu", 18},
        {14, u"初来店日", u"初回", u"初回来店日", "frmCalendar", 19},
        {15, u"ポイント", u"ポイ", u"ポイント", "frmSuu", 20},
        {16, u"売上金額", u"売上", u"売上金額", "frmSuu", 21},
        {17, u"最終来店", u"最終", u"最終来店日", "frmCalendar", 23},
        {18, u"平均売上", u"平均", u"平均売上", "frmSuu", 22},
        {19, u"きっかけ", u"きっ", u"きっかけ", "frmKikkakeSelect", 16},
        {20, u"来店ｻｲｸﾙ", u"サイ", u"サイクル", "frmCycle", 14},
        {21, u"", u"F1", u"F1", "frmFree", 15},
        {22, u"", u"F2", u"F2", "frmFree", 15},
        {23, u"", u"F3", u"F3", "frmFree", 15},
        {24, u"紹介者", u"紹介", u"紹介者", "frmNameSelect", 17},
        {25, u"ﾒﾆｭｰ担当", u"ﾒﾆ", u"ﾒﾆｭｰ担当", "frmMenuTantou", 24},
    }};
    return kinds;
}

int conditionKindOfLine(const QString& line) {
    // A line of an earlier pass has ○ as its first character, which shifts the key by one so that
    // no row matches.
    const QString key = line.left(2);
    if (key.size() < 2) return -1;
    for (const ConditionKind& k : conditionKinds())
        if (key == QString::fromUtf16(k.key)) return k.index;
    return -1;
}

QString conditionTitle(int index, const std::array<QString, 3>& freeNames) {
    // at() throws for an index outside the table. For 21 to 23 the free item's own name follows F1
    // to F3.
    const ConditionKind& k = conditionKinds().at(index);
    QString title = QString::fromUtf16(k.title);
    if (index >= 21 && index <= 23) title += freeNames[index - 21];
    return title;
}

QStringList linesOfEarlierPasses(const QStringList& lines) {
    QStringList kept;
    for (const QString& l : lines)
        if (l.startsWith(u'○')) kept << l;
    return kept;
}

QString lookupConditionLine(ConditionLookup kind, int id, const QString& name) {
    switch (kind) {
    // Only the area number is padded to two characters; the parser skips leading blanks, so " 7:"
    // and "7:" both read as 7.
    case ConditionLookup::Area: return QStringLiteral("地区が「") + two(id) + u':' + name + u'」';
    case ConditionLookup::Job:
        return QStringLiteral("職業が「") + QString::number(id) + u':' + name + u'」';
    case ConditionLookup::Kikkake:
        return QStringLiteral("きっかけが「") + QString::number(id) + u':' + name + u'」';
    }
    return {};
}

QString lookupNothingChosen(ConditionLookup kind) {
    switch (kind) {
    case ConditionLookup::Area: return QStringLiteral("地区を選択してください");
    case ConditionLookup::Job: return QStringLiteral("職業を選択してください");
    case ConditionLookup::Kikkake: return QStringLiteral("きっかけを選択してください");
    }
    return {};
}

QString countTitle(int mode) {
    switch (mode) {
    case 2: return QStringLiteral("ポイント");
    case 3: return QStringLiteral("売上金額");
    case 4: return QStringLiteral("平均売上");
    default: return QStringLiteral("来店回数");
    }
}

// The missing number is reported before the missing choice of 以上 or 以下. The digits are put in as
// given: mode 3 with "5000" and 1 makes 売上金額が「5000円以上」.
ConditionLine countLine(int mode, const QString& digits, int maxMin) {
    if (digits.isEmpty()) return refusedLine(QStringLiteral("数値を入力をして下さい"));
    if (maxMin != 1 && maxMin != 2)
        return refusedLine(QStringLiteral("以上・以下を選択してください"));
    // The parser cuts the number at this same unit, so each mode must keep the unit its kind is
    // read with. Other modes fall back to 回, matching the default of countTitle.
    const QString unit = mode == 2                ? QStringLiteral("点")
                         : mode == 3 || mode == 4 ? QStringLiteral("円")
                                                  : QStringLiteral("回");
    return filed(countTitle(mode) + QStringLiteral("が「") + digits + unit +
                 (maxMin == 1 ? QStringLiteral("以上」") : QStringLiteral("以下」")));
}

QString ageBracketText(int value) {
    // The value counts tens: 2 gives "2" + "0才代", and 0 adds no digit, so the text is not "00才代".
    return (value == 0 ? QString() : QString::number(value)) + QStringLiteral("0才代");
}

ConditionLine ageBracketLine(int from, int to) {
    if (to < from) return refusedLine(kWrongOrder);
    const QString head = QStringLiteral("年代が「");
    // One bracket is written two wide, " 0才代" or "20才代". Two brackets are written by their first
    // ages: 2 and 3 give "20～30才代", which the parser extends to 39.
    if (from == to)
        return filed(head + (from == 0 ? QStringLiteral(" ") : QString::number(from)) +
                     QStringLiteral("0才代」"));
    return filed(head + QString::number(from * 10) + u'～' + QString::number(to * 10) +
                 QStringLiteral("才代」"));
}

AgeAnswer ageRangeLine(const QString& from, const QString& to) {
    // The trimmed copies serve the checks, while the line is built from the texts as typed. The
    // length limit also applies to the typed text, so " 5" passes and "  5" is refused.
    const QString f = from.trimmed(), t = to.trimmed();
    const QString range = QStringLiteral("0～99までの範囲で入力してください");
    if (f.isEmpty() && t.isEmpty())
        return {refusedLine(QStringLiteral("年齢を入力してください")), 1};
    // An age is a whole number of years, 0 to 99: "." or "1." is no age and would leave
    // the order check nothing to compare.
    if (!f.isEmpty() && (from.size() > 2 || !allDigits(f))) return {refusedLine(range), 1};
    if (!t.isEmpty() && (to.size() > 2 || !allDigits(t))) return {refusedLine(range), 2};
    if (!f.isEmpty() && !t.isEmpty() && f.toInt() > t.toInt()) return {refusedLine(kWrongOrder), 1};
    auto pad = [](const QString& s) { return s.rightJustified(2, u' '); };
    const QString head = QStringLiteral("年代が「");
    if (!f.isEmpty() && !t.isEmpty()) {
        // Compares the typed texts, so " 5" and "5" are written as a range from 5 to 5, which the
        // parser reads with the same bounds as the single age.
        if (from == to) return {filed(head + pad(from) + QStringLiteral("才」")), 0};
        return {filed(head + pad(from) + u'～' + pad(to) + QStringLiteral("才」")), 0};
    }
    if (!f.isEmpty()) return {filed(head + pad(from) + QStringLiteral("才以上」")), 0};
    return {filed(head + pad(to) + QStringLiteral("才以下」")), 0};
}

ConditionLine cycleLine(const QString& from, const QString& to) {
    // A side with only blanks counts as open, but a side that is filled goes into the line
    // untrimmed. The order is checked only when both are filled, and on rounded values: 10.4 and
    // 10 both count as 10 and pass in either order.
    const bool hasF = !from.trimmed().isEmpty(), hasT = !to.trimmed().isEmpty();
    if (!hasF && !hasT) return refusedLine(QStringLiteral("サイクルを入力してください"));
    // Read as the old runtime's Val reads a text ("." is 0), rounded half to even.
    if (hasF && hasT && roundHalfEven(vbVal(to)) < roundHalfEven(vbVal(from)))
        return refusedLine(kWrongOrder);
    const QString head = QStringLiteral("サイクルが「");
    if (hasF && hasT) {
        if (from == to) return filed(head + from + QStringLiteral("日」"));
        return filed(head + from + u'～' + to + QStringLiteral("日」"));
    }
    if (hasF) return filed(head + from + QStringLiteral("日以上」"));
    return filed(head + to + QStringLiteral("日以下」"));
}

const QStringList& birthdayEras() {
    // 令和 is offered too: a birthday dialog opened today presets today's era.
    static const QStringList list{QStringLiteral("明治"), QStringLiteral("大正"),
                                  QStringLiteral("昭和"), QStringLiteral("平成"),
                                  QStringLiteral("令和"), QStringLiteral("西暦")};
    return list;
}

QString birthdaySideText(const QString& era, const QString& year, int month, int day,
                         bool withDay) {
    QString out;
    // A blank year drops the era and 年 together, leaving just the month and perhaps the day. With
    // 昭和, "55", 5 and 10 the result is 昭和55年5月10日.
    const QString y = year.trimmed();
    if (!y.isEmpty()) out += era + y + u'年';
    out += QString::number(month) + u'月';
    if (withDay && day > 0) out += QString::number(day) + u'日';
    return out;
}

namespace {

// The Western year of a side's year text (up to and including "年"), read as
// "<text>1月1日" would be: an era name and its year (the era's first year + n - 1), or a
// Western year with the two-digit rule (00-29 20xx, 30-99 19xx). 0 when it reads as no day.
int westernYear(const QString& yearText) {
    QString y = yearText;
    y.chop(1);  // 年
    // Once an era name matches, its answer is final: a bad year gives 0 and is not tried as a
    // Western year. For an era that starts in 1926, year 55 is 1926 + 55 - 1 = 1980.
    for (const Era& e : eras()) {
        if (!y.startsWith(e.name)) continue;
        const QString n = y.mid(e.name.size()).trimmed();
        const int v = n == u"元" ? 1 : allDigits(n) && n.size() <= 2 ? n.toInt() : 0;
        return v >= 1 ? e.start.year() + v - 1 : 0;
    }
    y = y.trimmed();
    if (!allDigits(y) || y.size() > 4) return 0;
    const int v = y.toInt();
    if (y.size() <= 2) return v < 30 ? 2000 + v : 1900 + v;
    // Three or four digits must amount to at least 100, so "0050" is refused and not taken as a
    // two-digit year.
    return v >= 100 ? v : 0;
}

struct Side {
    QString value;
    QString message;
};

Side birthdaySide(bool withYear, const QString& text) {
    // An empty side is not an error: it has neither value nor message, and birthdayLine treats it
    // as open.
    if (text.isEmpty()) return {};
    QString value;
    QString rest = text;
    const qsizetype nen = text.indexOf(u'年');
    if (withYear) {
        if (nen < 0) return {{}, QStringLiteral("誕生年を入力してください")};
        const int year = westernYear(text.left(nen + 1));
        if (year == 0) return {{}, QStringLiteral("誕生年が正しくありません")};
        // Four digits for the year, like two for month and day, make the later text comparison
        // follow the calendar.
        value = QString::number(year).rightJustified(4, u'0') + u'年';
    }
    // Without withYear a year in the text is skipped, and the value begins with the month.
    if (nen >= 0) rest = text.mid(nen + 1);
    const qsizetype tsuki = rest.indexOf(u'月');
    value += twoDigits(leadingInt(rest.left(tsuki))) + u'月';
    const qsizetype hi = rest.indexOf(u'日');
    // Takes what lies between 月 and 日. In "5月10日" these are at 1 and 4, so two characters are read
    // from position 2, giving 10.
    if (hi >= 0) value += twoDigits(leadingInt(rest.mid(tsuki + 1, hi - tsuki - 1))) + u'日';
    return {value, {}};
}

}  // namespace

ConditionLine birthdayLine(bool withYear, const QString& from, const QString& to) {
    if (from.isEmpty() && to.isEmpty())
        return refusedLine(QStringLiteral("誕生日を入力してください"));
    // The From side is checked first, so its message is the one shown when both sides are wrong.
    const Side f = birthdaySide(withYear, from);
    if (!f.message.isEmpty()) return refusedLine(f.message);
    const Side t = birthdaySide(withYear, to);
    if (!t.message.isEmpty()) return refusedLine(t.message);
    // Only dates with a year are compared; 12月 to 01月 without one is accepted.
    if (withYear && !f.value.isEmpty() && !t.value.isEmpty() && f.value > t.value)
        return refusedLine(QStringLiteral("日付の大小関係が正しくありません"));
    const QString head = QStringLiteral("誕生日が「");
    if (!f.value.isEmpty() && !t.value.isEmpty()) {
        if (f.value == t.value) return filed(head + f.value + u'」');
        return filed(head + f.value + u'～' + t.value + u'」');
    }
    if (!f.value.isEmpty()) return filed(head + f.value + QStringLiteral("以降」"));
    return filed(head + t.value + QStringLiteral("以前」"));
}

QString menuClassTitle(int mode) {
    switch (mode) {
    case 2: return QStringLiteral("分２ﾒﾆｭｰ");
    case 3: return QStringLiteral("動機");
    default: return QStringLiteral("分１ﾒﾆｭｰ");
    }
}

QString menuClassLine(int mode, int tid, int sid, const QString& name) {
    // Both numbers have to stay below 100. two() pads but does not cut, and a third digit would
    // shift the four-character code the parser reads.
    const QString head = menuClassTitle(mode) + QStringLiteral("が「") + two(tid);
    // The blank before 0 keeps the item column two wide: class 5 as a whole starts " 5 0:", its
    // item 12 starts " 512:".
    if (sid == 0) return head + QStringLiteral(" 0:") + name + QStringLiteral("-大分類」");
    return head + two(sid) + u':' + name + u'」';
}

QStringList freeConditionLines(int item, const QString& title, const QStringList& texts) {
    QStringList lines;
    // Blank texts are skipped and the others kept untrimmed. Item 1 with title 趣味 and text テニス
    // gives F1趣味が「テニス」, whose head the parser compares with the current title.
    for (const QString& t : texts)
        if (!t.trimmed().isEmpty())
            lines << u'F' + QString::number(item) + title + QStringLiteral("が「") + t + u'」';
    return lines;
}

ConditionLine sexLine(int sex) {
    if (sex != 1 && sex != 2) return refusedLine(QStringLiteral("性別を選択してください"));
    // The value must begin with exactly 男性 for 1, as the parser compares those two characters and
    // takes anything else as 2.
    return filed(QStringLiteral("性別が「") +
                 (sex == 1 ? QStringLiteral("男性") : QStringLiteral("女性")) + u'」');
}

ConditionLine mailLine(int choice, const QString& text) {
    const QString head = QStringLiteral("ﾒｰﾙｱﾄﾞﾚｽが「");
    switch (choice) {
    case 1:
        // Kept as the shop's saved searches know it, though the search matches literally.
        for (const QChar c : text)
            if (c == u'*' || c == u'%' || c == u',' || c == u'\'' || c == u'"')
                return refusedLine(QStringLiteral("入力文字が正しくありません"));
        // Without a text to look for, the colon is left out too; the parser takes あり： as the sign
        // that a text follows.
        if (text.trimmed().isEmpty()) return filed(head + QStringLiteral("あり」"));
        return filed(head + QStringLiteral("あり：") + text + u'」');
    case 2: return filed(head + QStringLiteral("なし」"));
    case 3: return filed(head + QStringLiteral("送信不能」"));
    default: return refusedLine(QStringLiteral("選択してください"));
    }
}
