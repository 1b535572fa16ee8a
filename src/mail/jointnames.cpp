/*
 * Sorts the ticked customers into joint records and lists of customer numbers, from which the
 * summary takes its counts and the output its addressees. classifyJoint first takes the groups,
 * then tries the members of each failed group singly, and last the ticked customers whom no group
 * has taken; the later steps depend on the lists filled by the earlier ones. The caller's
 * JointTests decide what is too wide or too tall, so the same pass serves different outputs.
 */
#include "mail/jointnames.h"

#include "common/cp932.h"
#include "common/helpers.h"
#include "common/vbformat.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "mail/recipients.h"

#include <algorithm>

namespace {

// Blank only when both columns together hold nothing but white space; Null counts as empty, and
// trimmed also removes full-width blanks.
bool blankAddress(const QVariant& a1, const QVariant& a2) {
    return (gfunNullToEmpty(a1) + gfunNullToEmpty(a2)).trimmed().isEmpty();
}

enum class Single { Dropped, Printable, Wide, NoAddress };

// A customer of the shop tried on its own: its name with 様 must fit.
Single trySingle(Connection& db, int shop, qint32 user, const JointTests& tests) {
    const Recordset rs = db.query(QStringLiteral("SELECT User_Name, User_Address1, User_Address2 "
                                                 "FROM TblUser WHERE User_TenpoCD = ? AND "
                                                 "User_ID = ?"),
                                  {shop, user});
    if (rs.recordCount() == 0) return Single::Dropped;
    if (blankAddress(rs.value(0, 1), rs.value(0, 2))) return Single::NoAddress;
    const QString line =
        trimTrailingBlanks(gfunNullToEmpty(rs.value(0, 0))) + QStringLiteral(" 様");
    return tests.tooWide(line) ? Single::Wide : Single::Printable;
}

}  // namespace

QStringList memberLines(const QStringList& surnames, const QStringList& givenNames,
                        const QStringList& honorifics) {
    int l1 = 0, l2 = 0;
    // Widths are byteLen units, two for a full-width character, not characters. 山田 beside 佐々木 is 4
    // units against 6 and gets two blanks.
    for (const QString& s : surnames) l1 = std::max(l1, byteLen(trimTrailingBlanks(s)));
    for (const QString& s : givenNames) l2 = std::max(l2, byteLen(trimTrailingBlanks(s)));
    const auto padded = [](const QString& text, int units) {
        const QString t = trimTrailingBlanks(text);
        return t + QString(std::max(0, units - byteLen(t)), QLatin1Char(' '));
    };
    QStringList out;
    for (qsizetype i = 0; i < surnames.size(); ++i)
        out << padded(surnames[i], l1) + QStringLiteral("  ") + padded(givenNames.value(i), l2) +
                   QLatin1Char(' ') + trimTrailingBlanks(honorifics.value(i));
    return out;
}

std::array<qint32, 15> JointRun::counts() const {
    std::array<qint32, 15> c{};
    const QList<qint32>* lists[] = {
        &printableMembers,    nullptr,         &tallMembers,         &tallGroups,
        &wideMembers,         &wideGroups,     &noAddressMembers,    &noAddressGroups,
        &registeredPrintable, &registeredWide, &registeredNoAddress, &singlePrintable,
        &singleWide,          &singleNoAddress};
    // The null entry stands for the number of groups printed jointly, as records is a list of
    // another type. The table's order fixes the element numbers that the summary receives:
    // wideMembers, at index 4, becomes element 5.
    for (int i = 0; i < 14; ++i)
        c[i + 1] = lists[i] ? qint32(lists[i]->size()) : qint32(records.size());
    return c;
}

QList<qint32> JointRun::singlesFor(qint32 code) const {
    QList<qint32> out;
    // For 110 both digits are 1 and both lists are returned, registered first; 101 gives only the
    // second and 1 gives neither.
    if (code / 10 % 10 == 1) out += registeredPrintable;
    if (code / 100 % 10 == 1) out += singlePrintable;
    return out;
}

JointRun classifyJoint(Connection& db, int shop, qint32 filter, const JointTests& tests) {
    JointRun run;
    const Recordset groups = db.query(
        QStringLiteral("SELECT DISTINCT Family_ID FROM TblFamily JOIN WrkSurch ON Family_User = "
                       "WSurch_ID JOIN TblUser ON User_ID = WSurch_ID WHERE WSurch_Check <> 0 AND "
                       "User_RenmeiF = 1 ORDER BY Family_ID"));
    // A member is its shop's customer: the join names the shop too, so two shops'
    // customers of one number never both stand for one member.
    QString memberSql = QStringLiteral(
        "SELECT Family_User, Family_UserName1, Family_UserName2, Family_Keisyou, User_Zip, "
        "User_Address1, User_Address2 FROM TblFamily JOIN TblUser ON User_ID = Family_User AND "
        "User_TenpoCD = Family_Tenpo WHERE Family_ID = ?");
    // The filter can thin out a group: the first remaining member in rank order then supplies the
    // address, and with nobody left the group is skipped below.
    if (filter != 0) memberSql += QStringLiteral(" AND User_DM = ?");
    memberSql += QStringLiteral(" ORDER BY Family_Rank");
    // One ticked member is enough to bring in the group, and the member query takes the others
    // whether ticked or not.
    for (int g = 0; g < groups.recordCount(); ++g) {
        const qint32 group = groups.value(g, 0).toInt();
        Params params{group};
        if (filter != 0) params << filter;
        const Recordset m = db.query(memberSql, params);
        const int n = m.recordCount();
        if (n == 0) continue;
        QList<qint32> users;
        QStringList surnames, givenNames, honorifics;
        for (int i = 0; i < n; ++i) {
            users << m.value(i, 0).toInt();
            surnames << gfunNullToEmpty(m.value(i, 1));
            givenNames << gfunNullToEmpty(m.value(i, 2));
            honorifics << gfunNullToEmpty(m.value(i, 3));
        }
        // The tests run in the order address, width, height, and the first to fail decides, so a
        // group lands in one category only.
        if (blankAddress(m.value(0, 5), m.value(0, 6))) {
            run.noAddressGroups << group;
            run.noAddressMembers += users;
            continue;
        }
        const QStringList lines = memberLines(surnames, givenNames, honorifics);
        // One line too wide rules out the whole group. Since every line is padded to the longest
        // names, a long surname on one member and a long given name on another can together be too
        // wide.
        if (std::any_of(lines.begin(), lines.end(), tests.tooWide)) {
            run.wideGroups << group;
            run.wideMembers += users;
            continue;
        }
        if (tests.tooTall(n, gfunNullToEmpty(m.value(0, 5)), gfunNullToEmpty(m.value(0, 6)))) {
            run.tallGroups << group;
            run.tallMembers += users;
            continue;
        }
        JointRecord r{.group = group,
                      .zipLine = postalCodeLine(m.value(0, 4)),
                      .address1 = trimTrailingBlanks(gfunNullToEmpty(m.value(0, 5))),
                      .address2 = trimTrailingBlanks(gfunNullToEmpty(m.value(0, 6))),
                      .surnames = surnames,
                      .givenNames = givenNames,
                      .honorifics = honorifics};
        run.records << r;
        run.printableMembers += users;
    }

    // Taken after the group loop, this holds everyone in a group already classified, so that the
    // passes below do not list them a second time.
    const QList<qint32> all =
        run.printableMembers + run.tallMembers + run.wideMembers + run.noAddressMembers;
    // trySingle reads each member's own address, so a member of a group refused for lack of an
    // address may still be printable.
    for (const QList<qint32>* list : {&run.tallMembers, &run.wideMembers, &run.noAddressMembers})
        for (qint32 user : *list) {
            switch (trySingle(db, shop, user, tests)) {
            case Single::Dropped: break;
            case Single::NoAddress: run.registeredNoAddress << user; break;
            case Single::Wide: run.registeredWide << user; break;
            case Single::Printable: run.registeredPrintable << user; break;
            }
        }

    // The ticked customers in no group found, in three passes.
    QString sql = QStringLiteral(
        "SELECT WSurch_ID, WSurch_Name, WSurch_Address1 IS NULL AND WSurch_Address2 IS NULL, "
        "WSurch_Renmei FROM WrkSurch JOIN TblUser ON User_ID = WSurch_ID AND User_TenpoCD = ? "
        "WHERE WSurch_Check <> 0 AND WSurch_Renmei = ?");
    if (filter != 0) sql += QStringLiteral(" AND User_DM = ?");
    sql += QStringLiteral(" ORDER BY WSurch_Sort");
    const auto ticked = [&](int renmei) {
        Params p{shop, renmei};
        if (filter != 0) p << filter;
        return db.query(sql, p);
    };
    const Recordset notWanted = ticked(2);
    // Rows marked 2 are judged by the name and address held in WrkSurch, without trySingle: first
    // those with an address, then those without.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < notWanted.recordCount(); ++i) {
            const qint32 user = notWanted.value(i, 0).toInt();
            if (all.contains(user)) continue;
            const bool noAddress = notWanted.value(i, 2).toInt() != 0;
            if (pass == 0 && !noAddress) {
                const QString line = trimTrailingBlanks(gfunNullToEmpty(notWanted.value(i, 1))) +
                                     QStringLiteral(" 様");
                (tests.tooWide(line) ? run.singleWide : run.singlePrintable) << user;
            } else if (pass == 1 && noAddress) {
                run.singleNoAddress << user;
            }
        }
    const Recordset wanted = ticked(1);
    for (int i = 0; i < wanted.recordCount(); ++i) {
        const qint32 user = wanted.value(i, 0).toInt();
        if (all.contains(user)) continue;
        // Anyone found in TblFamily is passed over here even if no group of theirs was classified
        // above.
        if (!db.scalar(QStringLiteral("SELECT 1 FROM TblFamily WHERE Family_User = ? LIMIT 1"),
                       {user})
                 .isNull())
            continue;
        switch (trySingle(db, shop, user, tests)) {
        case Single::Dropped: break;
        case Single::NoAddress: run.singleNoAddress << user; break;
        case Single::Wide: run.singleWide << user; break;
        case Single::Printable: run.singlePrintable << user; break;
        }
    }
    return run;
}

double fixedPitchTwips(const QString& text, double points) {
    return byteLen(text) * points * 20.0 / 2.0;
}

JointTests postcardTests() {
    // At 12.75 points a unit is 127.5 twips, so 29 units (3697.5) fit and 30 (3825) do not; with
    // the three units of 様 and its blank, a single name may take 26. The address plays no part in
    // the height test, and 12 members still pass.
    return {.tooWide = [](const QString& line) { return fixedPitchTwips(line, 12.75) > 3765.0; },
            .tooTall = [](int members, const QString&, const QString&) { return members > 12; }};
}
