#pragma once
// The condition lines that the customer search's three condition pads file into its
// lstJyouken: the reading range (frmNameSelect4), the member-number range
// (frmNoSelect2) and the telephone number (frmTel), built from what the pads hold.
// No widget header.
#include <QString>

#include <optional>

class Connection;

// What a pad's 決定 comes to: the line to file, or the stop message that refuses it.
struct ConditionLine {
    QString line;     // empty when refused
    QString message;  // the refusal, empty when there is a line
};
inline ConditionLine refusedLine(const QString& message) { return {QString(), message}; }
// The refusal of a range whose ends are the wrong way round.
inline const QString kWrongOrder = QStringLiteral("大小関係が正しくありません");

// The reading range: from and to as the boxes hold them (not trimmed; blanks count).
// Both empty, or a from that sorts after the to (by character codes, a text before any
// longer one that begins with it), is refused.
ConditionLine kanaRangeLine(const QString& from, const QString& to);
// The search reads a reading line's value up to its first "」" and splits it at "～" or
// "以", so a box of the reading pad keeps none of "「", "」", "～" and "以" (nor the wave
// dash "〜", which the shop's code page writes as "～"): what is typed is searched.
bool isReadingLineMark(QChar c);
QString withoutReadingLineMarks(const QString& text);

// The member-number range: the two number boxes (digits; surrounding blanks dropped) and
// the name shown under the from number, which a one-number line carries for the reader.
// From and to are compared as numbers of any length, never converted, so a number too
// long for any customer is ordered as safely as the others.
ConditionLine memberRangeLine(const QString& from, const QString& to, const QString& fromName);
// The member number that a number box names: leading zeros dropped, 0 for an empty box
// or zeros alone; none when it can be no customer's (more than nine digits after the
// zeros, or anything but digits).
std::optional<qint32> memberNumberOf(const QString& digits);
// What the name box under a number box shows: nothing for an empty box, the name of
// the shop's customer with that number, else "該当無し（空き）". A number that can be
// no customer's is answered without a query.
QString memberNameShown(Connection& db, int shop, const QString& digits);

// The telephone line: the number as keyed and the fields searched (TEL1, TEL2, 携帯).
struct TelFields {
    bool tel1 = true;
    bool tel2 = true;
    bool keitai = true;
};
ConditionLine telephoneLine(const QString& number, TelFields fields);
