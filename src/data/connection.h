#pragma once
// The one facade over sqlite3. Every raw sqlite3_* call lives in connection.cpp.
//
//   Connection& db = *gcnDB;
//   Recordset rs = db.query("SELECT User_Name FROM TblUser WHERE User_TenpoCD = ? AND User_ID = ?",
//                           {giTenpoCD, memberNo});
//   if (!rs.eof()) name = gfunNullToEmpty(rs["User_Name"]);
//
//   QVariant n = db.scalar("SELECT COUNT(*) FROM TblUriage WHERE Uriage_TenpoCD = ?", {giTenpoCD});
//
//   Transaction t(db);           // rolls back unless committed
//   db.exec("DELETE FROM WrkSurch");
//   db.exec("INSERT INTO WrkSurch (WSurch_ID) VALUES (?)", {id});
//   t.commit();
//
//   Cursor c(db, "SELECT User_ID, User_Name FROM TblUser ORDER BY User_ID");  // a large read
//   const int name = c.column("User_Name");   // found once, before the loop
//   while (c.next()) out.add(c.value(name).toString());
//
// Failures throw DbError with SQLite's code and message; the shared failure reply
// shows them. Values are QVariant: null for Null, qlonglong, double, QString, QByteArray.
// Columns declared DATETIME come back as QDate (no time part) or QDateTime, columns
// declared BOOLEAN as bool; a bool is stored as -1/0, a QDate or QDateTime as ISO text.
// A QDateTime read back is the time as stored, in Qt::UTC: the text carries no zone and
// none is looked up. Compare it by date() and time(), or with another value read back.
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <functional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;
class Recordset;

// A failure with a code and a description, as the shared failure reply shows it.
class Failure : public std::runtime_error {
public:
    Failure(int code, const QString& message)
        : std::runtime_error(message.toStdString()), m_code(code), m_message(message) {}
    int code() const { return m_code; }
    QString message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};

// A database failure: SQLite's primary result code and message.
class DbError : public Failure {
public:
    using Failure::Failure;
};

using Params = QVector<QVariant>;

class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(const Params& params);
    // Binds parameter n (from 1) to a whole number and keeps the others as they were bound:
    // for a statement run again and again with one value changed. Resets it first.
    void bindAt(int n, qint64 value);
    // Steps once; true while a row is available.
    bool step();
    void reset();
    int columnCount() const;
    QString columnName(int i) const;
    QVariant value(int i) const;
    // Typed reads for loops over many rows, without a QVariant: whether a value is Null,
    // and a value as a 64-bit integer (Null as 0, a fraction cut toward zero). A text's
    // bytes as stored (UTF-8) stay valid until the next step.
    bool isNull(int i) const;
    // Whether a value is stored as a whole number (not Null, a fraction, a text or a blob).
    bool isInteger(int i) const;
    qint64 integer(int i) const;
    // A value as a number, as value(i).toDouble() gives it (Null as 0), without a QVariant
    // for a stored number.
    double real(int i) const;
    QByteArrayView bytes(int i) const;

private:
    void check(int rc) const;
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QVector<char> m_kinds;  // how each column reads back, by its declared type
};

class Connection {
public:
    // ReadOnlyThread: read-only, and used only by the thread that opened it (a helper
    // thread's reader), so SQLite takes no lock of its own around each call. FileOnly:
    // read-write on the file's own tables, without the run's copies of the work tables
    // (keepWorkTablesForTheRun makes them): a look at the file's schema, or its upgrade,
    // reads none of the rows a shop's earlier version left in them.
    enum class Mode { ReadWrite, ReadOnly, ReadOnlyThread, FileOnly };
    // Opens an existing database read-write (or read-only, for a file no screen
    // writes, such as the postal-code directory); never creates one. Throws DbError
    // when the file is missing or is not an SQLite database.
    explicit Connection(const QString& path, Mode mode = Mode::ReadWrite);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString path() const { return m_path; }
    // The run's copies of the work tables, as ReadWrite makes them at its opening, for a
    // connection opened FileOnly; once.
    void keepWorkTablesForTheRun();

    // Runs one statement; answers the number of rows it changed.
    int exec(const QString& sql, const Params& params = {});
    // Runs several statements without parameters (scripts, pragmas).
    void execScript(const QString& sql);
    Recordset query(const QString& sql, const Params& params = {});
    // The first column of the first row, null when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    qint64 lastInsertId() const;

    bool inTransaction() const;
    sqlite3* handle() const { return m_db; }

private:
    QString m_path;
    sqlite3* m_db = nullptr;
};

// The rows of a query read one at a time, for results too large to hold (the CSV
// files): only the current row is in memory, whatever the size of the result.
class Cursor {
public:
    Cursor(Connection& db, const QString& sql, const Params& params = {});
    // Moves to the next row; false after the last.
    bool next();
    int columnCount() const { return m_columns.size(); }
    // A column's index, names compared without regard to case; -1 when there is none.
    int findColumn(const QString& name) const;
    // As findColumn, but throws DbError when there is no such column.
    int column(const QString& name) const;
    // A value of the current row, typed as Connection::query types it.
    QVariant value(int column) const;
    // As Statement's typed reads; the column must be one of the query's.
    bool isNull(int column) const { return m_st.isNull(column); }
    qint64 integer(int column) const { return m_st.integer(column); }
    QByteArrayView bytes(int column) const { return m_st.bytes(column); }

private:
    Statement m_st;
    QStringList m_columns;
    bool m_done = false;
};

// Lets a flag that turns true interrupt what the connection runs: its statement fails
// (SQLITE_INTERRUPT) soon after. The flag outlives the connection's use of it.
void stopWhenAsked(Connection& c, const std::atomic<bool>* stop);

// Calls call about every ops steps of SQLite's machine while a statement of the connection
// runs, in place of stopWhenAsked's flag (nullptr takes it away): an answer true interrupts
// the statement as the flag does. The function outlives the connection's use of it.
void callWhileRunning(Connection& c, int ops, const std::function<bool()>* call);
// The pages the connection has read from its file so far (its cache's misses): how far a
// statement that reads every page (a check) has come.
qint64 pagesRead(Connection& c);

// Raises a DbError from the connection's last error.
[[noreturn]] void throwDbError(sqlite3* db, int rc);

// Tests make a statement fail as the disk or the database would: the hook sees the
// SQL of every statement about to run on any connection (BEGIN, SAVEPOINT and COMMIT
// included) and answers an SQLite result code to fail it with, or 0 to let it run.
// nullptr takes the hook away.
// Answers the one it replaces, so a stand-in can put it back.
std::function<int(const QString&)> setStatementFault(std::function<int(const QString& sql)> fault);
