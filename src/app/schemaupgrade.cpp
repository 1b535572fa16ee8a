#include "app/schemaupgrade.h"
#include "common/datafiles.h"
#include "common/failures.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// The derived tables: their rows are counted from the shop's (source) by the view beside them.
struct Derived {
    const char* table;
    const char* recount;
    const char* source;
};
constexpr Derived kDerived[] = {{"TblUserRaiten", "UserRaitenRecount", "TblUriage"}};

// Steps of SQLite's machine for each row a statement goes over, as measured on the generated
// salons and rounded up: an index made reads each column of each row and then takes the row
// through its sort (some eight steps more); the recount of the derived rows groups every sale,
// and their check runs that recount twice beside the kept rows.
constexpr int kIndexRowSteps = 8;
constexpr int kFillRowSteps = 52;
constexpr int kCheckRowSteps = 100;

bool isDerived(const QString& table) {
    for (const Derived& d : kDerived)
        if (table.compare(QLatin1String(d.table), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The work tables hold nothing of the shop's between two uses.
bool isWork(const QString& table) { return table.startsWith(QLatin1String("Wrk")); }

bool isShopTable(const SchemaObject& o) {
    return o.type == QLatin1String("table") && !isDerived(o.name) && !isWork(o.name);
}

QString key(const QString& name) { return name.toLower(); }

const QByteArray& schemaText() {
    static const QByteArray text = [] {
        QFile f(QStringLiteral(":/db/schema.sql"));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("the program's schema is missing");
        return f.readAll();
    }();
    return text;
}

// The schema's text, run into a database in memory: SQLite itself reads its statements,
// and sqlite_master then holds each object as a file made from it holds it.
ShippedSchema parseSchema() {
    const QByteArray& text = schemaText();
    sqlite3* db = nullptr;
    auto fail = [&db](const char* what) {
        const std::string msg = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "?");
        sqlite3_close(db);
        throw std::runtime_error(msg);
    };
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) fail("open");
    if (sqlite3_exec(db, text.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) fail("schema");
    ShippedSchema s;
    auto each = [&](const char* sql, auto&& row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) fail(sql);
        while (sqlite3_step(st) == SQLITE_ROW) row(st);
        sqlite3_finalize(st);
    };
    auto text_ = [](sqlite3_stmt* st, int i) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
    };
    each("PRAGMA application_id",
         [&](sqlite3_stmt* st) { s.level = markLevel(sqlite3_column_int(st, 0)); });
    each("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' "
         "ORDER BY rowid",
         [&](sqlite3_stmt* st) {
             s.objects.append({text_(st, 0), text_(st, 1), text_(st, 2), text_(st, 3), {}});
         });
    for (SchemaObject& o : s.objects) {
        const char* pragma = o.type == QLatin1String("table")   ? "table_info"
                             : o.type == QLatin1String("index") ? "index_info"
                                                                : nullptr;
        if (!pragma) continue;
        const QByteArray sql =
            QByteArray("SELECT name FROM pragma_") + pragma + "('" + o.name.toUtf8() + "')";
        each(sql.constData(), [&](sqlite3_stmt* st) { o.columns << text_(st, 0); });
    }
    sqlite3_close(db);
    return s;
}

QString quotedName(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString dropOf(const SchemaObject& o) {
    return QStringLiteral("DROP %1 main.%2").arg(o.type.toUpper(), quotedName(o.name));
}

QString creatingText(const SchemaObject& o) {
    if (o.type == QLatin1String("index"))
        return QStringLiteral("索引を作っています（%1）").arg(o.name);
    if (o.type == QLatin1String("table"))
        return QStringLiteral("表を作っています（%1）").arg(o.name);
    return QStringLiteral("集計の仕組みを入れています（%1）").arg(o.name);
}

QString droppingText(const SchemaObject& o) {
    return QStringLiteral("古い定義を外しています（%1）").arg(o.name);
}

QString remakingText(const SchemaObject& o) {
    return QStringLiteral("お店で加えた定義を付け直しています（%1）").arg(o.name);
}

const QString kFillText = QStringLiteral("来店の集計を売上から作っています");
const QString kCheckText = QStringLiteral("来店の集計を売上と照らし合わせています");
const QString kCommitText = QStringLiteral("更新を書き込んでいます");
const QString kCopyText = QStringLiteral("更新前のデータベースを写しています");

// The derived rows counted again from the shop's, whole.
QVector<SchemaCheck::Step> fillSteps() {
    QVector<SchemaCheck::Step> out;
    for (const Derived& d : kDerived) {
        out.append({QStringLiteral("DELETE FROM main.%1").arg(QLatin1String(d.table)), kFillText});
        out.append({QStringLiteral("INSERT INTO main.%1 SELECT * FROM main.%2")
                        .arg(QLatin1String(d.table), QLatin1String(d.recount)),
                    kFillText, QLatin1String(d.source), kFillRowSteps});
    }
    return out;
}

// The rows of the derived tables that their recount does not give, and the other way.
QString checkSql() {
    QStringList parts;
    for (const Derived& d : kDerived)
        for (const auto& [a, b] : {std::pair{d.table, d.recount}, std::pair{d.recount, d.table}})
            parts << QStringLiteral("(SELECT COUNT(*) FROM (SELECT * FROM main.%1 EXCEPT "
                                    "SELECT * FROM main.%2))")
                         .arg(QLatin1String(a), QLatin1String(b));
    return QStringLiteral("SELECT ") + parts.join(QStringLiteral(" + "));
}

// The customers whose kept figures their recount does not give, or the other way.
QString recountCheckSql() {
    return QStringLiteral(
        "SELECT COUNT(*) FROM (SELECT URaiten_User, URaiten_TenpoCD FROM (SELECT * FROM "
        "main.TblUserRaiten EXCEPT SELECT * FROM main.UserRaitenRecount) UNION SELECT "
        "Uriage_User, Uriage_TenpoCD FROM (SELECT * FROM main.UserRaitenRecount EXCEPT SELECT * "
        "FROM main.TblUserRaiten))");
}

// Calls back every ops steps of SQLite's machine while a statement of the connection runs,
// so that a long one (an index made over the years of sales) tells how far it has come.
class ProgressCalls {
public:
    ProgressCalls(Connection& db, int ops, std::function<void()> call)
        : m_db(db), m_call(std::move(call)) {
        sqlite3_progress_handler(
            m_db.handle(), ops,
            [](void* self) {
                static_cast<ProgressCalls*>(self)->m_call();
                return 0;
            },
            this);
    }
    ~ProgressCalls() { sqlite3_progress_handler(m_db.handle(), 0, nullptr, nullptr); }
    ProgressCalls(const ProgressCalls&) = delete;
    ProgressCalls& operator=(const ProgressCalls&) = delete;

private:
    Connection& m_db;
    std::function<void()> m_call;
};

// How much of a step is made when it has run ran of the steps of SQLite's machine it was
// expected to run: in proportion up to three quarters, then ever closer to the whole without
// reaching it, so that a step that runs longer than expected still moves and never shows done.
double madeOf(double ran, double expected) {
    if (expected <= 0) return 0;
    const double x = ran / expected;
    return x <= 0.75 ? x : 1 - 0.0625 / (x - 0.5);
}

// About how many rows a table of the program's holds, read from the end of its rowid tree
// without going over the rows: never fewer than it holds while rows were only added.
qint64 rowsAbout(Connection& db, const QString& table) {
    return db.scalar(QStringLiteral("SELECT max(rowid) FROM main.%1").arg(quotedName(table)))
        .toLongLong();
}

QString markSql() {
    return QStringLiteral("PRAGMA main.application_id = %1")
        .arg((kSchemaMark << 16) | shippedSchema().level);
}

}  // namespace

int markLevel(int applicationId) {
    if (applicationId == 0) return 0;
    if (((unsigned(applicationId) >> 16) & 0xFFFF) != unsigned(kSchemaMark)) return -1;
    return applicationId & 0xFFFF;
}

bool plainlyCurrent(Connection& db) {
    static const auto [mark, statements] = [] {
        const QByteArray& text = schemaText();
        const QByteArray pragma = "\nPRAGMA application_id = ";
        const qsizetype at = text.lastIndexOf(pragma);
        const qsizetype from = at + pragma.size();
        const int mark = at < 0 ? -1 : text.mid(from, text.indexOf(';', from) - from).toInt();
        return std::pair{mark, int(text.count("\nCREATE "))};
    }();
    if (db.scalar(QStringLiteral("PRAGMA main.application_id")).toInt() != mark) return false;
    const Recordset rs = db.query(QStringLiteral(
        "SELECT sql FROM main.sqlite_master WHERE name NOT LIKE 'sqlite_%' AND sql IS NOT NULL"));
    if (rs.recordCount() != statements) return false;
    for (int i = 0; i < rs.recordCount(); ++i)
        if (!schemaText().contains(rs.value(i, 0).toString().toUtf8() + ';')) return false;
    return true;
}

const ShippedSchema& shippedSchema() {
    static const ShippedSchema s = parseSchema();
    return s;
}

SchemaCheck checkSchema(Connection& db) {
    SchemaCheck c;
    if (plainlyCurrent(db)) {
        c.level = markLevel(db.scalar(QStringLiteral("PRAGMA main.application_id")).toInt());
        return c;
    }
    const ShippedSchema& ours = shippedSchema();
    c.level = markLevel(db.scalar(QStringLiteral("PRAGMA main.application_id")).toInt());
    auto answer = [&c](SchemaCheck::State state, const QString& detail) {
        c.state = state;
        c.detail = detail;
        c.steps.clear();
        return c;
    };
    if (c.level < 0) return answer(SchemaCheck::NotOurs, QString());
    // A later version is told by its mark alone: whatever else the file holds that this
    // program does not know is the shop's.
    if (c.level > ours.level) return answer(SchemaCheck::Newer, QString());
    QHash<QString, SchemaObject> file;
    const Recordset rs = db.query(QStringLiteral(
        "SELECT type, name, tbl_name, sql FROM main.sqlite_master WHERE name NOT LIKE 'sqlite_%'"));
    for (int i = 0; i < rs.recordCount(); ++i)
        file.insert(key(rs.value(i, 1).toString()), {rs.value(i, 0).toString(),
                                                     rs.value(i, 1).toString(),
                                                     rs.value(i, 2).toString(),
                                                     rs.value(i, 3).toString(),
                                                     {}});
    QHash<QString, const SchemaObject*> known;
    for (const SchemaObject& o : ours.objects) known.insert(key(o.name), &o);
    const bool sameLevel = c.level == ours.level;

    // The shop's tables are taken as they are, a column of the shop's own more included,
    // or the file is not used: none of them, no database of this program's.
    QString missing;
    bool anyShopTable = false;
    for (const SchemaObject& o : ours.objects) {
        if (!isShopTable(o)) continue;
        const auto f = file.constFind(key(o.name));
        if (f == file.cend() || f->type != QLatin1String("table")) {
            if (missing.isEmpty()) missing = o.name;
            continue;
        }
        anyShopTable = true;
        QStringList columns;
        const Recordset cols =
            db.query(QStringLiteral("SELECT name FROM pragma_table_info(?, 'main')"), {o.name});
        for (int i = 0; i < cols.recordCount(); ++i)
            columns << cols.value(i, 0).toString().toLower();
        for (const QString& col : o.columns)
            if (!columns.contains(col.toLower()))
                return answer(SchemaCheck::Unusable,
                              QStringLiteral("%1 に %2 の列がありません").arg(o.name, col));
    }
    if (!anyShopTable) return answer(SchemaCheck::NotOurs, QString());
    if (!missing.isEmpty())
        return answer(SchemaCheck::Unusable, QStringLiteral("%1 の表がありません").arg(missing));

    // What the file holds of the program's own that is not today's is replaced. An object
    // of a name the program does not use is the shop's: never dropped, and one on a table
    // of the program's that is replaced is made again on the new one.
    QSet<QString> gone;  // dropped, and what goes with a dropped table
    for (auto f = file.cbegin(); f != file.cend(); ++f) {
        const SchemaObject* o = known.value(f.key());
        if (!o || isShopTable(*o)) continue;
        if (o->type == f->type && o->sql == f->sql) continue;
        // A table of the shop's under a name of the program's is never dropped: the file
        // is not used, and the message says why.
        if (f->type == QLatin1String("table") && o->type != QLatin1String("table"))
            return answer(SchemaCheck::Unusable,
                          QStringLiteral("表 %1 の名前は、ルミサロが使う名前です").arg(f->name));
        gone.insert(f.key());
    }
    auto onDroppedTable = [&](const SchemaObject& f) {
        return f.type != QLatin1String("table") && f.type != QLatin1String("view") &&
               gone.contains(key(f.table)) &&
               file.value(key(f.table)).type == QLatin1String("table");
    };
    QVector<SchemaCheck::Step> drops, creates, shops;
    // Triggers before the views they read, views and indexes before the tables; an index
    // or trigger of a dropped table goes with it.
    for (const char* type : {"trigger", "view", "index", "table"})
        for (auto f = file.cbegin(); f != file.cend(); ++f)
            if (f->type == QLatin1String(type) && gone.contains(f.key()) && !onDroppedTable(*f))
                drops.append({dropOf(*f), droppingText(*f)});
    for (const SchemaObject& o : ours.objects) {
        if (isShopTable(o)) continue;
        const auto f = file.constFind(key(o.name));
        if (f != file.cend() && !gone.contains(f.key()) && !onDroppedTable(*f)) continue;
        if (o.type == QLatin1String("index"))
            creates.append(
                {o.sql, creatingText(o), o.table, int(o.columns.size()) + kIndexRowSteps});
        else
            creates.append({o.sql, creatingText(o)});
    }
    for (auto f = file.cbegin(); f != file.cend(); ++f)
        if (!known.contains(f.key()) && onDroppedTable(*f) && !f->sql.isEmpty())
            shops.append({f->sql, remakingText(*f)});
    if (drops.isEmpty() && creates.isEmpty() && sameLevel) return c;
    c.state = SchemaCheck::Older;
    c.steps = drops + creates + shops + fillSteps();
    return c;
}

QString upgradeScript(const SchemaCheck& check) {
    QString out = QStringLiteral("BEGIN;\n");
    for (const SchemaCheck::Step& s : check.steps) out += s.sql + QStringLiteral(";\n");
    out += checkSql() + QStringLiteral(";\n") + markSql() + QStringLiteral(";\nCOMMIT;\n");
    return out;
}

QString beforeUpgradeCopy(const QString& databasePath) {
    // The shop's copy is named in one place; a file of another name takes the same ending.
    return databasePath + datafiles::kBeforeUpgrade.mid(datafiles::kDatabase.size());
}

UpgradeResult upgradeDatabase(const QString& path, const UpgradeProgress& progress,
                              bool copyFirst) {
    UpgradeResult r;
    auto tell = [&progress](int done, int total, const QString& what, double part = 0) {
        if (progress) progress(done, total, what, part);
    };
    const QString copy = beforeUpgradeCopy(path);
    bool copied = false;
    try {
        SchemaCheck check;
        {
            Connection db(path, Connection::Mode::FileOnly);
            check = checkSchema(db);
        }
        if (check.state == SchemaCheck::Current) {
            r.ok = true;
            return r;
        }
        if (check.state != SchemaCheck::Older) {
            r.reason = check.detail;
            return r;
        }
        // The copy, then the steps, the check and the commit.
        const int total = int(check.steps.size()) + 3;
        tell(0, total, kCopyText);
        // The copy an earlier upgrade left is of an older file still: it goes first, so
        // that its room is the new copy's.
        if (copyFirst && QFileInfo::exists(copy)) r.copy = removeFile(copy);
        // The database is closed while it is copied; the copy is synced, folder and all,
        // before the first write.
        if (copyFirst && r.copy.ok()) r.copy = safeCopy(path, copy);
        if (!r.copy.ok()) {
            // A copy put in place whose folder would not sync goes too.
            if (QFileInfo::exists(copy)) (void)removeFile(copy);
            r.full = r.copy.diskFull();
            return r;
        }
        copied = copyFirst;
        // On the file alone: a run's copies of the work tables would take the steps' names of
        // them (a shop's index made again on one would land in the copy).
        Connection db(path, Connection::Mode::FileOnly);
        // An index of the program's that a step drops repeats only what the shop's tables
        // hold, and the indexes made after it take its pages again: they are not written over
        // with zeros first, which on a large shop held each drop for seconds without a word.
        db.execScript(QStringLiteral("PRAGMA secure_delete = FAST"));
        int done = 1;
        QString what;
        // A step that goes over the rows of a table (an index made over the years of sales)
        // moves the bar by the steps of SQLite's machine it has run, of those its rows take.
        constexpr int kCallEvery = 1000;
        double expected = 0;
        qint64 ran = 0;
        double told = 0;
        const ProgressCalls calls(db, kCallEvery, [&] {
            ran += kCallEvery;
            const double part = madeOf(double(ran), expected);
            if (part - told < 0.001) return;
            told = part;
            tell(done, total, what, part);
        });
        auto begin = [&](const SchemaCheck::Step& s) {
            what = s.what;
            expected = 0;
            if (!s.reads.isEmpty() && s.perRow > 0)
                expected = double(rowsAbout(db, s.reads)) * s.perRow;
            ran = 0;
            told = 0;
            tell(done, total, what);
        };
        Transaction t(db);
        for (const SchemaCheck::Step& s : check.steps) {
            begin(s);
            db.exec(s.sql);
            ++done;
        }
        const SchemaCheck::Step checking{checkSql(), kCheckText, QLatin1String(kDerived[0].source),
                                         kCheckRowSteps};
        begin(checking);
        if (db.scalar(checking.sql).toLongLong() != 0)
            throw DbError(SQLITE_CORRUPT,
                          QStringLiteral("the kept figures differ from the recount"));
        ++done;
        begin({markSql(), kCommitText});
        db.exec(markSql());
        t.commit();
        tell(total, total, what);
        r.ok = true;
    } catch (const DbError& e) {
        r.reason = dbFailureReason(e);
        r.full = e.code() == SQLITE_FULL;
        // The transaction rolled back: the file is as it was, and its copy would only take
        // the room the next try needs. A journal left beside the file (a rollback the disk
        // refused, which the next opening finishes) keeps the copy too.
        if (copied && !QFileInfo::exists(path + QStringLiteral("-journal"))) (void)removeFile(copy);
    }
    return r;
}

qint64 keptFiguresOff(Connection& db) { return db.scalar(recountCheckSql()).toLongLong(); }

qint64 recountKeptFigures(Connection& db) {
    const qint64 off = keptFiguresOff(db);
    if (off == 0) return 0;
    Transaction t(db);
    for (const SchemaCheck::Step& s : fillSteps()) db.exec(s.sql);
    t.commit();
    return off;
}

QString recountedFiguresText(qint64 customers) {
    return QStringLiteral("来店の集計（来店回数・累計金額など）が売上と合わないお客様が %1 人"
                          "ありました。売上から数え直しました。")
        .arg(customers);
}

QString newerDatabaseText(const QString& path) {
    return QStringLiteral("このデータベースは、より新しい版のルミサロで使われています。この版の"
                          "ルミサロでは開けません。新しい版のルミサロをお使いください。\r\n") +
           path;
}

QString unusableDatabaseText(const QString& path, const QString& table) {
    return QStringLiteral("データベースの形が、この版のルミサロと合いません（%1）。バックアップから"
                          "復旧してください。\r\n")
               .arg(table) +
           path;
}

QString schemaRefusalText(const SchemaCheck& check, const QString& path) {
    switch (check.state) {
    case SchemaCheck::Newer: return newerDatabaseText(path);
    case SchemaCheck::NotOurs:
        return QStringLiteral("ルミサロのデータベースではありません。\r\n") + path;
    case SchemaCheck::Unusable: return unusableDatabaseText(path, check.detail);
    case SchemaCheck::Current:
    case SchemaCheck::Older: break;
    }
    return {};
}

QString upgradeFailedText(const QString& path, const UpgradeResult& result) {
    QString why = !result.copy.ok()
                      ? result.copy.description + QStringLiteral("\r\n") + beforeUpgradeCopy(path)
                      : result.reason;
    if (result.full) {
        // Measured on the generated salons: the copy, the indexes the file gains and the
        // journal take up to this much of the file's size beside it.
        constexpr double kRoom = 1.3;
        const qint64 mb = qint64(std::ceil(double(QFileInfo(path).size()) * kRoom / 1e6));
        why += QStringLiteral("\r\n更新には、データベースのあるディスクに約 %1 MB（データベースの"
                              "約 %2 倍）の空きが要ります。空きを作ってから、もう一度起動して"
                              "ください。")
                   .arg(std::max<qint64>(mb, 1))
                   .arg(kRoom);
    }
    return QStringLiteral("データベースをこの版のルミサロに合わせられませんでした。データベースは"
                          "元のままです。\r\n") +
           why + QStringLiteral("\r\n") + path;
}
