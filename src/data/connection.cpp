#include "data/connection.h"

#include "data/datetext.h"
#include "data/recordset.h"
#include "data/rowwatch.h"
#include "data/transaction.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QStringDecoder>

#include <sqlite3.h>

#include <utility>

namespace {

// A stored text as it was written: QString::fromUtf8 would drop a leading U+FEFF,
// which is part of the text here, not a mark of its encoding.
QString textValue(const char* p, int n) {
    if (n < 3 || uchar(p[0]) != 0xEF || uchar(p[1]) != 0xBB || uchar(p[2]) != 0xBF)
        return QString::fromUtf8(p, n);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(p, n));
}

}  // namespace

void throwDbError(sqlite3* db, int rc) {
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw DbError(rc & 0xff, QString::fromUtf8(msg ? msg : sqlite3_errstr(rc)));
}

namespace {

std::function<int(const QString&)> g_fault;

// An injected failure reads as the real one would: its code and SQLite's text for it.
void injectedFault(const QString& sql) {
    if (!g_fault) return;
    if (const int rc = g_fault(sql))
        throw DbError(rc & 0xff, QString::fromUtf8(sqlite3_errstr(rc)));
}

// Declared types decide how a stored value reads back (see connection.h).
enum Kind : char { Plain, Date, Boolean };

Kind kindOf(const char* decltype_) {
    if (!decltype_) return Plain;
    const QByteArray t = QByteArray(decltype_).toUpper();
    if (t.startsWith("DATETIME") || t == "DATE") return Date;
    if (t.startsWith("BOOLEAN")) return Boolean;
    return Plain;
}

}  // namespace

std::function<int(const QString&)> setStatementFault(std::function<int(const QString&)> fault) {
    return std::exchange(g_fault, std::move(fault));
}

Statement::Statement(sqlite3* db, const QString& sql) : m_db(db) {
    injectedFault(sql);
    const QByteArray utf8 = sql.toUtf8();
    check(sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr));
    // Read once here rather than for every value.
    const int n = sqlite3_column_count(m_stmt);
    m_kinds.resize(n);
    for (int i = 0; i < n; ++i) m_kinds[i] = kindOf(sqlite3_column_decltype(m_stmt, i));
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

void Statement::check(int rc) const {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) throwDbError(m_db, rc);
}

void Statement::bind(const Params& params) {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    if (params.size() != sqlite3_bind_parameter_count(m_stmt))
        throw DbError(SQLITE_RANGE, QStringLiteral("bind: %1 parameters for %2 placeholders")
                                        .arg(params.size())
                                        .arg(sqlite3_bind_parameter_count(m_stmt)));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        const int n = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(m_stmt, n);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool: rc = sqlite3_bind_int(m_stmt, n, v.toBool() ? -1 : 0); break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
            case QMetaType::Long:
            case QMetaType::ULong: rc = sqlite3_bind_int64(m_stmt, n, v.toLongLong()); break;
            case QMetaType::Double:
            case QMetaType::Float: rc = sqlite3_bind_double(m_stmt, n, v.toDouble()); break;
            case QMetaType::QDate: {
                const QByteArray s = v.toDate().toString(Qt::ISODate).toUtf8();
                rc = sqlite3_bind_text(m_stmt, n, s.constData(), int(s.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime: {
                const QByteArray s = v.toDateTime().toString("yyyy-MM-dd HH:mm:ss").toUtf8();
                rc = sqlite3_bind_text(m_stmt, n, s.constData(), int(s.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(m_stmt, n, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray s = v.toString().toUtf8();
                rc = sqlite3_bind_text(m_stmt, n, s.constData(), int(s.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        check(rc);
    }
}

bool Statement::step() {
    const int rc = sqlite3_step(m_stmt);
    check(rc);
    return rc == SQLITE_ROW;
}

void Statement::bindAt(int n, qint64 value) {
    sqlite3_reset(m_stmt);
    check(sqlite3_bind_int64(m_stmt, n, value));
}

void Statement::reset() { sqlite3_reset(m_stmt); }

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString Statement::columnName(int i) const {
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

QVariant Statement::value(int i) const {
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER: {
        const qlonglong v = sqlite3_column_int64(m_stmt, i);
        if (m_kinds[i] == Boolean) return v != 0;
        return v;
    }
    case SQLITE_FLOAT: return sqlite3_column_double(m_stmt, i);
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(m_stmt, i);
        return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(m_stmt, i));
    }
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
        const QString s = textValue(p, sqlite3_column_bytes(m_stmt, i));
        if (m_kinds[i] == Date) return dateColumnValue(s);  // or an older plain date
        return s;
    }
    }
}

bool Statement::isNull(int i) const { return sqlite3_column_type(m_stmt, i) == SQLITE_NULL; }

bool Statement::isInteger(int i) const { return sqlite3_column_type(m_stmt, i) == SQLITE_INTEGER; }

qint64 Statement::integer(int i) const { return sqlite3_column_int64(m_stmt, i); }

double Statement::real(int i) const {
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER:
        if (m_kinds[i] == Boolean) break;
        return double(sqlite3_column_int64(m_stmt, i));
    case SQLITE_FLOAT: return sqlite3_column_double(m_stmt, i);
    default: break;
    }
    return value(i).toDouble();  // a text or a truth value, as it reads back
}

QByteArrayView Statement::bytes(int i) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    return QByteArrayView(p, p ? sqlite3_column_bytes(m_stmt, i) : 0);
}

namespace {

void keepScratchTablesUnsynced(sqlite3* db) {
    // Work tables that are rebuilt from the shop's tables each time they are needed: the
    // reception board's is filled anew whenever the board opens or changes its day, the visit
    // history's whenever the history opens, the sales summaries' and the sales lists' whenever
    // one is shown (a month of a busy salon is a hundred thousand rows, which a synced write
    // would make the user wait for), the customer search's whenever its screen opens and at
    // every pass (a result can hold most of the shop's customers). Each is kept in the
    // connection's temporary database, which is never synced, so a rebuild writes nothing to
    // the shop's file and a lost write costs nothing. The copy shadows the stored table of its
    // name, is shaped by the schema's own definition and starts with the stored rows.
    static const char* const kScratchTables[] = {
        "WrkUketuke",   "WrkRireki",    "WrkResult1",      "WrkResult2",   "WrkResult4", "WrkSurch",
        "WrkUserSurch", "WrkUserCount", "WrkUserCountBak", "WrkUserFirst", "WrkUserSum"};
    // Raw calls: this is part of opening, never one of a save's statements.
    auto fail = [db](char* err) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        throw DbError(sqlite3_errcode(db) & 0xff, msg);
    };
    for (const char* name : kScratchTables) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT sql FROM main.sqlite_schema WHERE type = 'table' AND "
                               "name = ?",
                               -1, &st, nullptr) != SQLITE_OK)
            fail(nullptr);
        sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
        QString sql;
        if (sqlite3_step(st) == SQLITE_ROW)
            sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        // The stored text always begins so: SQLite writes the keywords as it reads them.
        const QLatin1StringView create("CREATE TABLE ");
        if (!sql.startsWith(create)) continue;
        const QString script =
            QStringLiteral("CREATE TEMP TABLE ") + sql.mid(create.size()) +
            QStringLiteral("; INSERT INTO temp.%1 SELECT * FROM main.%1;").arg(QLatin1String(name));
        char* err = nullptr;
        if (sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK)
            fail(err);
    }
}

}  // namespace

namespace {

// SQLite's count of the memory it holds takes one lock of the whole process on every
// allocation, which the reports' helper threads, each on its own connection, would wait
// on. Nothing here reads that count. Only possible before SQLite starts: the first
// connection's opening.
void leaveMemoryUncounted() {
    static const bool once = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)once;
}

}  // namespace

Connection::Connection(const QString& path, Mode mode) : m_path(path) {
    leaveMemoryUncounted();
    if (!QFileInfo(path).isFile())
        throw DbError(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"));
    const bool readOnly = mode == Mode::ReadOnly || mode == Mode::ReadOnlyThread;
    const int flags = !readOnly                ? SQLITE_OPEN_READWRITE
                      : mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
                                               : SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError(rc & 0xff, msg);
    }
    sqlite3_extended_result_codes(m_db, 0);
    sqlite3_busy_timeout(m_db, 2000);
    try {
        // The first read tells a file that is not SQLite (a Jet file, a damaged copy).
        // Read-write, the temporary database keeps room for a search result of most of a
        // large shop's customers, so that its rebuilds stay in memory rather than spill to a
        // temporary file (taken only as it is used), and its undo log in memory: a rollback
        // still restores the work tables' copies, and a crash loses the temporary database
        // whole anyway (a search pass that drops rows of a large result journaled every page
        // of it to a file).
        execScript(readOnly ? QStringLiteral("PRAGMA schema_version; PRAGMA query_only=ON;")
                            : QStringLiteral("PRAGMA schema_version; PRAGMA journal_mode=DELETE;"
                                             " PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF;"
                                             " PRAGMA temp.cache_size = -65536;"
                                             " PRAGMA temp.journal_mode = MEMORY;"));
        if (mode == Mode::ReadWrite) keepScratchTablesUnsynced(m_db);
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

void Connection::keepWorkTablesForTheRun() { keepScratchTablesUnsynced(m_db); }

Connection::~Connection() {
    endRowWatches(m_db);
    sqlite3_close(m_db);
}

int Connection::exec(const QString& sql, const Params& params) {
    Statement st(m_db, sql);
    st.bind(params);
    while (st.step()) {
    }
    return sqlite3_changes(m_db);
}

void Connection::execScript(const QString& sql) {
    injectedFault(sql);
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        throw DbError(rc & 0xff, msg);
    }
}

Recordset Connection::query(const QString& sql, const Params& params) {
    Statement st(m_db, sql);
    st.bind(params);
    QStringList columns;
    for (int i = 0; i < st.columnCount(); ++i) columns << st.columnName(i);
    QVector<Recordset::Row> rows;
    while (st.step()) {
        Recordset::Row row(columns.size());
        for (int i = 0; i < columns.size(); ++i) row[i] = st.value(i);
        rows.append(std::move(row));
    }
    return Recordset(columns, std::move(rows));
}

QVariant Connection::scalar(const QString& sql, const Params& params) {
    Statement st(m_db, sql);
    st.bind(params);
    return st.step() ? st.value(0) : QVariant();
}

Cursor::Cursor(Connection& db, const QString& sql, const Params& params) : m_st(db.handle(), sql) {
    m_st.bind(params);
    for (int i = 0; i < m_st.columnCount(); ++i) m_columns << m_st.columnName(i);
}

bool Cursor::next() {
    // Stepping past the end would run the statement again from the start.
    if (m_done) return false;
    m_done = !m_st.step();
    return !m_done;
}

int Cursor::findColumn(const QString& name) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int Cursor::column(const QString& name) const {
    const int c = findColumn(name);
    if (c < 0) throw DbError(1, QStringLiteral("no such column: ") + name);
    return c;
}

QVariant Cursor::value(int column) const {
    if (column < 0 || column >= m_columns.size())
        throw DbError(SQLITE_RANGE, QStringLiteral("column out of range"));
    return m_st.value(column);
}

qint64 Connection::lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

bool Connection::inTransaction() const { return sqlite3_get_autocommit(m_db) == 0; }

void stopWhenAsked(Connection& c, const std::atomic<bool>* stop) {
    if (!stop) return;
    sqlite3_progress_handler(
        c.handle(), 1000,
        [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
        const_cast<std::atomic<bool>*>(stop));
}

void callWhileRunning(Connection& c, int ops, const std::function<bool()>* call) {
    if (!call) {
        sqlite3_progress_handler(c.handle(), 0, nullptr, nullptr);
        return;
    }
    sqlite3_progress_handler(
        c.handle(), ops,
        [](void* f) { return (*static_cast<const std::function<bool()>*>(f))() ? 1 : 0; },
        const_cast<std::function<bool()>*>(call));
}

qint64 pagesRead(Connection& c) {
    int now = 0;
    int highest = 0;
    sqlite3_db_status(c.handle(), SQLITE_DBSTATUS_CACHE_MISS, &now, &highest, 0);
    return now;
}

// ---- Transaction ----

Transaction::Transaction(Connection& db) : m_db(db) {
    static int counter = 0;
    if (db.inTransaction()) {
        m_savepoint = QStringLiteral("sp%1").arg(++counter);
        db.execScript(QStringLiteral("SAVEPOINT ") + m_savepoint);
    } else {
        db.execScript(QStringLiteral("BEGIN IMMEDIATE"));
    }
}

Transaction::~Transaction() {
    if (m_done) return;
    // Never throw from here: a rollback failing leaves SQLite to undo the work itself.
    char* err = nullptr;
    const QByteArray sql =
        m_savepoint.isEmpty()
            ? QByteArray("ROLLBACK")
            : ("ROLLBACK TO " + m_savepoint + "; RELEASE " + m_savepoint).toUtf8();
    if (m_savepoint.isEmpty() && !m_db.inTransaction()) return;
    sqlite3_exec(m_db.handle(), sql.constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
}

void Transaction::commit() {
    m_db.execScript(m_savepoint.isEmpty() ? QStringLiteral("COMMIT")
                                          : QStringLiteral("RELEASE ") + m_savepoint);
    m_done = true;
}
