/*
 * Keeps the family group of one customer as an editable list in memory and writes it back in one
 * go. load fills the list from TblFamily or starts a new group with the customer alone; choose
 * marks a row, and removing, moving and queueing act on that row. Members sent to another group
 * wait in m_moves, and neither list reaches the table before save. Callers are expected to run
 * checkChosen before queueChosen and checkSave before save, because the writing methods do not
 * check the texts themselves. Positions are 1-based throughout, with 0 for no row.
 */
#include "mail/familygroup.h"

#include "common/helpers.h"
#include "common/kanaconv.h"
#include "common/lengthmessage.h"
#include "common/vbformat.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"
#include "pickers/kanasearch.h"

namespace {

// A blank text is stored as Null.
QVariant blankOrNull(const QString& text) {
    // Trimming serves only the test; a text that is not blank is stored as typed, outer blanks
    // included.
    return trimBlanks(text).isEmpty() ? QVariant() : QVariant(text);
}

// The column name becomes part of the SQL text, since a placeholder can stand only for a value.
// Pass fixed column names, as load does, and no user input.
QStringList choices(Connection& db, const QString& column) {
    QStringList out;
    const Recordset rs = db.query(QStringLiteral("SELECT DISTINCT %1 FROM TblFamily WHERE %1 IS "
                                                 "NOT NULL AND %1 <> '' ORDER BY %1")
                                      .arg(column));
    for (int i = 0; i < rs.recordCount(); ++i) out << gfunNullToEmpty(rs.value(i, 0));
    return out;
}

}  // namespace

// Cuts at the first blank after trimming: "山田 太郎" gives 山田 and 太郎, while "A B C" gives "A" and "B
// C". Without a blank the whole name is the surname and the given name is empty.
PrintedName splitRegisteredName(const QString& userName) {
    const QString name = trimBlanks(userName);
    for (qsizetype i = 0; i < name.size(); ++i)
        if (isBlankChar(name[i])) return {name.left(i), name.mid(i + 1)};
    return {name, QString()};
}

// Looks only in this group's shop; a customer without a row gives two empty names, not an error.
PrintedName FamilyGroup::registeredName(qint32 user) const {
    const Recordset rs = m_db.query(
        QStringLiteral("SELECT User_Name FROM TblUser WHERE User_TenpoCD = ? AND User_ID = ?"),
        {m_shop, user});
    if (rs.recordCount() == 0) return {};
    return splitRegisteredName(gfunNullToEmpty(rs.value(0, 0)));
}

// Discards all unsaved edits, queued moves included, then reads the customer's group afresh.
void FamilyGroup::load(qint32 user) {
    m_zokugara = choices(m_db, QStringLiteral("Family_Zokugara"));
    m_keisyou = choices(m_db, QStringLiteral("Family_Keisyou"));
    m_members.clear();
    m_moves.clear();
    // LIMIT 1 settles on the lowest group number if the customer is in several, so the count below
    // is either 0 or 1.
    const Recordset own = m_db.query(
        QStringLiteral("SELECT Family_ID, Family_Name, Family_Kana FROM TblFamily WHERE "
                       "Family_Tenpo = ? AND Family_User = ? ORDER BY Family_ID, Family_Rank "
                       "LIMIT 1"),
        {m_shop, user});
    if (own.recordCount() == 1) {
        m_familyId = own.value(0, 0).toInt();
        name = gfunNullToEmpty(own.value(0, 1));
        kana = gfunNullToEmpty(own.value(0, 2));
        // Read by group number alone, without the shop, so members of other shops come along; each
        // keeps its own Tenpo for later lookups and for save.
        const Recordset rs = m_db.query(
            QStringLiteral("SELECT Family_User, Family_Tenpo, Family_UserName1, Family_UserName2, "
                           "Family_Keisyou, Family_Zokugara FROM TblFamily WHERE Family_ID = ? "
                           "ORDER BY Family_Rank"),
            {m_familyId});
        for (int i = 0; i < rs.recordCount(); ++i) {
            m_members << typFamilyMember{.User = rs.value(i, 0).toInt(),
                                         .Tenpo = rs.value(i, 1).toInt(),
                                         .UserName1 = gfunNullToEmpty(rs.value(i, 2)),
                                         .UserName2 = gfunNullToEmpty(rs.value(i, 3)),
                                         .Keisyou = gfunNullToEmpty(rs.value(i, 4)),
                                         .Zokugara = gfunNullToEmpty(rs.value(i, 5))};
        }
    } else {
        // 0 marks a group not stored yet; save gives it a number.
        m_familyId = 0;
        name.clear();
        kana.clear();
        const PrintedName n = registeredName(user);
        m_members << typFamilyMember{
            .User = user, .Tenpo = m_shop, .UserName1 = n.surname, .UserName2 = n.given};
    }
}

// Selects at most one row. A position outside the list, such as 0, clears the selection.
void FamilyGroup::choose(int position) {
    for (int i = 0; i < m_members.size(); ++i) m_members[i].Selected = i + 1 == position;
}

int FamilyGroup::chosen() const {
    for (int i = 0; i < m_members.size(); ++i)
        if (m_members[i].Selected) return i + 1;
    return 0;
}

// Returns the refusal to show, or an empty text when the customer was added or when user is 0,
// which adds nothing.
QString FamilyGroup::add(qint32 user) {
    if (user == 0) return {};
    for (const typFamilyMember& m : m_members)
        if (m.User == user) return QStringLiteral("すでに追加されています。");
    const auto taken = [](const QString& group) {
        return QStringLiteral("すでに「") + group + QStringLiteral("」で登録されています。");
    };
    // The group's own number is left out of the search, so a customer taken off the list but still
    // stored in this group can be added back before saving.
    const Recordset other = m_db.query(
        QStringLiteral("SELECT Family_Name FROM TblFamily WHERE Family_Tenpo = ? AND Family_User "
                       "= ? AND Family_ID <> ? ORDER BY Family_ID, Family_Rank LIMIT 1"),
        {m_shop, user, m_familyId});
    if (other.recordCount() == 1) return taken(gfunNullToEmpty(other.value(0, 0)));
    // A member queued for another group is in that group from the save on: taking it
    // back here would store the customer in two groups.
    for (const typFamilyMove& q : m_moves)
        if (q.User == user && q.Tenpo == m_shop) return taken(q.Name);
    const PrintedName n = registeredName(user);
    m_members << typFamilyMember{
        .User = user, .Tenpo = m_shop, .UserName1 = n.surname, .UserName2 = n.given};
    return {};
}

// Removal takes three steps: this refusal, then removeQuestion for the confirmation, then
// removeChosen. An empty text means a row is chosen.
QString FamilyGroup::removeRefusal() const {
    return chosen() == 0 ? QStringLiteral("削除する行を選択してください。") : QString();
}

QString FamilyGroup::removeQuestion() const {
    const int p = chosen();
    if (p == 0) return {};
    const typFamilyMember& m = m_members[p - 1];
    // The name is looked up in the member's own shop, which may differ from m_shop, and is the
    // registered one rather than the texts edited in the row.
    const Recordset rs = m_db.query(
        QStringLiteral("SELECT User_Name FROM TblUser WHERE User_TenpoCD = ? AND User_ID = ?"),
        {m.Tenpo, m.User});
    const QString userName = rs.recordCount() ? gfunNullToEmpty(rs.value(0, 0)) : QString();
    return userName + QStringLiteral("　様をグループから削除します。よろしいですか？");
}

// Only the list changes; the stored row goes when save rewrites the group. The mark goes with the
// row, so afterwards nothing is chosen.
void FamilyGroup::removeChosen() {
    const int p = chosen();
    if (p == 0) return;
    m_members.removeAt(p - 1);
}

// A negative step moves the row up, a positive one down. Past either end nothing happens and no
// message is given: with three members, row 3 and step 1 lead to position 4, which is refused
// silently.
QString FamilyGroup::moveChosen(int step) {
    if (m_members.isEmpty()) return {};
    const int p = chosen();
    if (p == 0) return QStringLiteral("移動する行を選択してください。");
    const int q = p + step;
    if (q < 1 || q > m_members.size()) return {};
    // The whole member is swapped, mark included, so the same person stays chosen and can be moved
    // again.
    m_members.swapItemsAt(p - 1, q - 1);
    return {};
}

// The position must lie within 1 to the number of members; it is not checked here. Limits are byte
// lengths, and the first text over its limit is reported with its field and row so the screen can
// go there.
std::optional<FamilyCheck> FamilyGroup::checkMember(int position) const {
    const typFamilyMember& m = m_members[position - 1];
    const struct {
        const QString& text;
        int limit;
        FamilyCheck::Field field;
        const char* what;
    } checks[] = {{m.UserName1, 20, FamilyCheck::Name1, "氏名"},
                  {m.UserName2, 20, FamilyCheck::Name2, "氏名"},
                  {m.Keisyou, 14, FamilyCheck::Keisyou, "敬称"},
                  {m.Zokugara, 14, FamilyCheck::Zokugara, "続柄"}};
    for (const auto& c : checks)
        if (!gfunCheckByteLen(c.text, 0, c.limit))
            return FamilyCheck{.text = tooLongMessage(c.limit, QString::fromUtf8(c.what)),
                               .field = c.field,
                               .position = position};
    return std::nullopt;
}

// With no row chosen the result has lengthError false, which tells it apart from the length
// failures of checkMember.
std::optional<FamilyCheck> FamilyGroup::checkChosen() const {
    const int p = chosen();
    if (p == 0)
        return FamilyCheck{.text = QStringLiteral("別グループへ追加する行を選択してください。"),
                           .lengthError = false};
    return checkMember(p);
}

// Takes the chosen member off this list and notes it for the target group; the target's rows stay
// untouched until save.
void FamilyGroup::queueChosen(qint32 target) {
    const int p = chosen();
    if (p == 0) return;
    const typFamilyMember m = m_members[p - 1];
    // The next free rank must clear both the stored rows and the moves already queued for the same
    // target. With a stored maximum of 3 and one queued at 4, this member gets 5. A target without
    // rows gives Null, read as 0, so ranks start at 1.
    qint32 rank = m_db.scalar(QStringLiteral("SELECT MAX(Family_Rank) FROM TblFamily WHERE "
                                             "Family_ID = ?"),
                              {target})
                      .toInt();
    for (const typFamilyMove& q : m_moves)
        if (q.ID == target) rank = std::max(rank, q.Rank);
    // Every row of a group repeats its name and reading, so the new row needs those of the target,
    // taken from its rank 1 row.
    const Recordset head = m_db.query(QStringLiteral("SELECT Family_Name, Family_Kana FROM "
                                                     "TblFamily WHERE Family_ID = ? AND "
                                                     "Family_Rank = 1"),
                                      {target});
    m_moves << typFamilyMove{.ID = target,
                             .Rank = rank + 1,
                             .Name = head.recordCount() ? gfunNullToEmpty(head.value(0, 0)) : "",
                             .Kana = head.recordCount() ? gfunNullToEmpty(head.value(0, 1)) : "",
                             .User = m.User,
                             .Tenpo = m.Tenpo,
                             .UserName1 = m.UserName1,
                             .UserName2 = m.UserName2,
                             .Keisyou = m.Keisyou,
                             .Zokugara = m.Zokugara};
    m_members.removeAt(p - 1);
}

// Returns the first problem found, or none. An empty list passes without a name, since saving it
// only removes the stored group and writes out the queued moves.
std::optional<FamilyCheck> FamilyGroup::checkSave() const {
    if (m_members.isEmpty()) return std::nullopt;
    if (trimBlanks(name).isEmpty())
        return FamilyCheck{.text = QStringLiteral("グループ名は必須です。"),
                           .field = FamilyCheck::GroupName};
    if (trimBlanks(kana).isEmpty())
        return FamilyCheck{.text = QStringLiteral("グループ名カナは必須です。"),
                           .field = FamilyCheck::GroupKana};
    if (!gfunCheckByteLen(name, 0, 40))
        return FamilyCheck{.text = tooLongMessage(40, QStringLiteral("グループ名")),
                           .field = FamilyCheck::GroupName};
    if (!gfunCheckByteLen(kana, 0, 40))
        return FamilyCheck{.text = tooLongMessage(40, QStringLiteral("グループ名カナ")),
                           .field = FamilyCheck::GroupKana};
    // A kanji pasted into the reading would keep the group from being found by it.
    if (!isReadingText(kana))
        return FamilyCheck{.text = readingRefusedMessage(QStringLiteral("グループ名カナ")),
                           .title = QStringLiteral("入力値エラー"),
                           .field = FamilyCheck::GroupKana};
    // Members come last, in list order, so the first faulty row is the one reported.
    for (int p = 1; p <= m_members.size(); ++p)
        if (auto failed = checkMember(p)) return failed;
    return std::nullopt;
}

// Rewrites the group instead of updating it: the old rows are deleted and the list inserted with
// ranks 1, 2, 3 in its present order. That is how removals and reordering reach the table.
void FamilyGroup::save() {
    const QString sql = QStringLiteral(
        "INSERT INTO TblFamily (Family_ID, Family_Rank, Family_Name, Family_Kana, Family_Tenpo, "
        "Family_User, Family_UserName1, Family_UserName2, Family_Keisyou, Family_Zokugara) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The delete, the new rows and the moves share one transaction, so a moved member does not
    // vanish from one group without appearing in the other.
    Transaction t(m_db);
    // A new group takes the highest stored number plus one; in an empty table the maximum is Null,
    // read as 0, and the first group becomes 1.
    qint32 id = m_familyId;
    if (id != 0)
        m_db.exec(QStringLiteral("DELETE FROM TblFamily WHERE Family_ID = ?"), {id});
    else
        id = m_db.scalar(QStringLiteral("SELECT MAX(Family_ID) FROM TblFamily")).toInt() + 1;
    const QString groupName = trimTrailingBlanks(name), groupKana = trimTrailingBlanks(kana);
    for (int i = 0; i < m_members.size(); ++i) {
        const typFamilyMember& m = m_members[i];
        m_db.exec(sql, {id, i + 1, groupName, groupKana, m.Tenpo, m.User, blankOrNull(m.UserName1),
                        blankOrNull(m.UserName2), blankOrNull(m.Keisyou), blankOrNull(m.Zokugara)});
    }
    // Moves are added to their target groups with the rank, name and reading fixed by queueChosen;
    // the rows already there are not rewritten.
    for (const typFamilyMove& q : m_moves)
        m_db.exec(sql, {q.ID, q.Rank, q.Name, q.Kana, q.Tenpo, q.User, blankOrNull(q.UserName1),
                        blankOrNull(q.UserName2), blankOrNull(q.Keisyou), blankOrNull(q.Zokugara)});
    t.commit();
    // Set after the commit, so a failed save of a new group leaves the number 0. With no members
    // no row was written under id, so it is not kept.
    if (!m_members.isEmpty()) m_familyId = id;
}

// Finds groups whose reading starts with key, leaving out the group numbered exclude, at most
// limit hits. An empty key finds nothing, where a bare % would match every reading.
QList<FamilyHit> searchFamilies(Connection& db, const QString& key, qint32 exclude, int limit) {
    QList<FamilyHit> out;
    if (key.isEmpty()) return out;
    // likeLiteral and the ESCAPE clause belong together, so a % or _ typed in the key counts as a
    // plain character. Rank 1 keeps it to one hit per group, since the reading is repeated on each
    // member's row.
    const Recordset rs = db.query(
        QStringLiteral("SELECT Family_ID, Family_Name FROM TblFamily WHERE Family_Kana LIKE ? "
                       "ESCAPE '\\' AND Family_Rank = 1 AND Family_ID <> ? ORDER BY "
                       "Family_Kana, Family_ID LIMIT ?"),
        {likeLiteral(key) + QLatin1Char('%'), exclude, limit});
    for (int i = 0; i < rs.recordCount(); ++i)
        out << FamilyHit{rs.value(i, 0).toInt(), gfunNullToEmpty(rs.value(i, 1))};
    return out;
}
