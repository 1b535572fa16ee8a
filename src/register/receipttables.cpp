/*
 * Moves the receipt's options and messages between the database and plain structs, keeping nothing
 * between calls. Options take three forms: the stored row, the dialog's choices, where a value
 * without a choice becomes -1, and the printed form, where it falls to the last choice; the
 * conversions must agree on that fallback. Messages are loaded into numbered slots, edited by the
 * caller, checked one at a time and written back together. Each of the two saves opens a
 * Transaction first and commits as its last step.
 */
#include "register/receipttables.h"

#include "common/vbformat.h"
#include "common/helpers.h"
#include "common/lengthmessage.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"

#include <QSet>

#include <cmath>

namespace {

// A stored option as a whole number; a value that is none (text, a fraction) is -1,
// so that it matches no choice.
int optionValue(const QVariant& stored) {
    const QVariant v = gfunNullToZero(stored);
    bool ok = false;
    // Text is trimmed and parsed, so a stored " 1 " still counts as 1, while "abc" leaves ok
    // false.
    const double d =
        v.typeId() == QMetaType::QString ? trimBlanks(v.toString()).toDouble(&ok) : v.toDouble(&ok);
    // The size limit comes before the cast because converting a double outside int's range is
    // undefined. It also stops infinity, which equals its own floor; NaN fails the floor
    // comparison. 1.5 has the floor 1 and so gives -1.
    if (!ok || std::floor(d) != d || std::fabs(d) > 1000000) return -1;
    return int(d);
}

// Returns a reference so that one mapping serves both reading and writing. AutoPrintRow has no
// field here and would land on kingaku through the default branch, which is why the loops over
// rows start at DateRow.
int& optionOf(ReceiptOptions& o, int row) {
    switch (row) {
    case DateRow: return o.date;
    case NoRow: return o.no;
    case PointRow: return o.point;
    case TantouRow: return o.tantou;
    case TenpoRow: return o.tenpo;
    case FontRow: return o.font;
    default: return o.kingaku;
    }
}

QVariant lineValue(const QString& line) { return line.isEmpty() ? QVariant() : QVariant(line); }

}  // namespace

std::optional<ReceiptOptions> storedReceiptOptions(Connection& db) {
    // The CASE sorts the row numbered 1 ahead of the others and rowid settles the rest: of rows 3
    // and 1 the second is read, of rows 3 and 2 the one with the lower rowid.
    const Recordset rs = db.query(QStringLiteral(
        "SELECT SysRezi_Date, SysRezi_No, SysRezi_Point, SysRezi_Tantou, SysRezi_Kingaku, "
        "SysRezi_Tenpo, SysRezi_Font FROM TblSysRezi "
        "ORDER BY CASE WHEN SysRezi_ID = 1 THEN 0 ELSE 1 END, rowid LIMIT 1"));
    if (rs.recordCount() == 0) return std::nullopt;
    ReceiptOptions o;
    // The indexes follow the SELECT list, in which Kingaku comes before Tenpo; the dialog's rows
    // have another order. Change the list and the indexes together.
    o.date = optionValue(rs.value(0, 0));
    o.no = optionValue(rs.value(0, 1));
    o.point = optionValue(rs.value(0, 2));
    o.tantou = optionValue(rs.value(0, 3));
    o.kingaku = optionValue(rs.value(0, 4));
    o.tenpo = optionValue(rs.value(0, 5));
    o.font = optionValue(rs.value(0, 6));
    return o;
}

// The values are matched to the struct's fields by position and are all int, so a swapped pair
// would still compile. An unreadable option (-1) prints as 1, and a staff option of 5 or -1 as 2.
ReceiptOptions asPrinted(const ReceiptOptions& s) {
    auto one = [](int v) { return v == 0 ? 0 : 1; };
    return {
        one(s.date),    one(s.no),    one(s.point), s.tantou >= 0 && s.tantou <= 2 ? s.tantou : 2,
        one(s.kingaku), one(s.tenpo), one(s.font)};
}

ReceiptOptions receiptOptions(Connection& db) {
    return asPrinted(storedReceiptOptions(db).value_or(ReceiptOptions{}));
}

// Null counts as off and any nonzero number as on, so a flag stored as -1 reads the same as 1.
bool autoReziPrint(Connection& db) {
    const QVariant v = db.scalar(QStringLiteral("SELECT System_AutoReziPrint FROM TblSystem"));
    return !v.isNull() && v.toBool();
}

int receiptChoiceCount(int row) { return row == TantouRow ? 3 : 2; }

ReceiptChoices shownReceiptChoices(bool autoPrint, const std::optional<ReceiptOptions>& stored) {
    ReceiptChoices shown{};
    // The automatic print is a flag, not an option, and its choices run the other way from a bool:
    // 0 is on, 1 is off. savedAutoReziPrint reverses this.
    shown[AutoPrintRow] = autoPrint ? 0 : 1;
    ReceiptOptions values = stored.value_or(ReceiptOptions{});
    for (int row = DateRow; row < kReceiptSettingRows; ++row) {
        const int v = optionOf(values, row);
        // A stored 2 is a choice for the staff line, which has three, but for the font it shows as
        // -1.
        shown[row] = v >= 0 && v < receiptChoiceCount(row) ? v : -1;
    }
    return shown;
}

ReceiptOptions savedReceiptOptions(const ReceiptChoices& choices) {
    ReceiptOptions o;
    for (int row = DateRow; row < kReceiptSettingRows; ++row) {
        const int last = receiptChoiceCount(row) - 1;
        const int c = choices[row];
        // Saving an untouched dialog does not change the printout: a stored font of 7 shows as -1
        // and is saved as 1, which is what asPrinted already made of it.
        optionOf(o, row) = c >= 0 && c <= last ? c : last;
    }
    return o;
}

bool savedAutoReziPrint(const ReceiptChoices& choices) { return choices[AutoPrintRow] == 0; }

void saveReceiptChoices(Connection& db, const ReceiptChoices& choices) {
    const ReceiptOptions o = savedReceiptOptions(choices);
    Transaction t(db);
    // The settings table holds its one row.
    db.exec(QStringLiteral("UPDATE TblSystem SET System_AutoReziPrint = ?"),
            {savedAutoReziPrint(choices)});
    // Delete and insert work whether or not row 1 existed. They need the transaction, since
    // between them a reader would fall back to another row or to all zeros. Rows with other
    // numbers stay, but row 1 is read ahead of them.
    db.exec(QStringLiteral("DELETE FROM TblSysRezi WHERE SysRezi_ID = 1"));
    db.exec(QStringLiteral("INSERT INTO TblSysRezi (SysRezi_ID, SysRezi_Date, SysRezi_No, "
                           "SysRezi_Point, SysRezi_Tantou, SysRezi_Kingaku, SysRezi_Tenpo, "
                           "SysRezi_Font) VALUES (1, ?, ?, ?, ?, ?, ?, ?)"),
            {o.date, o.no, o.point, o.tantou, o.kingaku, o.tenpo, o.font});
    t.commit();
}

// ---- messages ----

ReceiptMessages loadReceiptMessages(Connection& db) {
    ReceiptMessages m;
    // The BETWEEN also guards the array: the number is used directly as an index into 100 slots.
    const Recordset rs = db.query(QStringLiteral(
        "SELECT ReziBun_ID, ReziBun_Title, ReziBun_Text1, ReziBun_Text2, ReziBun_Text3, "
        "ReziBun_Text4, ReziBun_Text5, ReziBun_Default FROM TblReziBun "
        "WHERE ReziBun_ID BETWEEN 1 AND 99 ORDER BY ReziBun_ID"));
    for (int r = 0; r < rs.recordCount(); ++r) {
        const int id = rs.value(r, 0).toInt();
        typReziBun& s = m.mtReziBun[id];
        // A nonzero ID records that the slot came from a row, which saveReceiptMessages requires
        // before it deletes one.
        s.ID = id;
        s.Title = gfunNullToEmpty(rs.value(r, 1));
        for (int k = 0; k < 5; ++k) s.Text[k] = gfunNullToEmpty(rs.value(r, 2 + k));
        const QVariant mark = rs.value(r, 7);
        if (!mark.isNull() && mark.toBool()) m.defaultNo = id;
    }
    return m;
}

bool hasDefaultMessage(const ReceiptMessages& m) {
    // The range is tested first so that the index stays inside the array.
    return m.defaultNo >= 1 && m.defaultNo <= 99 && !m.mtReziBun[m.defaultNo].Title.isEmpty();
}

void saveReceiptMessages(Connection& db, const ReceiptMessages& m) {
    Transaction t(db);
    // What is stored now decides between an update and an insert, so a save never
    // trips over a row that came or went since the screen read the table.
    QSet<int> stored;
    {
        const Recordset rs = db.query(
            QStringLiteral("SELECT ReziBun_ID FROM TblReziBun WHERE ReziBun_ID BETWEEN 1 AND 99"));
        for (int r = 0; r < rs.recordCount(); ++r) stored.insert(rs.value(r, 0).toInt());
    }
    for (int i = 1; i <= 99; ++i) {
        const typReziBun& s = m.mtReziBun[i];
        if (!s.Title.isEmpty()) {
            // The number comes last in both statements, so one parameter list fits either. The
            // mark is written for each titled slot, so moving the default from 3 to 7 also clears
            // it on 3.
            const Params values{s.Title,
                                lineValue(s.Text[0]),
                                lineValue(s.Text[1]),
                                lineValue(s.Text[2]),
                                lineValue(s.Text[3]),
                                lineValue(s.Text[4]),
                                i == m.defaultNo,
                                i};
            db.exec(
                stored.contains(i)
                    ? QStringLiteral("UPDATE TblReziBun SET ReziBun_Title = ?, ReziBun_Text1 = ?, "
                                     "ReziBun_Text2 = ?, ReziBun_Text3 = ?, ReziBun_Text4 = ?, "
                                     "ReziBun_Text5 = ?, ReziBun_Default = ? WHERE ReziBun_ID = ?")
                    : QStringLiteral(
                          "INSERT INTO TblReziBun (ReziBun_Title, ReziBun_Text1, "
                          "ReziBun_Text2, ReziBun_Text3, ReziBun_Text4, ReziBun_Text5, "
                          "ReziBun_Default, ReziBun_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                values);
        } else if (s.ID != 0 && stored.contains(i)) {
            // An untitled slot that was not loaded from a row (ID 0) is passed over, so a message
            // added elsewhere since loading is kept.
            db.exec(QStringLiteral("DELETE FROM TblReziBun WHERE ReziBun_ID = ?"), {i});
        }
    }
    t.commit();
}

// Returns the first failure only, testing the title's length, then a missing title, then the lines
// from top to bottom. An entirely empty entry passes; saveReceiptMessages takes it as a removed
// message.
std::optional<ReziBunCheckFailure> checkReziBunEdit(const QString& title,
                                                    const std::array<QString, 5>& lines) {
    const QString tooLong = QStringLiteral("文字数エラー");
    if (!gfunCheckByteLen(title, 0, kReziBunUnits))
        return ReziBunCheckFailure{0, tooLongMessage(kReziBunUnits, QStringLiteral("タイトル")),
                                   tooLong};
    bool anyLine = false;
    for (const QString& l : lines) anyLine = anyLine || !l.isEmpty();
    // Lines without a title must be refused here, because a save stores nothing for an untitled
    // slot and the text would be lost.
    if (anyLine && title.isEmpty())
        return ReziBunCheckFailure{0, QStringLiteral("タイトルは必須です。"),
                                   QStringLiteral("入力値エラー")};
    static const QString kWide[] = {QStringLiteral("１"), QStringLiteral("２"),
                                    QStringLiteral("３"), QStringLiteral("４"),
                                    QStringLiteral("５")};
    for (int k = 0; k < 5; ++k)
        if (!gfunCheckByteLen(lines[k], 0, kReziBunUnits))
            return ReziBunCheckFailure{
                // Field 0 is the title, so the line at index 2 reports field 3 and is named ３ in
                // the message.
                k + 1,
                tooLongMessage(kReziBunUnits,
                               QStringLiteral("文面") + kWide[k] + QStringLiteral("行目")),
                tooLong};
    return std::nullopt;
}

QVector<ReceiptMessageEntry> receiptMessageList(Connection& db) {
    // True is stored as -1; reading it as "not 0" keeps the default first whatever
    // true value a row holds. Only a message numbered 1 to 99, one the register can
    // print, is taken as the default.
    const Recordset rs = db.query(QStringLiteral(
        "SELECT ReziBun_ID, ReziBun_Title FROM TblReziBun ORDER BY (COALESCE(ReziBun_Default, 0) "
        "<> 0 AND ReziBun_ID BETWEEN 1 AND 99) DESC, ReziBun_ID"));
    QVector<ReceiptMessageEntry> out;
    for (int r = 0; r < rs.recordCount(); ++r)
        out.append({rs.value(r, 0).toInt(), gfunNullToEmpty(rs.value(r, 1))});
    return out;
}

// The number is only a query parameter here, not an array index, so it needs no range check.
std::array<QString, 5> receiptMessageLines(Connection& db, int id) {
    std::array<QString, 5> lines;
    const Recordset rs = db.query(
        QStringLiteral("SELECT ReziBun_Text1, ReziBun_Text2, ReziBun_Text3, "
                       "ReziBun_Text4, ReziBun_Text5 FROM TblReziBun WHERE ReziBun_ID = ?"),
        {id});
    if (rs.recordCount() > 0)
        for (int k = 0; k < 5; ++k) lines[k] = gfunNullToEmpty(rs.value(0, k));
    return lines;
}
