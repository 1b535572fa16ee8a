#pragma once
// The condition lines of the customer search as its dialogs write them: the table of
// the 26 condition kinds (check box, key, title, dialog) and one builder per dialog.
// The texts are read back character for character by the search, so they are exact.
// No widget header.
#include "pickers/conditionlines.h"

#include <QString>
#include <QStringList>

#include <array>

struct ConditionKind {
    int index;                // the check box ChkJyouken_<index>
    const char16_t* caption;  // the box's caption (21-23: the free items' titles)
    const char16_t* key;      // the first two characters of its lines
    const char16_t* title;    // what its lines begin with before "が「" (21-23: F1 + title)
    const char* dialog;       // the screen the box opens
    int group;                // the evaluation's group number
};
constexpr int kConditionKinds = 26;
const std::array<ConditionKind, kConditionKinds>& conditionKinds();
// The kind a line belongs to by its first two characters; -1 for a line of an earlier
// pass ("○") or an unknown key.
int conditionKindOfLine(const QString& line);
// The title a kind's lines begin with; the free items' come from their titles.
QString conditionTitle(int index, const std::array<QString, 3>& freeNames);

// 条件全消去: the lines of earlier passes ("○") stay, in their order.
QStringList linesOfEarlierPasses(const QStringList& lines);

// Area (2-wide number), occupation and how-found lines: 地区が「 7:X」, 職業が「7:X」.
enum class ConditionLookup { Area, Job, Kikkake };
QString lookupConditionLine(ConditionLookup kind, int id, const QString& name);
QString lookupNothingChosen(ConditionLookup kind);

// frmSuu: mode 1 来店回数/回, 2 ポイント/点, 3 売上金額/円, 4 平均売上/円; maxMin 1 以上, 2 以下.
QString countTitle(int mode);
ConditionLine countLine(int mode, const QString& digits, int maxMin);
// frmOld's brackets: the bars' values 0..9.
QString ageBracketText(int value);  // 20才代, 0才代
ConditionLine ageBracketLine(int from, int to);
// frmOld's ages: the two boxes; focus 1 or 2 names the box a refusal puts the focus in.
struct AgeAnswer {
    ConditionLine line;
    int focus = 0;
};
AgeAnswer ageRangeLine(const QString& from, const QString& to);
// frmCycle: the two day counts as typed.
ConditionLine cycleLine(const QString& from, const QString& to);

// frmBirthDay. The eras it offers, in its order; the last is 西暦.
const QStringList& birthdayEras();
// A side's text: [era]year年, month月, [day日] (era empty for 西暦 or none; day 0 none).
QString birthdaySideText(const QString& era, const QString& year, int month, int day, bool withDay);
// 決定 over the chosen way's From and To texts (equal for the single ways).
ConditionLine birthdayLine(bool withYear, const QString& from, const QString& to);

// frmBunruiSyouSelect: mode 1..3 gives the title; sid 0 is the whole middle class.
QString menuClassTitle(int mode);
QString menuClassLine(int mode, int tid, int sid, const QString& name);

// frmFree: one line per text that is not blank, as typed; empty when there is none.
QStringList freeConditionLines(int item, const QString& title, const QStringList& texts);

// frmSex: 1 男性, 2 女性.
ConditionLine sexLine(int sex);
// frmMailSelect: 1 あり (with the text to look for), 2 なし, 3 送信不能.
ConditionLine mailLine(int choice, const QString& text);
