#pragma once
// The shop's prepared e-mail texts (99 list of a title and a body), their
// placeholders and their save. No widget header.
#include <QString>
#include <QVector>

class Connection;

// The title and body chosen on the mail-text chooser, read by the senders; an
// empty title means nothing was chosen.
extern QString gsMailTitle;
extern QString gsMailText;

constexpr int kMailSlots = 99;
constexpr int kMailTitleUnits = 40;

// The exact texts the senders replace, and what the buttons insert.
inline const QString kPhCustomer = QStringLiteral("(お客様名)");
inline const QString kPhShop = QStringLiteral("(店舗名)");
inline const QString kPhStaff = QStringLiteral("(担当者名)");
inline const QString kInsCustomer = QStringLiteral("(お客様名)様");

struct MailSlot {
    bool stored = false;  // the slot had a row when the list was read
    QString title;
    QString text;
};

// Slots 1..99 at index 1..99 (index 0 unused), read from TblMail; Null reads as empty.
// Rows numbered outside 1..99 are left alone (nothing writes them).
QVector<MailSlot> loadMailSlots(Connection& db);

// Writes every slot in one transaction: a stored slot with a title is rewritten, one
// without is deleted, a new slot with a title is inserted; an empty body is Null.
// Throws DbError with everything rolled back.
void saveMailSlots(Connection& db, const QVector<MailSlot>& list);

// Replaces the three placeholders in one pass from left to right: text that a
// replacement brings in is never looked at again.
QString replaceMailPlaceholders(const QString& text, const QString& customer, const QString& shop,
                                const QString& staff);

// The progress window's second line before message n of count: the share
// n × 100 / count rounded half to even, right-aligned in three characters, then
// "% 完了しました" ("  0% 完了しました" for n = 0; 12.5 gives " 12").
QString mailProgressText(qint64 n, qint64 count);

// The text with what inserted at position (clamped into the text), and the caret behind it.
struct Insertion {
    QString text;
    int caret = 0;
};
Insertion insertAt(const QString& text, int position, const QString& what);

// The checks of a title and body: empty when they pass.
enum class MailCheck { Ok, TitleTooLong, TitleMissing };
MailCheck checkMailText(const QString& title, const QString& text);
