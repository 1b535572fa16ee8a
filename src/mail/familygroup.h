#pragma once
// The joint-name group of one customer while the group editor is open: its name,
// reading and members, and the members queued to join other groups. Nothing is
// written before save(), which writes the whole state in one transaction.
// No widget header.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Connection;

struct typFamilyMember {
    bool Selected = false;
    qint32 User = 0;
    qint32 Tenpo = 0;
    QString UserName1 = {};  // surname as printed
    QString UserName2 = {};  // given name as printed
    QString Keisyou = {};    // honorific
    QString Zokugara = {};   // relationship
};

// A member queued to join another group at the save: the row that will be written.
struct typFamilyMove {
    qint32 ID = 0;
    qint32 Rank = 0;
    QString Name = {};
    QString Kana = {};
    qint32 User = 0;
    qint32 Tenpo = 0;
    QString UserName1 = {}, UserName2 = {}, Keisyou = {}, Zokugara = {};
};

// The registered name as printed: the surname before the first half- or full-width
// blank, the given name everything after it, the blanks it holds kept.
struct PrintedName {
    QString surname;
    QString given;
};
PrintedName splitRegisteredName(const QString& userName);

// What a check refused and where the editor puts the focus.
struct FamilyCheck {
    enum Field { None, GroupName, GroupKana, Name1, Name2, Keisyou, Zokugara };
    QString text;
    bool lengthError = true;  // stop icon under title; false: an exclamation
    QString title = QStringLiteral("文字数エラー");
    Field field = None;
    int position = 0;  // the member's position from 1; 0 for the group's own texts
};

class FamilyGroup {
public:
    FamilyGroup(Connection& db, int shop) : m_db(db), m_shop(shop) {}

    // The group of the customer u of the shop, or a new group of u alone.
    void load(qint32 user);

    qint32 familyId() const { return m_familyId; }
    QString name;
    QString kana;
    QList<typFamilyMember>& members() { return m_members; }
    const QList<typFamilyMember>& members() const { return m_members; }
    const QList<typFamilyMove>& moves() const { return m_moves; }
    const QStringList& keisyouChoices() const { return m_keisyou; }
    const QStringList& zokugaraChoices() const { return m_zokugara; }

    void choose(int position);
    // The chosen member's position from 1; 0 when none is chosen.
    int chosen() const;

    // Appends the customer the kana picker handed back (0: nothing); answers the
    // refusal's text, empty when it was appended or nothing was asked.
    QString add(qint32 user);
    // The refusal of a removal (no member chosen), else empty; then the question
    // to ask, and the removal itself.
    QString removeRefusal() const;
    QString removeQuestion() const;
    void removeChosen();
    // Swaps the chosen member with the one before (-1) or after (+1) it; answers the
    // refusal's text, empty when it swapped or there was nothing to move.
    QString moveChosen(int step);
    // The check before the group picker opens.
    std::optional<FamilyCheck> checkChosen() const;
    // Queues the chosen member for the group target and takes it off the list.
    void queueChosen(qint32 target);

    // The save's checks; nothing when the group may be written.
    std::optional<FamilyCheck> checkSave() const;
    // Writes the group and the queued moves in one transaction; throws DbError with
    // nothing written and the state as it was.
    void save();

private:
    std::optional<FamilyCheck> checkMember(int position) const;
    PrintedName registeredName(qint32 user) const;

    Connection& m_db;
    int m_shop;
    qint32 m_familyId = 0;
    QList<typFamilyMember> m_members;
    QList<typFamilyMove> m_moves;
    QStringList m_keisyou, m_zokugara;
};

// The groups the group picker lists: one line per group (its rank-1 row) whose
// reading begins with the key, matched as typed, the caller's own group left out;
// by reading, then group number; at most limit of them. An empty key lists none.
struct FamilyHit {
    qint32 id = 0;
    QString name = {};
};
QList<FamilyHit> searchFamilies(Connection& db, const QString& key, qint32 exclude, int limit);
