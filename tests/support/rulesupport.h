#pragma once
// Fixtures for the rules' tests, which run without a widget application: a
// program folder with a fresh database made from the schema, files, the backup
// drive, a recorded end of the program.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Makes a database file from db/schema.sql and db/shipped.sql.
void makeDatabase(const QString& path, bool shipped = true);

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

// A temporary folder standing for the backup drive: a mounted volume named in
// the settings row (or the stored value given). Puts the drive list, the file
// faults and the compaction pause back when it goes.
struct BackupDrive {
    explicit BackupDrive(const QString& stored = QString());
    ~BackupDrive();
    QString path() const { return dir.path(); }
    QString file(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    bool mounted = true;
};

// Records endProgram() instead of ending the test runner.
class EndRecorder {
public:
    EndRecorder();
    ~EndRecorder();
    int count = 0;
    int lastCode = -1;
};
