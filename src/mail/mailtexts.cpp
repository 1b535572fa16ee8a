/*
 * Loads and saves the mail texts and does the text work that needs no screen. loadMailSlots marks
 * the slots that had a row; saveMailSlots turns that mark and the title into an update, a delete
 * or an insert. The other functions only compute a result from their arguments.
 */
#include "mail/mailtexts.h"

#include "common/helpers.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"

QString gsMailTitle;
QString gsMailText;

QVector<MailSlot> loadMailSlots(Connection& db) {
    // One element more than there are slots, so Mail_ID itself is the index; slots without a row
    // keep stored false and empty texts.
    QVector<MailSlot> list(kMailSlots + 1);
    const Recordset rs =
        db.query(QStringLiteral("SELECT Mail_ID, Mail_Title, Mail_Text FROM TblMail"));
    for (int r = 0; r < rs.recordCount(); ++r) {
        const int id = rs.value(r, 0).toInt();
        if (id < 1 || id > kMailSlots) continue;
        MailSlot& s = list[id];
        s.stored = true;
        s.title = gfunNullToEmpty(rs.value(r, 1));
        s.text = gfunNullToEmpty(rs.value(r, 2));
    }
    return list;
}

// The list is const, so stored still tells the state before the save: load again before the next
// save, or a new slot is inserted twice. A new slot with a body but no title is not written;
// checkMailText answers TitleMissing for it.
void saveMailSlots(Connection& db, const QVector<MailSlot>& list) {
    Transaction t(db);
    for (int id = 1; id <= kMailSlots && id < list.size(); ++id) {
        const MailSlot& s = list[id];
        const QVariant body = s.text.isEmpty() ? QVariant() : QVariant(s.text);
        if (s.stored && !s.title.isEmpty())
            db.exec(QStringLiteral(
                        "UPDATE TblMail SET Mail_Title = ?, Mail_Text = ? WHERE Mail_ID = ?"),
                    {s.title, body, id});
        else if (s.stored)
            db.exec(QStringLiteral("DELETE FROM TblMail WHERE Mail_ID = ?"), {id});
        else if (!s.title.isEmpty())
            db.exec(QStringLiteral(
                        "INSERT INTO TblMail (Mail_ID, Mail_Title, Mail_Text) VALUES (?, ?, ?)"),
                    {id, s.title, body});
    }
    t.commit();
}

QString replaceMailPlaceholders(const QString& text, const QString& customer, const QString& shop,
                                const QString& staff) {
    const std::pair<const QString*, const QString*> table[] = {
        {&kPhCustomer, &customer}, {&kPhShop, &shop}, {&kPhStaff, &staff}};
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        bool replaced = false;
        for (const auto& [ph, value] : table) {
            if (QStringView(text).mid(i).startsWith(*ph)) {
                out += *value;
                i += ph->size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text.at(i++);
    }
    return out;
}

QString mailProgressText(qint64 n, qint64 count) {
    qint64 p = 0;
    if (count > 0) {
        p = n * 100 / count;
        // Doubling the remainder finds a tie without fractions: 3 of 8 gives 37 remainder 4, twice
        // 4 equals 8, and the odd 37 goes up to 38.
        const qint64 twice = 2 * (n * 100 % count);
        if (twice > count || (twice == count && p % 2 != 0)) ++p;
    }
    return QStringLiteral("%1% 完了しました").arg(p, 3);
}

// With "abc", position 1 and kPhShop (5 characters) the text becomes "a(店舗名)bc" and the caret 6.
Insertion insertAt(const QString& text, int position, const QString& what) {
    const int p = std::clamp(position, 0, int(text.size()));
    return {text.left(p) + what + text.mid(p), p + int(what.size())};
}

MailCheck checkMailText(const QString& title, const QString& text) {
    if (!gfunCheckByteLen(title, 0, kMailTitleUnits)) return MailCheck::TitleTooLong;
    if (!text.isEmpty() && title.isEmpty()) return MailCheck::TitleMissing;
    return MailCheck::Ok;
}
