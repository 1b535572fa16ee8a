#pragma once
// Shop databases as earlier versions made them: the schemas they shipped
// (tests/app/schemas, by date), each filled with one small salon, and the checks that a
// file is as it was or brought up to today's schema, with nothing between.
#include "app/schemaupgrade.h"
#include "common/globals.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "reception/board.h"
#include "support/builders.h"
#include "support/testsupport.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace oldshop {

// Every schema a shop could hold, by the day it was made (and the commit it came from):
// the last one is today's before the kept figures' update trigger took its guard.
inline const char* const kSchemas[] = {
    "2026-12-15a",  // 9b0f2fc the front desk complete: no speed indexes, no kept figures
    "2026-12-15b",  // c697bd5 the desk at scale: the first indexes
    "2026-12-16a",  // 8a58302 the sales summaries' index
    "2026-12-16b",  // 7cb7f11 the kept figures (TblUserRaiten) and their triggers
    "2026-12-16c",  // e2a7e79 the correction list's index
    "2026-12-16d",  // 01c8997 both of the two before
    "2026-12-16e",  // ca34588 and the summaries' index
    "2026-12-16f",  // d6f1d05 the item and sale indexes carry the keys
    "2026-12-16g",  // c7ae81b the daily report's index of the kept figures
    "2026-12-16h",  // e98385c both of the two before
    "2026-12-16i",  // 2971c6a the triggers count again through one view
    "2026-12-16j",  // aa9e2a8 the search's index of the kinds
};

inline QString fixtureText(const QString& name) {
    QFile f(QStringLiteral(LUMISALO_TESTS_DIR "/app/schemas/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return QString::fromUtf8(f.readAll());
}

// A database file made from a schema of the list and the rows shipped with it, as the build
// made the shipped database then; nothing else open on it.
inline void makeOldDatabase(const QString& path, const QString& schema) {
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot make %s", qPrintable(path));
    f.close();
    Connection db(path);
    db.execScript(QStringLiteral("BEGIN;") + fixtureText(schema + QStringLiteral("-schema.sql")) +
                  fixtureText(QStringLiteral("2026-12-15-shipped.sql")) +
                  QStringLiteral("COMMIT;"));
}

inline const QDate kDay1(2026, 12, 1), kDay2(2026, 12, 2);

// A small salon, written through gcnDB with the rules the screens use: customers, settled
// and open visits, a re-settled one, a walk-in re-settled, a deleted customer's sale.
inline void fillSalon() {
    gcnDB->exec(QStringLiteral("UPDATE TblSystem SET System_Tenpo = 1"));
    addStaff({.id = 1, .sei = QStringLiteral("佐藤")});
    addStaff({.id = 2, .sei = QStringLiteral("鈴木")});
    addItem({.did = 1,
             .tid = 1,
             .sid = 1,
             .name = QStringLiteral("カット"),
             .price = 4000,
             .tax = 400});
    addItem({.did = 2,
             .tid = 1,
             .sid = 1,
             .name = QStringLiteral("シャンプー"),
             .price = 2000,
             .tax = 200});
    addCustomer({.id = 1, .name = QStringLiteral("山田 花子"), .tantou = 1});
    addCustomer({.id = 2,
                 .name = QStringLiteral("田中 一郎"),
                 .kana = QStringLiteral("ﾀﾅｶ ｲﾁﾛｳ"),
                 .tantou = 2});
    addCustomer(
        {.id = 3, .name = QStringLiteral("鈴木 三郎"), .kana = QStringLiteral("ｽｽﾞｷ ｻﾌﾞﾛｳ")});
    struct Visit {
        int id, user;
        QDate day;
        int hour;
        bool settled;
        qint64 service, product;
    };
    const Visit visits[] = {
        {1, 1, kDay1, 10, true, 4000, 2000}, {2, 2, kDay1, 11, true, 4000, 0},
        {3, 0, kDay1, 12, true, 4000, 0},    {4, 1, kDay2, 10, true, 4000, 0},
        {5, 3, kDay2, 11, false, 0, 0},      {6, 9, kDay2, 12, true, 0, 2000},
        {7, 0, kDay2, 13, true, 4000, 2000},
    };
    for (const Visit& v : visits) {
        const qint64 sum = v.service + v.product;
        addSale({.id = v.id,
                 .date = QDateTime(v.day, QTime(v.hour, 0)),
                 .user = v.user,
                 .rezi = v.settled ? std::optional<int>(1) : std::nullopt,
                 .goukei1 = v.settled ? std::optional<qint64>(sum) : std::nullopt,
                 .goukei2 = v.settled ? std::optional<qint64>(v.service) : std::nullopt,
                 .goukei3 = v.settled ? std::optional<qint64>(v.product) : std::nullopt,
                 .tax1 = v.settled ? std::optional<qint64>(sum / 10) : std::nullopt,
                 .tax2 = v.settled ? std::optional<qint64>(v.service / 10) : std::nullopt,
                 .tax3 = v.settled ? std::optional<qint64>(v.product / 10) : std::nullopt,
                 .point = v.settled ? std::optional<qint64>(sum / 100) : std::nullopt});
        if (v.service)
            addSaleLine({.id = v.id,
                         .did = 1,
                         .price = v.service,
                         .tax = v.service / 10,
                         .staff = v.user == 2 ? 2 : 1});
        if (v.product)
            addSaleLine(
                {.id = v.id, .did = 2, .price = v.product, .tax = v.product / 10, .staff = 1});
    }
    // Visits 4 (a member's) and 7 (a walk-in's) settled again: the copy kept, the sale
    // rewritten.
    const QDateTime later(kDay2, QTime(19, 0));
    for (const auto& [sale, amount] : {std::pair{4, 5000}, std::pair{7, 3000}}) {
        archiveSettledSale(*gcnDB, 1, sale, later);
        gcnDB->exec(QStringLiteral("UPDATE TblUriage SET Uriage_Goukei1 = ?, Uriage_Goukei2 = ?, "
                                   "Uriage_Goukei3 = 0, Uriage_Tax1 = ?, Uriage_Tax2 = ?, "
                                   "Uriage_Tax3 = 0 WHERE Uriage_TenpoCD = 1 AND Uriage_ID = ?"),
                    {amount, amount, amount / 10, amount / 10, sale});
    }
}

// The kept figures beside their count from the sales: the rows that differ, none when equal.
inline qint64 figuresOffTheRecount(Connection& db) {
    return db
        .scalar(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM (SELECT * FROM TblUserRaiten EXCEPT SELECT * FROM "
            "UserRaitenRecount)) + (SELECT COUNT(*) FROM (SELECT * FROM UserRaitenRecount EXCEPT "
            "SELECT * FROM TblUserRaiten))"))
        .toLongLong();
}

// The file's own objects as sqlite_master holds them, and its mark.
inline QString schemaOf(Connection& db) {
    QStringList out;
    out << db.scalar(QStringLiteral("PRAGMA main.application_id")).toString();
    const Recordset rs = db.query(QStringLiteral(
        "SELECT type, name, tbl_name, sql FROM main.sqlite_master ORDER BY type, name"));
    for (int i = 0; i < rs.recordCount(); ++i)
        out << rs.value(i, 0).toString() + ' ' + rs.value(i, 1).toString() + ' ' +
                   rs.value(i, 2).toString() + ' ' + rs.value(i, 3).toString();
    return out.join('\n');
}

// Every row of the file's tables, each table in the order of all its columns: two files of
// the same rows written in another order dump alike.
inline QString sortedDump(Connection& db) {
    QString out;
    const Recordset tables = db.query(QStringLiteral(
        "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
        "ORDER BY name"));
    for (int t = 0; t < tables.recordCount(); ++t) {
        const QString name = tables.value(t, 0).toString();
        const Recordset cols =
            db.query(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?, 'main')"), {name});
        QStringList order;
        for (int c = 1; c <= cols.value(0, 0).toInt(); ++c) order << QString::number(c);
        out += "== " + name + '\n';
        const Recordset rows = db.query(
            QStringLiteral("SELECT * FROM main.\"%1\" ORDER BY %2").arg(name, order.join(',')));
        for (int r = 0; r < rows.recordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < rows.columnCount(); ++c) {
                const QVariant v = rows.value(r, c);
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            out += cells.join('|') + '\n';
        }
    }
    return out;
}

// What a file made today from the same rows holds, objects and rows.
struct Today {
    QString schema, rows;
};
inline Today todaysFile(const QString& path) {
    makeDatabase(path);
    auto saved = std::move(gcnDB);
    gcnDB = std::make_unique<Connection>(path);
    fillSalon();
    Today t{schemaOf(*gcnDB), sortedDump(*gcnDB)};
    gcnDB = std::move(saved);
    return t;
}

// The file at path is the old one (its bytes) or today's with the same rows, never between.
inline QByteArray stateOf(const QString& path, const QByteArray& oldBytes, const Today& today) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "missing";
    if (f.readAll() == oldBytes) return "old";
    Connection db(path, Connection::Mode::ReadOnly);
    if (db.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
        return "damaged";
    if (schemaOf(db) != today.schema) return "objects between";
    if (sortedDump(db) != today.rows) return "rows between";
    if (figuresOffTheRecount(db) != 0) return "figures off";
    return "upgraded";
}

// A shop folder whose database is the salon on an earlier schema, closed; beside it the
// same salon in a file made today.
struct OldShop {
    TestFolder folder;
    QTemporaryDir todayDir;
    Today today;
    QByteArray oldBytes;
    explicit OldShop(const QString& schema) {
        today = todaysFile(todayDir.filePath(QStringLiteral("today.mdb")));
        gcnDB.reset();
        makeOldDatabase(db(), schema);
        gcnDB = std::make_unique<Connection>(db());
        fillSalon();
        gcnDB.reset();
        oldBytes = readFile(db());
    }
    QString db() const { return folder.file(QStringLiteral("Lumisalo.mdb")); }
};

}  // namespace oldshop
