#include "support/rulesupport.h"

#include "app/backup.h"
#include "common/globals.h"
#include "common/services.h"
#include "data/connection.h"
#include "platform/drives.h"
#include "platform/filecopy.h"
#include "settings/systemrecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <stdexcept>

namespace {
QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("missing " + path.toStdString());
    return QString::fromUtf8(f.readAll());
}
}  // namespace

void makeDatabase(const QString& path, bool shipped) {
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot make " + path.toStdString());
    f.close();
    Connection db(path);
    db.execScript(QStringLiteral("BEGIN;") +
                  readText(QStringLiteral(LUMISALO_DB_DIR "/schema.sql")) +
                  (shipped ? readText(QStringLiteral(LUMISALO_DB_DIR "/shipped.sql")) : QString()) +
                  QStringLiteral("COMMIT;"));
}

DataFolder::DataFolder(bool openDb) {
    setProgramFolder(m_dir.path());
    resetPlainHandOverValues();
    resetProgramEnded();
    if (openDb) {
        gsDBPath = file(QStringLiteral("Lumisalo.mdb"));
        makeDatabase(gsDBPath);
        gcnDB = std::make_unique<Connection>(gsDBPath);
        loadSettingsValues(*gcnDB);
    }
}

DataFolder::~DataFolder() {
    gcnDB.reset();
    setProgramFolder(QString());
    resetPlainHandOverValues();
}

QString DataFolder::file(const QString& name) const { return m_dir.filePath(name); }

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList folderEntries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

BackupDrive::BackupDrive(const QString& stored) {
    const QString root = dir.path();
    setDriveLister([this, root] {
        return mounted ? QList<Drive>{{root, QStringLiteral("USB")}} : QList<Drive>{};
    });
    if (gcnDB)
        gcnDB->exec("UPDATE TblSystem SET System_BackUp = ?", {stored.isNull() ? root : stored});
    setCompactionPause([](int) {});
}

BackupDrive::~BackupDrive() {
    setDriveLister(nullptr);
    setFileFaults(nullptr);
    setCompactionPause(nullptr);
}

EndRecorder::EndRecorder() {
    setEndProgramHandler([this](int code) {
        ++count;
        lastCode = code;
    });
}

EndRecorder::~EndRecorder() {
    setEndProgramHandler(nullptr);
    resetProgramEnded();
}
