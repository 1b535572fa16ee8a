/*
 * Moves a customer between the TblUser row and the UserForm of the screen, and answers the lookups
 * around it: names for codes, choices for the free items, unused member numbers and referrers.
 * loadUser notes in the form the number and the balance it showed; saveUser needs both to
 * recognise a renumbering and to work out the change in points. The save runs in one transaction
 * that also covers the records naming the customer, the search list and the customer journal. The
 * lookups only read.
 */
#include "customers/userrecord.h"

#include "common/vbformat.h"
#include "common/era.h"
#include "common/helpers.h"
#include "common/kanaconv.h"
#include "customers/birthdate.h"
#include "customers/numbers.h"
#include "customers/referrals.h"
#include "customers/usercascade.h"
#include "customers/usercheck.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"

namespace {

const QString kNoVisit = QStringLiteral("来店なし");

QVariant nullIfEmpty(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }
// Tests the trimmed text but stores the text as it is, so blanks around a value are kept and only
// a wholly blank one becomes NULL.
QVariant nullIfBlank(const QString& text) {
    return trimBlanks(text).isEmpty() ? QVariant() : QVariant(text);
}
QVariant nullIf0(int v) { return v == 0 ? QVariant() : QVariant(v); }
int toInt(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }

// Takes a real date, or a text with slashes, which QVariant's own conversion does not read. NULL
// and unreadable values give an empty string.
QString eraDate(const QVariant& v) {
    if (v.isNull()) return {};
    QDate d = v.toDate();
    if (!d.isValid()) d = QDate::fromString(v.toString(), QStringLiteral("yyyy/MM/dd"));
    return d.isValid() ? formatWareki(d) : QString();
}

// Reads back what slashed writes. NULL gives an invalid date, which saveUser in turn stores as
// NULL.
QDate slashDate(const QVariant& v) {
    return QDate::fromString(v.toString(), QStringLiteral("yyyy/MM/dd"));
}

// A code that matches no row, or more than one, gives an empty name instead of a guess.
QString uniqueName(Connection& db, const QString& sql, const Params& params,
                   const std::function<QString(const Recordset&)>& name) {
    const Recordset rs = db.query(sql, params);
    return rs.recordCount() == 1 ? name(rs) : QString();
}

QString slashed(const QDate& d) { return d.toString(QStringLiteral("yyyy/MM/dd")); }

// The update is tried first and its row count decides: an entry left from an earlier use of the
// number turns to mode 2, whatever its mode was, and only a number without an entry gets a new one
// in mode 1.
void journalAdded(Connection& db, qint64 id, const QDateTime& now) {
    if (db.exec(QStringLiteral("UPDATE TblUser_log SET UserLog_Mode = 2, UserLog_Date = ? "
                               "WHERE UserLog_ID = ?"),
                {now, id}) == 0)
        db.exec(QStringLiteral("INSERT INTO TblUser_log (UserLog_ID, UserLog_Mode, UserLog_Date) "
                               "VALUES (?, 1, ?)"),
                {id, now});
}

// The existence test is part of the insert itself. A customer entered in mode 1 and saved again
// therefore stays in mode 1.
void journalChanged(Connection& db, qint64 id, const QDateTime& now) {
    // An entry that is there keeps its mode and date.
    db.exec(QStringLiteral("INSERT INTO TblUser_log (UserLog_ID, UserLog_Mode, UserLog_Date) "
                           "SELECT ?, 2, ? WHERE NOT EXISTS "
                           "(SELECT 1 FROM TblUser_log WHERE UserLog_ID = ?)"),
            {id, now, id});
}

// The columns both saves write, in the table's order from User_Name on.
const QStringList kColumns = {
    "User_Name",         "User_Kana",     "User_Zip",         "User_Address1", "User_Address2",
    "User_Tel",          "User_Mail",     "User_Area",        "User_Sex",      "User_Job",
    "User_Tantou",       "User_Birth",    "User_First",       "User_Point",    "User_Kikkake",
    "User_SyoukaiTenpo", "User_Syoukai",  "User_SyoukaiName", "User_Old",      "User_Free1",
    "User_Free2",        "User_Free3",    "User_Bikou",       "User_Marry",    "User_DM",
    "User_DMMail",       "User_Tel2",     "User_Keitai",      "User_Mail2",    "User_MailSend",
    "User_SendAddress",  "User_Picture",  "User_Muki",        "User_RenmeiF",  "User_BirthSeireki",
    "User_Update",       "User_PicUpdate"};

}  // namespace

QString areaName(Connection& db, int id) {
    return uniqueName(db, QStringLiteral("SELECT Area_Name FROM TblArea WHERE Area_ID = ?"), {id},
                      [](const Recordset& rs) { return gfunNullToEmpty(rs.value(0, 0)); });
}
QString jobName(Connection& db, int id) {
    return uniqueName(db, QStringLiteral("SELECT Job_Name FROM TblJob WHERE Job_ID = ?"), {id},
                      [](const Recordset& rs) { return gfunNullToEmpty(rs.value(0, 0)); });
}
// Staff numbers are looked up within the shop, unlike the area, job and kikkake codes. The two
// blanks between the name parts stay even when one part is NULL.
QString tantouName(Connection& db, int shop, int id) {
    return uniqueName(
        db,
        QStringLiteral("SELECT Tantou_Sei, Tantou_Mei FROM TblTantou WHERE Tantou_TenpoCD = ? AND "
                       "Tantou_ID = ?"),
        {shop, id}, [](const Recordset& rs) {
            return gfunNullToEmpty(rs.value(0, 0)) + QStringLiteral("  ") +
                   gfunNullToEmpty(rs.value(0, 1));
        });
}
QString kikkakeName(Connection& db, int id) {
    return uniqueName(db,
                      QStringLiteral("SELECT Kikkake_Name FROM TblKikkake WHERE Kikkake_ID = ?"),
                      {id}, [](const Recordset& rs) { return gfunNullToEmpty(rs.value(0, 0)); });
}

// Gives nullopt unless exactly one row matches. Besides the form it fills the texts that are only
// shown, such as visits and code names.
std::optional<LoadedUser> loadUser(Connection& db, int shop, qint64 id, const QDate& today) {
    if (id <= 0) return std::nullopt;
    const Recordset rs = db.query(
        QStringLiteral("SELECT * FROM TblUser WHERE User_TenpoCD = ? AND User_ID = ?"), {shop, id});
    if (rs.recordCount() != 1) return std::nullopt;
    auto col = [&](const char* c) { return rs.value(0, QString::fromLatin1(c)); };
    auto text = [&](const char* c) { return gfunNullToEmpty(col(c)); };

    LoadedUser u;
    UserForm& f = u.form;
    f.mode = 2;
    f.loadedId = qint32(id);

    // The visits: the first of any sale, the count and the last of the settled ones.
    const QString sales =
        QStringLiteral(" FROM TblUriage WHERE Uriage_TenpoCD = ? AND Uriage_User = ?");
    // An aggregate without GROUP BY always returns one row, so a customer without sales gives a
    // NULL date and 0 points here rather than an empty result.
    const Recordset any =
        db.query(QStringLiteral("SELECT MIN(Uriage_Date), COALESCE(SUM(Uriage_Point), 0)") + sales,
                 {shop, id});
    // Only sales with a Uriage_Rezi count as visits, while the points and the first date above
    // include the others too.
    const Recordset settled = db.query(QStringLiteral("SELECT COUNT(*), MAX(Uriage_Date)") + sales +
                                           QStringLiteral(" AND Uriage_Rezi IS NOT NULL"),
                                       {shop, id});
    // The stored first visit wins; the earliest sale only fills in for a NULL. As saveUser writes
    // f.first to User_First, a date derived this way becomes the stored one if the form is saved
    // with it.
    QVariant first = col("User_First");
    if (first.isNull()) first = any.value(0, 0);
    // The first ten characters are the date part of an ISO text: 2024-05-01T10:30:00 gives
    // 2024-05-01.
    f.first = first.isNull() ? QDate() : QDate::fromString(first.toString().left(10), Qt::ISODate);
    u.first = f.first.isValid() ? formatWareki(f.first) : kNoVisit;
    u.visits = QString::number(settled.value(0, 0).toLongLong()) + QStringLiteral("回");
    const QVariant last = settled.value(0, 1);
    u.lastVisit = last.isNull()
                      ? kNoVisit
                      : formatWareki(QDate::fromString(last.toString().left(10), Qt::ISODate));
    // Counted as the referral list finds them, so the count and the list agree.
    u.referred = QString::number(countReferrals(db, shop, id)) + QStringLiteral("人");
    // The balance shown is the stored base plus the points of all the sales: a base of 100 and
    // sales of 50 show 150. It is kept as a number beside the text so that saveUser can tell how
    // far the user moved it.
    f.shownPoint = col("User_Point").toLongLong() + any.value(0, 1).toLongLong();
    f.point = QString::number(f.shownPoint);

    u.update = eraDate(col("User_Update"));
    u.picUpdate = eraDate(col("User_PicUpdate"));
    // The date itself is kept besides the text shown, as the save writes it back from the form.
    f.picUpdate = slashDate(col("User_PicUpdate"));
    f.id = QString::number(id);
    f.name = text("User_Name");
    f.kana = text("User_Kana");
    f.sex = toInt(col("User_Sex"));
    if (f.sex != 1 && f.sex != 2) f.sex = 0;
    // The column holds three places for the first part and four for the second, padded with
    // blanks, so it is split by position: "12 0045" gives "12" and "0045". Padding to 7 first
    // keeps a short value in its places. NULL leaves both boxes empty.
    if (!col("User_Zip").isNull()) {
        const QString zip = text("User_Zip").leftJustified(7, QLatin1Char(' '));
        f.zip1 = trimBlanks(zip.left(3));
        f.zip2 = trimBlanks(zip.mid(3));
    }
    f.address1 = text("User_Address1");
    f.address2 = text("User_Address2");
    f.tel = text("User_Tel");
    f.mail = text("User_Mail");

    const BirthShown b = showBirth(text("User_Birth"), toInt(col("User_BirthSeireki")) == 1, today);
    f.gengou = b.gengou;
    f.year = b.year;
    f.month = b.month;
    f.day = b.day;
    f.age = b.age;

    f.area = toInt(col("User_Area"));
    f.tantou = toInt(col("User_Tantou"));
    f.job = toInt(col("User_Job"));
    f.kikkake = toInt(col("User_Kikkake"));
    if (f.area) u.areaName = areaName(db, f.area);
    if (f.tantou) u.tantouName = tantouName(db, shop, f.tantou);
    if (f.job) u.jobName = jobName(db, f.job);
    if (f.kikkake) u.kikkakeName = kikkakeName(db, f.kikkake);

    f.syoukaiTenpo = toInt(col("User_SyoukaiTenpo"));
    // NULL and 0 both mean no referrer and leave the box empty; saveUser turns the empty box back
    // into 0.
    const qint64 syoukai = col("User_Syoukai").toLongLong();
    f.syoukai = syoukai > 0 ? QString::number(syoukai) : QString();
    f.syoukaiName = text("User_SyoukaiName");
    // The typed age is used only when the birth date yields none, and a stored 0 counts as none.
    if (f.age.isEmpty()) {
        const QString old = text("User_Old");
        if (!old.isEmpty() && old != QLatin1String("0")) f.age = old;
    }
    f.free = {text("User_Free1"), text("User_Free2"), text("User_Free3")};
    f.bikou = text("User_Bikou");
    // Any code other than 1 or 2, NULL included, is read as 0, no choice made.
    auto option = [&](const char* c) {
        const int v = toInt(col(c));
        return v == 1 || v == 2 ? v : 0;
    };
    f.marry = option("User_Marry");
    f.dm = option("User_DM");
    f.mailSend = option("User_MailSend");
    f.dmMail = option("User_DMMail");
    f.renmei = option("User_RenmeiF");
    f.tel2 = text("User_Tel2");
    f.keitai = text("User_Keitai");
    f.mail2 = text("User_Mail2");
    f.picExt = trimBlanks(text("User_Picture"));
    f.muki = toInt(col("User_Muki"));
    return u;
}

// The address chosen by mailSend is tried first and the other stands in when it is blank or
// doubtful. With 0 or 1 the order starts at mail, with 2 at mail2. If neither will do the result
// is empty, which saveUser stores as NULL.
QString sendAddress(const QString& mail, const QString& mail2, int mailSend) {
    const QString order[2] = {mailSend == 2 ? mail2 : mail, mailSend == 2 ? mail : mail2};
    for (const QString& a : order)
        if (!trimBlanks(a).isEmpty() && !doubtfulMail(a)) return trimBlanks(a);
    return {};
}

// Reads the year, month and day at the fixed positions 0, 5 and 8 of the text. A missing month or
// day is handed to ageOn as 0. Without a year, or with an age outside 0 to 99, the result is NULL.
QVariant searchAge(const QString& birth, const QDate& today) {
    const int y = int(parseDigits(birth.left(4)).value_or(0));
    if (y == 0) return {};
    const int age = ageOn(y, int(parseDigits(birth.mid(5, 2)).value_or(0)),
                          int(parseDigits(birth.mid(8, 2)).value_or(0)), today);
    return age < 0 || age > 99 ? QVariant() : QVariant(age);
}

// Repeats only the tests of number and mode; the other limits are left to checkUserForm.
// openedBySearch says whether the row in the search list must follow the change.
void saveUser(Connection& db, int shop, const UserForm& f, const QDateTime& now,
              bool openedBySearch) {
    const QDate today = now.date();
    const qint64 id = parseDigits(f.id).value_or(0);
    const bool isNew = f.mode == 1;
    // Thrown before the transaction opens, so nothing has been touched. A stored customer needs
    // the number it was loaded under, since that finds its row.
    if (id <= 0 || id > 999999999 || (!isNew && (f.mode != 2 || f.loadedId <= 0)))
        throw Failure(5, QStringLiteral("会員番号が不正です。"));
    // A number equal in value (leading zeros) is no change.
    const bool renumbered = !isNew && id != f.loadedId;
    const qint64 typedPoint = parsePoints(f.point).value_or(0);

    // From here to the commit all changes belong together; an exception on the way must leave none
    // of them behind.
    Transaction t(db);
    qint64 point = typedPoint;
    if (!isNew) {
        // The customer's own row keeps the old number until the UPDATE below, which is why the
        // points are still read under loadedId. With a base of 100 shown as 150 and 170 typed, 100
        // + 170 - 150 stores 120. A base changed by someone else since the load keeps that change,
        // as it is read afresh.
        if (renumbered) renumberUser(db, shop, f.loadedId, qint32(id), now);
        // The base moves by exactly the change made to the balance shown.
        point = db.scalar(QStringLiteral("SELECT User_Point FROM TblUser WHERE User_TenpoCD = ? "
                                         "AND User_ID = ?"),
                          {shop, f.loadedId})
                    .toLongLong() +
                typedPoint - f.shownPoint;
        // The name is copied into the reservations and the board's rows. Both are found by the new
        // number, so this must come after renumberUser has moved them.
        db.exec(QStringLiteral("UPDATE TblYoyaku SET Yoyaku_UserName = ? WHERE Yoyaku_User = ?"),
                {f.name, id});
        db.exec(
            QStringLiteral("UPDATE WrkUketuke SET WUketuke_UserName = ? WHERE WUketuke_User = ?"),
            {f.name, id});
    }
    // Each part is padded to its width so that loadUser can split by position: "12" and "0045"
    // give "12 0045". With both boxes empty a new customer gets seven blanks, a stored one NULL.
    QVariant zip;
    if (isNew || !f.zip1.isEmpty() || !f.zip2.isEmpty())
        zip = f.zip1.leftJustified(3, QLatin1Char(' ')) + f.zip2.leftJustified(4, QLatin1Char(' '));
    const QString birth = birthText(f.gengou, f.year, f.month, f.day, f.age, today);
    const QString send = sendAddress(f.mail, f.mail2, f.mailSend);
    // Without a photo extension the picture is stored as NULL and its turns as 0, whatever f.muki
    // still holds.
    const bool photo = !trimBlanks(f.picExt).isEmpty();
    qint64 syoukai = parseDigits(trimBlanks(f.syoukai)).value_or(0);
    // The row is written from the form, so a customer that refers to itself would get the old
    // number back although renumberUser has run.
    if (renumbered && syoukai == f.loadedId) syoukai = id;  // its own referrer
    // The order must match kColumns value for value, as both statements bind by position. The
    // update of WrkSurch also picks entries by index (0 to 5, 12 and 30), so a column put in
    // between shifts those too.
    const Params values = {
        f.name, asHalfKanaMode(f.kana), zip, nullIfEmpty(f.address1), nullIfEmpty(f.address2),
        nullIfEmpty(toHalfWidth(f.tel)), nullIfEmpty(f.mail), nullIf0(f.area), f.sex,
        nullIf0(f.job), nullIf0(f.tantou), birth,
        f.first.isValid() ? QVariant(f.first) : QVariant(), point, nullIf0(f.kikkake),
        // The referrer's shop is the one its lookup or the kana list found (the list offers
        // every shop's customers); a number typed without Enter is taken as this shop's,
        // where the number lookup and the referral list look.
        syoukai == 0 ? 0 : (f.syoukaiTenpo != 0 ? f.syoukaiTenpo : shop), syoukai,
        nullIfEmpty(f.syoukaiName), nullIfEmpty(f.age), nullIfEmpty(f.free[0]),
        nullIfEmpty(f.free[1]), nullIfEmpty(f.free[2]), nullIfEmpty(f.bikou), f.marry, f.dm,
        f.dmMail, nullIfBlank(toHalfWidth(f.tel2)), nullIfBlank(toHalfWidth(f.keitai)),
        nullIfBlank(f.mail2), f.mailSend, nullIfEmpty(send),
        photo ? QVariant(trimBlanks(f.picExt)) : QVariant(), photo ? f.muki : 0, f.renmei,
        f.gengou == Seireki ? 1 : 0, slashed(today),
        f.picUpdate.isValid() ? QVariant(slashed(f.picUpdate)) : QVariant()};
    if (isNew) {
        // Two marks more than there are columns, for the shop and the number ahead of them.
        QStringList marks(kColumns.size() + 2, QStringLiteral("?"));
        db.exec(QStringLiteral("INSERT INTO TblUser (User_TenpoCD, User_ID, %1) VALUES (%2)")
                    .arg(kColumns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                Params{shop, id} + values);
        journalAdded(db, id, now);
    } else {
        // The joiner puts " = ?" after each column but the last, which gets its own from the
        // format text. The row is found by the old number and given the new one in the same
        // statement.
        db.exec(QStringLiteral("UPDATE TblUser SET User_ID = ?, %1 = ? WHERE User_TenpoCD = ? AND "
                               "User_ID = ?")
                    .arg(kColumns.join(QStringLiteral(" = ?, "))),
                Params{id} + values + Params{shop, f.loadedId});
        // The search list shows the staff member's Tantou_Sei only, and NULL for no staff member.
        if (openedBySearch) {
            const QVariant staff =
                f.tantou == 0 ? QVariant()
                              : db.scalar(QStringLiteral("SELECT Tantou_Sei FROM TblTantou WHERE "
                                                         "Tantou_TenpoCD = ? AND Tantou_ID = ?"),
                                          {shop, f.tantou});
            // The list holds the balance as shown, so it gets typedPoint and not the base written
            // to TblUser: 170 in the example above, not 120. Its row still carries the number the
            // customer was loaded under.
            db.exec(
                QStringLiteral(
                    "UPDATE WrkSurch SET WSurch_ID = ?, WSurch_Name = ?, WSurch_Kana = ?, "
                    "WSurch_Tantou = ?, WSurch_OLD = ?, WSurch_TEL = ?, WSurch_FirstDate = ?, "
                    "WSurch_Zip = ?, WSurch_Address1 = ?, WSurch_Address2 = ?, WSurch_Mail = ?, "
                    "WSurch_Point = ?, WSurch_Renmei = ? WHERE WSurch_ID = ?"),
                {id, values[0], values[1], staff, searchAge(birth, today), values[5], values[12],
                 values[2], values[3], values[4], values[30], typedPoint, f.renmei, f.loadedId});
        }
        // To the journal a renumbering is one customer gone and another added, so both numbers get
        // their entry.
        if (renumbered) {
            journalRemoved(db, f.loadedId, now);
            journalAdded(db, id, now);
        } else {
            journalChanged(db, id, now);
        }
    }
    t.commit();
}

// Entry 0 is the empty choice, so the search starts at 1 and a new text goes in right below it.
// The list must already hold that entry, as readFreeList provides it. Texts are compared exactly,
// blanks included.
void extendFreeList(QStringList& list, const QString& typed) {
    if (trimBlanks(typed).isEmpty() || list.indexOf(typed, 1) >= 1) return;
    list.insert(1, typed);
}

// The item number becomes part of a column name and cannot be bound, so it must be 1, 2 or 3. The
// recursion ends when no greater value is left: MIN then gives NULL, which the outer WHERE drops.
// Starting above '' leaves out NULL and empty texts.
QStringList readFreeList(Connection& db, int item) {
    const QString c = QStringLiteral("User_Free%1").arg(item);
    // Every shop's customers; a row of member 0 is no customer. The distinct values in
    // ascending order, each found as the least one above the last on the column's index:
    // one seek per value, where DISTINCT would read every customer.
    const Recordset rs = db.query(
        QStringLiteral("WITH RECURSIVE v(x) AS (SELECT (SELECT MIN(%1) FROM TblUser WHERE %1 > '' "
                       "AND User_ID > 0) UNION ALL SELECT (SELECT MIN(%1) FROM TblUser WHERE "
                       "%1 > v.x AND User_ID > 0) FROM v WHERE v.x IS NOT NULL) "
                       "SELECT x FROM v WHERE x IS NOT NULL")
            .arg(c));
    QStringList list{QString()};
    for (int i = 0; i < rs.recordCount(); ++i) list << gfunNullToEmpty(rs.value(i, 0));
    return list;
}

// With 1, 2 and 4 in use, 2 and 4 have a free successor, and the least of them gives 3. Without
// gaps the result is one above the highest number.
std::optional<qint64> lowestFreeNumber(Connection& db, int shop) {
    // The first number whose successor is free, or 1 when 1 itself is.
    const QVariant n = db.scalar(
        QStringLiteral("SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM TblUser WHERE User_TenpoCD = ?1 "
                       "AND User_ID = 1) THEN 1 ELSE (SELECT MIN(a.User_ID) + 1 FROM TblUser a "
                       "WHERE a.User_TenpoCD = ?1 AND a.User_ID > 0 AND NOT EXISTS (SELECT 1 FROM "
                       "TblUser b WHERE b.User_TenpoCD = ?1 AND b.User_ID = a.User_ID + 1)) END"),
        {shop});
    const qint64 v = n.toLongLong();
    // Past nine digits there is no number to offer; it is the limit saveUser enforces too.
    if (v < 1 || v > 999999999) return std::nullopt;
    return v;
}

// Goes one above the highest number and ignores gaps: 1, 2 and 4 give 5, and a shop without
// customers gives 1. Once 999999999 is in use the answer is nullopt even if lower numbers are
// free, where lowestFreeNumber may still find one.
std::optional<qint64> nextNumber(Connection& db, int shop) {
    const qint64 v =
        db.scalar(QStringLiteral("SELECT COALESCE(MAX(User_ID), 0) + 1 FROM TblUser WHERE "
                                 "User_TenpoCD = ? AND User_ID > 0"),
                  {shop})
            .toLongLong();
    if (v > 999999999) return std::nullopt;
    return v;
}

namespace {
// Reads by position, so a query handed in must select shop, number and name in that order.
QVector<ReferrerRow> referrerRows(const Recordset& rs) {
    QVector<ReferrerRow> out;
    for (int r = 0; r < rs.recordCount(); ++r)
        out.append({rs.value(r, 0).toInt(), qint32(rs.value(r, 1).toLongLong()),
                    gfunNullToEmpty(rs.value(r, 2))});
    return out;
}
}  // namespace

// Looks in the given shop only, while searchReferrers goes through every shop, so its rows need
// their shop number to be told apart.
std::optional<ReferrerRow> findReferrer(Connection& db, int shop, qint64 id) {
    const QVector<ReferrerRow> rows = referrerRows(db.query(
        QStringLiteral("SELECT User_TenpoCD, User_ID, User_Name FROM TblUser WHERE User_TenpoCD "
                       "= ? AND User_ID = ? AND User_ID > 0"),
        {shop, id}));
    if (rows.size() != 1) return std::nullopt;
    return rows.first();
}

QVector<ReferrerRow> searchReferrers(Connection& db, const QString& kanaStart) {
    // Readings are stored in half-width katakana; a key typed in hiragana or full width
    // is searched in that form.
    QString key = toHalfKana(kanaStart);
    // The backslash must be doubled first. Done after the others, it would double the ones they
    // add, and a typed % would become \\%, a literal backslash followed by a working wildcard.
    key.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    // The one unescaped % at the end makes this a search by beginning. An empty key therefore
    // finds every customer that has a reading.
    return referrerRows(db.query(
        QStringLiteral("SELECT User_TenpoCD, User_ID, User_Name FROM TblUser WHERE User_ID > 0 "
                       "AND User_Kana LIKE ? ESCAPE '\\' ORDER BY User_Kana, User_TenpoCD, "
                       "User_ID"),
        {key + QLatin1Char('%')}));
}
