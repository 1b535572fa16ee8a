#include "reception/board.h"

#include "common/helpers.h"

#include "common/filejournal.h"
#include "common/money.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/rowwatch.h"
#include "data/transaction.h"
#include "reception/kartephoto.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {

// SQLITE_NOTFOUND: the reason is told as it stands.
DbError missing(const char* what) { return DbError(12, QString::fromUtf8(what)); }

constexpr int kBoardLines = 10;

}  // namespace

BoardLineText boardLineText(int did, const QString& tyuName, const QString& staffSei,
                            int quantity) {
    switch (did) {
    case 1: return {QStringLiteral("分類1 ") + tyuName, textOrNull(staffSei)};
    case 2:
        return {QStringLiteral("分類2 ") + tyuName,
                QString::number(quantity) + QStringLiteral("個")};
    default: return {QStringLiteral("値 引  ") + tyuName, textOrNull(staffSei)};
    }
}

namespace {

// The work table's columns in its own order, as reading it whole names them.
QStringList workColumns() {
    QStringList cols{QStringLiteral("WUketuke_ID"),      QStringLiteral("WUketuke_Date"),
                     QStringLiteral("WUketuke_User"),    QStringLiteral("WUketuke_UserName"),
                     QStringLiteral("WUketuke_Sort"),    QStringLiteral("WUketuke_Kingaku"),
                     QStringLiteral("WUketuke_Gjyutu"),  QStringLiteral("WUketuke_Syouhin"),
                     QStringLiteral("WUketuke_Rezi"),    QStringLiteral("WUketuke_Rireki"),
                     QStringLiteral("Wuketuke_Syousai"), QStringLiteral("WUketuke_Karute")};
    for (int n = 1; n <= kBoardLines; ++n) cols << QStringLiteral("WUketuke_G%1Name").arg(n);
    for (int n = 1; n <= kBoardLines; ++n) cols << QStringLiteral("WUketuke_G%1Tantou").arg(n);
    cols << QStringLiteral("WUketuke_Misumi");
    return cols;
}
enum WorkColumn {
    wId,
    wDate,
    wUser,
    wName,
    wSort,
    wKingaku,
    wGjyutu,
    wSyouhin,
    wRezi,
    wRireki,
    wSyousai,
    wKarute,
    wLines,
    wMisumi = wLines + 2 * kBoardLines,
    wCount
};

// An amount as a column of numbers keeps it: a fraction stays one, a whole number held as a
// fraction becomes a whole number.
QVariant storedAmount(const QVariant& v) {
    if (v.typeId() != QMetaType::Double) return v;
    const double d = v.toDouble();
    // The whole numbers strictly inside the 64-bit range, as SQLite's test has them.
    if (!(d >= -0x1p63 && d < 0x1p63)) return v;
    const qint64 whole = qint64(d);
    if (whole == std::numeric_limits<qint64>::min()) return v;
    return double(whole) == d ? QVariant(whole) : v;
}

// A text column's value read into a map keyed by a whole-number column, as a join on it finds
// it (other keys match nothing here: every writer stores these keys as whole numbers).
qint64 wholeKey(const QVariant& v, bool* ok) {
    *ok = v.typeId() == QMetaType::LongLong;
    return *ok ? v.toLongLong() : 0;
}

struct SaleLine {
    qint64 renban = 0;
    QVariant did, tid, tantou, kosuu;
};
struct DaySale {
    QByteArray dateText;  // as stored: the order compares it so
    qint64 id = 0;
    Recordset::Row row;
    QVariant rezi;  // the register staff's number
    QVector<SaleLine> lines;
};

}  // namespace

Recordset buildUketuke(Connection& db, int shop, const QDate& day) {
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM WrkUketuke"));
    // The shop's staff and the middle classes are a few dozen rows each: read once, where
    // joining them to each line would seek them again for every line of the day.
    QHash<qint64, QVariant> staff;
    {
        Cursor c(db,
                 QStringLiteral("SELECT Tantou_ID, Tantou_Sei FROM TblTantou WHERE "
                                "Tantou_TenpoCD = ?"),
                 {shop});
        while (c.next()) {
            bool ok = false;
            const qint64 id = wholeKey(c.value(0), &ok);
            if (ok && !staff.contains(id)) staff.insert(id, c.value(1));
        }
    }
    QHash<QPair<qint64, qint64>, QString> classes;
    {
        Cursor c(db, QStringLiteral("SELECT TBunrui_DID, TBunrui_TID, TBunrui_Name FROM "
                                    "TblTyuBunrui"));
        while (c.next()) {
            bool okD = false, okT = false;
            const qint64 did = wholeKey(c.value(0), &okD), tid = wholeKey(c.value(1), &okT);
            if (okD && okT && !classes.contains({did, tid}))
                classes.insert({did, tid}, c.value(2).toString());
        }
    }
    // One record per line of each sale, one with empty line columns for a sale without
    // lines. The history mark is the customer's first settled day in the figures the sales'
    // triggers keep (TblUserRaiten): one seek, where searching the customer's sales for one
    // before the day reads every later one of a regular. The day's sales come from the date
    // index: left to itself the planner walks every sale of the shop in ID order to save the
    // sort, which over years of sales is far slower. The board's order is made here, for a
    // day's few dozen sales, rather than by a sort in the database of every line.
    Cursor c(
        db,
        QStringLiteral("SELECT u.Uriage_ID, u.Uriage_Date, u.Uriage_User, cu.User_Name, "
                       "u.Uriage_Goukei1 + u.Uriage_Tax1, u.Uriage_Goukei2 + u.Uriage_Tax2, "
                       "u.Uriage_Goukei3 + u.Uriage_Tax3, u.Uriage_Rezi, "
                       "k.Karute_UriageID IS NOT NULL, "
                       "CASE WHEN u.Uriage_User <> 0 AND h.URaiten_First < ? THEN 1 ELSE 0 END, "
                       "m.UMeisai_Renban, m.UMeisai_DID, m.UMeisai_TID, m.UMeisai_Tantou, "
                       "m.UMeisai_Kosuu "
                       "FROM TblUriage u INDEXED BY TblUriage_Date "
                       "LEFT JOIN TblKarute k ON k.Karute_UriageID = u.Uriage_ID "
                       "LEFT JOIN TblUser cu ON cu.User_TenpoCD = u.Uriage_TenpoCD "
                       "AND cu.User_ID = u.Uriage_User "
                       "LEFT JOIN TblUserRaiten h ON h.URaiten_User = u.Uriage_User "
                       "AND h.URaiten_TenpoCD = u.Uriage_TenpoCD "
                       "LEFT JOIN TblUriageMeisai m ON m.UMeisai_TenpoCD = u.Uriage_TenpoCD "
                       "AND m.UMeisai_ID = u.Uriage_ID "
                       "WHERE u.Uriage_TenpoCD = ? AND u.Uriage_Date >= ? AND u.Uriage_Date < ?"),
        {day, shop, day, day.addDays(1)});
    QVector<DaySale> sales;
    QHash<qint64, int> saleAt;
    while (c.next()) {
        const qint64 id = c.integer(0);
        auto at = saleAt.constFind(id);
        if (at == saleAt.constEnd()) {
            at = saleAt.insert(id, int(sales.size()));
            DaySale s;
            s.id = id;
            s.dateText = c.bytes(1).toByteArray();
            s.rezi = c.value(7);
            Recordset::Row& row = s.row;
            row.resize(wCount);
            row[wId] = c.value(0);
            row[wDate] = c.value(1);
            row[wUser] = c.value(2);
            row[wName] = c.value(3);
            row[wKingaku] = storedAmount(c.value(4));
            row[wGjyutu] = storedAmount(c.value(5));
            row[wSyouhin] = storedAmount(c.value(6));
            const bool member = row[wUser].toLongLong() != 0;
            row[wRireki] = member && c.integer(9) != 0;
            row[wSyousai] = member;
            row[wKarute] = c.integer(8) != 0;
            row[wMisumi] = false;
            sales.append(std::move(s));
        }
        if (c.isNull(10)) continue;  // a sale without lines
        sales[*at].lines.append(
            {c.integer(10), c.value(11), c.value(12), c.value(13), c.value(14)});
    }
    // The board's first order (kBoardDefaultOrder), so that each row is written with its
    // sort number rather than numbered by a second pass over the table.
    std::sort(sales.begin(), sales.end(), [](const DaySale& a, const DaySale& b) {
        if (const int d = a.dateText.compare(b.dateText); d != 0) return d > 0;
        return a.id > b.id;
    });
    auto staffOf = [&](const QVariant& number) {
        bool ok = false;
        const qint64 id = wholeKey(number, &ok);
        return ok ? staff.value(id) : QVariant();
    };
    static const QString insert = [] {
        const QStringList cols = workColumns().mid(0, wMisumi);
        return QStringLiteral("INSERT INTO WrkUketuke (") + cols.join(QStringLiteral(", ")) +
               QStringLiteral(") VALUES (?") + QStringLiteral(", ?").repeated(cols.size() - 1) +
               QLatin1Char(')');
    }();
    // Prepared once for the day's rows: preparing a statement of thirty-one columns
    // costs more than running it.
    Statement add(db.handle(), insert);
    QVector<Recordset::Row> rows;
    rows.reserve(sales.size());
    for (int r = 0; r < sales.size(); ++r) {
        DaySale& s = sales[r];
        Recordset::Row& row = s.row;
        row[wSort] = qint64(sales.size() - r);  // the first gets the highest number
        std::stable_sort(s.lines.begin(), s.lines.end(),
                         [](const SaleLine& a, const SaleLine& b) { return a.renban < b.renban; });
        if (!s.lines.isEmpty()) row[wRezi] = staffOf(s.rezi);
        // The register's discount lines, after the tenth, show nowhere.
        for (int n = 0; n < s.lines.size() && n < kBoardLines; ++n) {
            const SaleLine& l = s.lines[n];
            bool okD = false, okT = false;
            const qint64 did = wholeKey(l.did, &okD), tid = wholeKey(l.tid, &okT);
            const QString tyu = okD && okT ? classes.value({did, tid}) : QString();
            const BoardLineText text =
                boardLineText(l.did.toInt(), tyu, staffOf(l.tantou).toString(), l.kosuu.toInt());
            row[wLines + n] = text.name;
            row[wLines + kBoardLines + n] = text.tantou;
        }
        Params values = row.mid(0, wMisumi);
        // The time as the program writes one; a stored text already in that form is bound as it is.
        if (row[wDate].typeId() == QMetaType::QDateTime && s.dateText.size() == 19)
            values[wDate] = QString::fromLatin1(s.dateText);
        add.bind(values);
        while (add.step()) {
        }
        rows.append(std::move(row));
    }
    t.commit();
    return Recordset(workColumns(), std::move(rows));
}

bool refreshBoardSnapshot(Connection& db, Recordset& rs, const RowWatch& watch) {
    if (!watch.watches(db) || watch.rowsAddedOrRemoved() || watch.updated().size() > 15)
        return false;
    const int cId = rs.columnIndex(QStringLiteral("WUketuke_ID"));
    const int cSort = rs.columnIndex(QStringLiteral("WUketuke_Sort"));
    if (cId < 0 || cSort < 0) return false;
    // A table emptied whole passes the watch unseen.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM WrkUketuke")).toLongLong() !=
        rs.recordCount())
        return false;
    QVector<Recordset::Row> rows;
    rows.reserve(rs.recordCount());
    QHash<qint64, int> place;
    for (int r = 0; r < rs.recordCount(); ++r) {
        rows.append(rs.row(r));
        if (!watch.updated().isEmpty()) place.insert(rs.value(r, cId).toLongLong(), r);
    }
    bool moved = false;  // a sort number written anew
    for (const qint64 id : watch.updated()) {
        const auto at = place.constFind(id);
        if (at == place.constEnd()) return false;
        const Recordset row =
            db.query(QStringLiteral("SELECT * FROM WrkUketuke WHERE WUketuke_ID = ?"), {id});
        if (row.recordCount() != 1 || row.columns() != rs.columns()) return false;
        if (row.value(0, cSort) != rows[*at].at(cSort)) moved = true;
        rows[*at] = row.row(0);
    }
    if (moved) {
        // The rows' order and numbers as the table has them now.
        const Recordset order = db.query(QStringLiteral(
            "SELECT WUketuke_ID, WUketuke_Sort FROM WrkUketuke ORDER BY WUketuke_Sort DESC"));
        if (order.recordCount() != rows.size()) return false;
        for (int r = 0; r < order.recordCount(); ++r) {
            const QVariant sort = order.value(r, 1);
            // Equal sort numbers leave their order to the database: read whole.
            if (r > 0 && compareValues(sort, order.value(r - 1, 1)) >= 0) return false;
            if (rows[r].at(cId) != order.value(r, 0)) return false;
            if (rows[r].at(cSort) != sort) rows[r][cSort] = sort;
        }
    }
    rs = Recordset(rs.columns(), rows);
    return true;
}

void applyBoardSort(Connection& db, const QString& orderBy) {
    db.exec(QStringLiteral("UPDATE WrkUketuke SET WUketuke_Sort = o.n FROM (SELECT WUketuke_ID "
                           "AS id, COUNT(*) OVER () + 1 - ROW_NUMBER() OVER (ORDER BY ") +
            orderBy +
            QStringLiteral(") AS n FROM WrkUketuke) AS o WHERE WrkUketuke.WUketuke_ID = o.id"));
}

BoardDayTexts boardDayTexts(Connection& db, int shop, const QDate& day) {
    auto column = [](const Recordset& rs) {
        QStringList out;
        for (int r = 0; r < rs.recordCount(); ++r) out << rs.value(r, 0).toString();
        return out;
    };
    BoardDayTexts t;
    t.names = column(db.query(
        QStringLiteral("SELECT DISTINCT cu.User_Name FROM TblUriage u INDEXED BY TblUriage_Date "
                       "JOIN TblUser cu ON cu.User_TenpoCD = u.Uriage_TenpoCD "
                       "AND cu.User_ID = u.Uriage_User WHERE u.Uriage_TenpoCD = ? "
                       "AND u.Uriage_Date >= ? AND u.Uriage_Date < ? AND cu.User_Name IS NOT NULL"),
        {shop, day, day.addDays(1)}));
    t.classes = column(db.query(
        QStringLiteral("SELECT TBunrui_Name FROM TblTyuBunrui WHERE TBunrui_Name IS NOT NULL")));
    t.staff = column(db.query(QStringLiteral("SELECT Tantou_Sei FROM TblTantou WHERE "
                                             "Tantou_TenpoCD = ? AND Tantou_Sei IS NOT NULL"),
                              {shop}));
    return t;
}

qint64 boardVisitorCount(Connection& db) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM WrkUketuke")).toLongLong();
}

DayTotals dayTotals(Connection& db, int shop, const QDate& day) {
    DayTotals t;
    const Recordset sums = db.query(QStringLiteral(
        "SELECT COUNT(*), COALESCE(SUM(WUketuke_Kingaku), 0), COALESCE(SUM(WUketuke_Gjyutu), 0), "
        "COALESCE(SUM(WUketuke_Syouhin), 0) FROM WrkUketuke"));
    t.raiten = sums.value(0, 0).toLongLong();
    t.uriage = sums.value(0, 1).toLongLong();
    t.gjyutu = sums.value(0, 2).toLongLong();
    t.syouhin = sums.value(0, 3).toLongLong();
    // The shop's sales only, as the sales totals beside them; the day's sales first (the
    // date index), then their lines, never every line of the shop: only those with a
    // discount, which their own index holds (a line without one adds nothing).
    const Recordset nebiki =
        db.query(QStringLiteral(
                     "SELECT COALESCE(SUM(m.UMeisai_GNebiki), 0) + "
                     "COALESCE(SUM(m.UMeisai_GNebikiTax), 0), "
                     "COALESCE(SUM(m.UMeisai_SNebiki), 0) + COALESCE(SUM(m.UMeisai_SNebikiTax), 0) "
                     "FROM TblUriage u INDEXED BY TblUriage_Date CROSS JOIN TblUriageMeisai m ON "
                     "m.UMeisai_TenpoCD = "
                     "u.Uriage_TenpoCD AND m.UMeisai_ID = u.Uriage_ID "
                     "WHERE u.Uriage_TenpoCD = ? AND u.Uriage_Date >= ? AND u.Uriage_Date < ? "
                     "AND (m.UMeisai_GNebiki <> 0 OR m.UMeisai_GNebikiTax <> 0 OR "
                     "m.UMeisai_SNebiki <> 0 OR m.UMeisai_SNebikiTax <> 0)"),
                 {shop, day, day.addDays(1)});
    t.gNebiki = nebiki.value(0, 0).toLongLong();
    t.sNebiki = nebiki.value(0, 1).toLongLong();
    return t;
}

QDateTime arrivalStamp(const QDate& boardDay, const QDateTime& now) {
    const QTime at =
        boardDay == now.date() ? QTime(now.time().hour(), now.time().minute()) : QTime(23, 59);
    return QDateTime(boardDay, at);
}

qint32 nextBoardSort(Connection& db) {
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(WUketuke_Sort), 0) + 1 FROM WrkUketuke"))
        .toInt();
}

namespace {
// The top of the board, the next sale ID and the arrival stamp of a new visit.
WalkIn newVisit(Connection& db, const QDate& boardDay, const QDateTime& now) {
    WalkIn w;
    w.sort = nextBoardSort(db);
    w.sale = gfunNewUriageID(db);
    w.date = arrivalStamp(boardDay, now);
    return w;
}
}  // namespace

WalkIn receiveWalkIn(Connection& db, int shop, const QDate& boardDay, const QDateTime& now) {
    Transaction t(db);
    const WalkIn w = newVisit(db, boardDay, now);
    db.exec(QStringLiteral("INSERT INTO WrkUketuke (WUketuke_ID, WUketuke_Date, WUketuke_User, "
                           "WUketuke_UserName, WUketuke_Sort) VALUES (?, ?, 0, ?, ?)"),
            {w.sale, w.date, kWalkInName.toString(), w.sort});
    db.exec(QStringLiteral("INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID, Uriage_Date, "
                           "Uriage_User, Uriage_Rezi) VALUES (?, ?, ?, 0, NULL)"),
            {shop, w.sale, w.date});
    t.commit();
    return w;
}

WalkIn receiveVisit(Connection& db, int shop, const QDate& boardDay, const QDateTime& now,
                    const VisitCustomer& customer) {
    Transaction t(db);
    const WalkIn w = newVisit(db, boardDay, now);
    db.exec(QStringLiteral("INSERT INTO WrkUketuke (WUketuke_ID, WUketuke_Date, WUketuke_User, "
                           "WUketuke_UserName, WUketuke_Rireki, Wuketuke_Syousai, WUketuke_Sort) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {w.sale, w.date, customer.member, customer.name, customer.rireki, true, w.sort});
    db.exec(QStringLiteral("INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID, Uriage_Date, "
                           "Uriage_User, Uriage_Shinki, Uriage_Rezi) VALUES (?, ?, ?, ?, ?, NULL)"),
            {shop, w.sale, w.date, customer.member, customer.shinki ? 1 : 0});
    t.commit();
    return w;
}

bool visitSettled(Connection& db, int shop, qint32 sale) {
    return !db.scalar(QStringLiteral("SELECT 1 FROM TblUriage WHERE Uriage_TenpoCD = ? AND "
                                     "Uriage_ID = ? AND Uriage_Rezi IS NOT NULL"),
                      {shop, sale})
                .isNull();
}

qint32 archiveSettledSale(Connection& db, int shop, qint32 sale, const QDateTime& now) {
    const qint32 archive =
        db.scalar(QStringLiteral("SELECT COALESCE(MAX(Teisei_ID), 0) + 1 FROM TblUriageTeisei"))
            .toInt();
    db.exec(QStringLiteral("INSERT INTO TblUriageTeisei (Teisei_TenpoCD, Teisei_ID, Teisei_Date, "
                           "Teisei_User, Teisei_Rezi, Teisei_Goukei1, Teisei_Goukei2, "
                           "Teisei_Goukei3, Teisei_Tax1, Teisei_Tax2, Teisei_Tax3, Teisei_Shinki, "
                           "Teisei_Point, Teisei_UriageID, Teisei_UriageDate) "
                           "SELECT Uriage_TenpoCD, ?, ?, Uriage_User, Uriage_Rezi, Uriage_Goukei1, "
                           "Uriage_Goukei2, Uriage_Goukei3, Uriage_Tax1, Uriage_Tax2, Uriage_Tax3, "
                           "Uriage_Shinki, Uriage_Point, Uriage_ID, Uriage_Date FROM TblUriage "
                           "WHERE Uriage_TenpoCD = ? AND Uriage_ID = ?"),
            {archive, now, shop, sale});
    db.exec(
        QStringLiteral("INSERT INTO TblUriageTeiseiMeisai (TMeisai_TenpoCD, TMeisai_ID, "
                       "TMeisai_Renban, TMeisai_DID, TMeisai_TID, TMeisai_SID, TMeisai_Kingaku, "
                       "TMeisai_Tax, TMeisai_Tantou, TMeisai_Satei, TMeisai_Kosuu) "
                       "SELECT UMeisai_TenpoCD, ?, UMeisai_Renban, UMeisai_DID, UMeisai_TID, "
                       "UMeisai_SID, UMeisai_Kingaku, UMeisai_Tax, UMeisai_Tantou, "
                       "UMeisai_Satei, UMeisai_Kosuu FROM TblUriageMeisai "
                       "WHERE UMeisai_TenpoCD = ? AND UMeisai_ID = ?"),
        {archive, shop, sale});
    db.exec(QStringLiteral("INSERT INTO TblUriageTeisei_log (TeiseiLog_ID, TeiseiLog_Mode, "
                           "TeiseiLog_Date) VALUES (?, 1, ?)"),
            {archive, now});
    return archive;
}

FileResult deleteVisit(Connection& db, int shop, qint32 sale, const QDateTime& now) {
    FileChanges files;
    {
        Transaction t(db);
        // Read inside the transaction: the stored sale, not what a row happens to show.
        if (visitSettled(db, shop, sale)) {
            archiveSettledSale(db, shop, sale, now);
            // The sale's journal: an entry still "added" goes with the sale, any other
            // becomes "deleted", and a sale without one gets a "deleted" entry.
            const QVariant mode =
                db.scalar(QStringLiteral("SELECT UriageLog_Mode FROM TblUriage_log WHERE "
                                         "UriageLog_ID = ?"),
                          {sale});
            if (mode.isNull())
                db.exec(QStringLiteral("INSERT INTO TblUriage_log (UriageLog_ID, UriageLog_Mode, "
                                       "UriageLog_Date) VALUES (?, 3, ?)"),
                        {sale, now});
            else if (mode.toInt() == 1)
                db.exec(QStringLiteral("DELETE FROM TblUriage_log WHERE UriageLog_ID = ?"), {sale});
            else
                db.exec(QStringLiteral("UPDATE TblUriage_log SET UriageLog_Mode = 3, "
                                       "UriageLog_Date = ? WHERE UriageLog_ID = ?"),
                        {now, sale});
        }
        db.exec(QStringLiteral("DELETE FROM WrkUketuke WHERE WUketuke_ID = ?"), {sale});
        db.exec(QStringLiteral("DELETE FROM TblKarute WHERE Karute_UriageID = ?"), {sale});
        db.exec(QStringLiteral("DELETE FROM TblUriageMeisai WHERE UMeisai_TenpoCD = ? AND "
                               "UMeisai_ID = ?"),
                {shop, sale});
        db.exec(QStringLiteral("DELETE FROM TblUriage WHERE Uriage_TenpoCD = ? AND Uriage_ID = ?"),
                {shop, sale});
        // Removed only once the visit is gone for good.
        files.remove(kartePhotoFilesOf(sale));
        files.prepare(db);
        t.commit();
    }
    return files.finish();
}

void setArrivalTime(Connection& db, int shop, qint32 sale, const QTime& time,
                    const QDateTime& now) {
    const QString at = time.toString(QStringLiteral("HH:mm:00"));
    Transaction t(db);
    // Each keeps its own date; only the time of day changes.
    if (db.exec(QStringLiteral("UPDATE WrkUketuke SET WUketuke_Date = "
                               "substr(WUketuke_Date, 1, 10) || ' ' || ? WHERE WUketuke_ID = ?"),
                {at, sale}) == 0)
        throw missing("受付の行が見つかりません。");
    if (db.exec(QStringLiteral("UPDATE TblUriage SET Uriage_Date = substr(Uriage_Date, 1, 10) || "
                               "' ' || ? WHERE Uriage_TenpoCD = ? AND Uriage_ID = ?"),
                {at, shop, sale}) == 0)
        throw missing("売上の行が見つかりません。");
    if (visitSettled(db, shop, sale))
        db.exec(QStringLiteral("INSERT INTO TblUriage_log (UriageLog_ID, UriageLog_Mode, "
                               "UriageLog_Date) SELECT ?, 2, ? WHERE NOT EXISTS "
                               "(SELECT 1 FROM TblUriage_log WHERE UriageLog_ID = ?)"),
                {sale, now, sale});
    t.commit();
}
