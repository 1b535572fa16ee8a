#pragma once
// Fixtures for the rules' tests, which run without a widget application: a
// program folder with a fresh database made from the schema, files, the backup
// drive, a recorded end of the program.
#include "platform/drives.h"
#include "platform/filecopy.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class Connection;
class QObject;

// Makes a database file from db/schema.sql and db/shipped.sql.
void makeDatabase(const QString& path, bool shipped = true);
// Makes an empty postal-code directory from db/zip.sql.
void makeZipDatabase(const QString& path);

// A temporary program folder for one test. With openDb, Lumisalo.mdb is made there
// and opened as gcnDB, and the settings values are read. Puts the program folder,
// the connection and the plain hand-over values back when it goes.
class DataFolder {
public:
    explicit DataFolder(bool openDb = true);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

// Files for fixtures: writeFile makes the folders on the way; readFile gives
// "<missing>" for a file that is not there; folderEntries lists everything, hidden included.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
QStringList folderEntries(const QString& dir);
// A Unix socket bound at the path, as a program that listened there leaves it.
void bindUnixSocket(const QString& path);

// A temporary folder standing for the backup drive: a mounted volume named in
// the settings row (or the stored value given). Puts the drive list, the file
// faults and the compaction pause back when it goes.
struct BackupDrive {
    explicit BackupDrive(const QString& stored = QString());
    ~BackupDrive();
    BackupDrive(const BackupDrive&) = delete;
    BackupDrive& operator=(const BackupDrive&) = delete;
    QString path() const { return dir.path(); }
    QString file(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    bool mounted = true;

private:
    std::function<QList<Drive>()> m_lister;
    std::function<int(FileStep, const QString&)> m_faults;
    std::function<void(int)> m_pause;
};

// Records endProgram() instead of ending the test runner.
class EndRecorder {
public:
    EndRecorder();
    ~EndRecorder();
    EndRecorder(const EndRecorder&) = delete;
    EndRecorder& operator=(const EndRecorder&) = delete;
    int count = 0;
    int lastCode = -1;

private:
    std::function<void(int)> m_previous;
};

// Every row of every table, in a fixed order, as text: equal dumps are equal data.
QString databaseDump(Connection& db);

// Fails the nth write run from now on (1 = the next) with an SQLite result code, and
// counts the writes that run: every statement but a SELECT, so BEGIN, SAVEPOINT and
// COMMIT too. Takes the fault away when it goes.
class StatementFaults {
public:
    StatementFaults();
    ~StatementFaults();
    StatementFaults(const StatementFaults&) = delete;
    StatementFaults& operator=(const StatementFaults&) = delete;
    // 13 is SQLITE_FULL, the disk being full.
    void failAt(int n, int rc = 13);
    // The program killed just before the nth write (simulateKill: SimulatedKill thrown).
    void killAt(int n);
    // No fault; the counting goes on.
    void clear() { m_failAt = 0; }
    int seen = 0;        // writes run since the last failAt
    bool fired = false;  // the fault was reached

private:
    int m_failAt = 0;
    int m_rc = 0;
    bool m_kill = false;
    std::function<int(const QString&)> m_previous;
};

// The failure sweep of a write: attempt() runs with its 1st, 2nd, ... write failing
// until an attempt runs without reaching the fault. After each failed attempt,
// failed(n) checks what the failure left. Answers the number of statements the whole
// action ran (0 when a check failed).
int sweepStatementFaults(const std::function<void()>& attempt,
                         const std::function<void(int n)>& failed, int rc = 13);

// The descriptors the test program has open now.
int openDescriptors();

// Lowers the soft limit of open files for one test and puts it back when it goes.
class OpenFileLimit {
public:
    explicit OpenFileLimit(int limit);
    ~OpenFileLimit();
    OpenFileLimit(const OpenFileLimit&) = delete;
    OpenFileLimit& operator=(const OpenFileLimit&) = delete;

private:
    unsigned long long m_soft = 0;
};

// A long test program runs in parts side by side, each its own process (tests/CMakeLists.txt):
// LUMISALO_TEST_PART names the part, LUMISALO_TEST_PARTS every part the program is run in.
// Whether the function now running belongs to it: `partOf` names the part of each function,
// "other" being the part of the functions it does not name. A table that could lose a
// function (a part no run knows, a name that is no test function, functions left to an
// "other" that is not run) fails the function instead. Without LUMISALO_TEST_PART every
// function belongs. Called from the program's init().
bool inThisTestPart(const QObject& test, const QHash<QString, QString>& partOf);
// What is wrong with a program's parts (empty: nothing): its test functions, the table, the
// part run now and the parts it is run in.
QString testPartsFault(const QStringList& functions, const QHash<QString, QString>& partOf,
                       const QString& part, const QStringList& parts);
// The test functions of a test object, as QTest runs them.
QStringList testFunctions(const QObject& test);
