#pragma once
// How the search reads a condition line: the kind and the values it names, as data.
// The evaluator turns them into bound values of its statements; nothing of a line
// ever becomes SQL text. No widget header.
#include <QString>

#include <array>
#include <optional>

enum class Compare { Equal, AtLeast, AtMost, After, Before };

struct ParsedLine {
    int kind = -1;  // the kind's check box index (conditionKinds()), -1: not evaluated
    int group = 0;
    // Numbers: member range, ages, counts, day counts, master and staff numbers.
    std::optional<double> low, high;
    // Texts: readings, telephone digits, the mail text, birthday bounds, dates, free texts.
    QString text, textLow, textHigh;
    Compare compare = Compare::Equal;
    bool inclusive = false;  // 初回, 最終: （含む）
    bool withYear = false;   // 誕生: the bounds carry a year
    bool prefix = false;     // ふり: a single reading, matched at the start
    int tid = 0, sid = 0;    // 分１, 分２, 動機: middle class, item (0 the whole class)
    int sex = 0;             // 性別: 1 or 2
    int mail = 0;            // ﾒｰ: 1 あり, 2 なし, 3 送信不能
    bool tel1 = false, tel2 = false, keitai = false;  // 電話: the columns searched
    int simei = -1;                                   // ﾒﾆ: 1 指名, 0 フリー, -1 both
    int freeItem = 0;                                 // F1..F3
    friend bool operator==(const ParsedLine&, const ParsedLine&) = default;
};

// Reads one line of the current pass; kind -1 for a line of an earlier pass ("○"), an
// unknown key, or a value the kind cannot read. The free items' current titles place
// their lines' values.
ParsedLine parseConditionLine(const QString& line, const std::array<QString, 3>& freeNames);

// A line of a known kind whose value the search cannot read: evaluating without it
// would find more customers than the line allows. Lines of earlier passes and lines
// of no known kind are never read, and are not this.
bool conditionLineUnreadable(const QString& line, const std::array<QString, 3>& freeNames);
