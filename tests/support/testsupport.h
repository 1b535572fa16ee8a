#pragma once
// Shared test fixtures: a program folder with a fresh database made from the
// schema, scripted message boxes, a recorded end of the program.
#include "common/messages.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

class QLineEdit;
class QWidget;

#include <functional>

// Makes a database file from db/schema.sql and db/shipped.sql.
void makeDatabase(const QString& path, bool shipped = true);

// A temporary program folder for one test. With openDb, Lumisalo.mdb is made there
// and opened as gcnDB, and the settings values are read.
class TestFolder {
public:
    explicit TestFolder(bool openDb = true);
    ~TestFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

// Records every box and answers from a script; without a script a box takes its
// default button.
class ScriptedMessages : public MessageService {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;
    int show(const Message& message) override;

    void answer(int a) { m_answers << a; }
    QVector<Message> shown;
    QStringList texts() const;
    // Called with each box before it answers (tests that act while a box is up).
    std::function<void(const Message&)> onShow;

private:
    QVector<int> m_answers;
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

// A person's actions on a screen's named controls (see controlName for arrays).
void click(QWidget* screen, const QString& name, int index = -1);
// Types into a box as a person would: ASCII by keys, other text as an
// input-method commit; the box's old text is replaced.
void type(QLineEdit* box, const QString& text);
// The objectName of the widget that has the focus.
QString focused();

// Stands in for the master export that the catalogue editors open modally:
// records the lblSelect of each opening and closes it at once.
struct ExportStandIn {
    ExportStandIn();
    ~ExportStandIn();
    QStringList opened;
};

// The window's close box, as the window manager sends it.
void pressCloseBox(QWidget* window);

// Records endProgram() instead of ending the test runner.
class EndRecorder {
public:
    EndRecorder();
    ~EndRecorder();
    int count = 0;
    int lastCode = -1;
};
