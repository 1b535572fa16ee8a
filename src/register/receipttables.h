#pragma once
// The receipt's two tables: the print options (TblSysRezi, one row) with the automatic
// print of the settings row, and the messages (TblReziBun, numbered 1 to 99, one of them
// the default). Neither has a shop code: one set serves the whole database. No widget header.
#include <QString>
#include <QVector>

#include <array>
#include <optional>

class Connection;

// The seven options in the order the row holds them. A stored value that is no whole
// number reads as -1.
struct ReceiptOptions {
    int date = 0;     // 0 the visit's date and arrival time, 1 the print date
    int no = 0;       // 0 the member number printed, 1 not
    int point = 0;    // 0 the points printed, 1 not
    int tantou = 0;   // 0 the customer's main staff, 1 the register staff, 2 no staff line
    int kingaku = 0;  // 0 the cash part as 現金計, 1 the bill total as 御買上計
    int tenpo = 0;    // 0 the shop block printed, 1 not
    int font = 0;     // 0 明朝, 1 ゴシック
    bool operator==(const ReceiptOptions&) const = default;
};

// The stored row: the one numbered 1, else the first; none when the table is empty.
std::optional<ReceiptOptions> storedReceiptOptions(Connection& db);
// The options as the receipt prints by them: any value but 0 is 1, and a staff option
// other than 0, 1 and 2 is 2 (no staff line).
ReceiptOptions asPrinted(const ReceiptOptions& stored);
// What the receipt prints by; with no stored row every option is 0.
ReceiptOptions receiptOptions(Connection& db);

// Whether the register prints the receipt by itself once the change is worked out.
bool autoReziPrint(Connection& db);

// The rows of the print settings dialog, top to bottom.
enum ReceiptSettingRow {
    AutoPrintRow,
    DateRow,
    NoRow,
    PointRow,
    TantouRow,
    TenpoRow,
    FontRow,
    KingakuRow,
    kReceiptSettingRows
};
// Choices per row: three for the staff line, two for the others.
int receiptChoiceCount(int row);

// Per row the chosen choice, -1 for none.
using ReceiptChoices = std::array<int, kReceiptSettingRows>;

// What the dialog shows. With no stored row it shows what the receipt then prints by
// (every option 0); a stored value it has no choice for shows none.
ReceiptChoices shownReceiptChoices(bool autoPrint, const std::optional<ReceiptOptions>& stored);
// What a save stores: a row with no choice takes its last choice, which is what the
// receipt makes of a value it does not know.
ReceiptOptions savedReceiptOptions(const ReceiptChoices& choices);
bool savedAutoReziPrint(const ReceiptChoices& choices);
// Writes the automatic print and the row numbered 1 in one transaction.
void saveReceiptChoices(Connection& db, const ReceiptChoices& choices);

// ---- messages ----

// The longest title or line, in half-width units.
constexpr int kReziBunUnits = 40;

struct typReziBun {
    qint32 ID = 0;  // the stored row the slot was loaded from; 0 when there was none
    QString Title;  // empty: no message
    std::array<QString, 5> Text;
};

struct ReceiptMessages {
    std::array<typReziBun, 100> mtReziBun{};  // slot n is message n; slot 0 is never used
    int defaultNo = 0;                        // 0: none
};

// Every stored message numbered 1 to 99 in its slot (others are left alone). The
// default is the last marked row read in number order; none when no row is marked.
ReceiptMessages loadReceiptMessages(Connection& db);
// A save needs a default that is a message with a title.
bool hasDefaultMessage(const ReceiptMessages& messages);
// Writes every slot in one transaction: a titled message is stored (empty lines as
// Null, marked exactly when it is the default), an emptied stored one deleted.
void saveReceiptMessages(Connection& db, const ReceiptMessages& messages);

// What 決定 refuses, with the box the focus goes to: 0 the title, 1 to 5 the lines.
struct ReziBunCheckFailure {
    int field = 0;
    QString text;
    QString title;
};
std::optional<ReziBunCheckFailure> checkReziBunEdit(const QString& title,
                                                    const std::array<QString, 5>& lines);

// The register's list: every message, the default first, the others by number.
struct ReceiptMessageEntry {
    int id = 0;
    QString title;
    bool operator==(const ReceiptMessageEntry&) const = default;
};
QVector<ReceiptMessageEntry> receiptMessageList(Connection& db);
// The five lines the receipt prints for a message; all empty when there is no such message.
std::array<QString, 5> receiptMessageLines(Connection& db, int id);
