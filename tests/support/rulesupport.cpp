#include "support/rulesupport.h"
#include "support/backupshop.h"

#include "app/compaction.h"
#include "common/globals.h"
#include "common/services.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "platform/drives.h"
#include "platform/filecopy.h"
#include "settings/systemrecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QTest>

#include <stdexcept>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstring>

namespace {
QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("missing " + path.toStdString());
    return QString::fromUtf8(f.readAll());
}

// A new file at path, made by the script in one transaction.
void makeByScript(const QString& path, const QString& script) {
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot make " + path.toStdString());
    f.close();
    Connection db(path);
    // The script goes between BEGIN and COMMIT as it stands, so its last statement must end in a
    // semicolon and it may not open a transaction itself.
    db.execScript(QStringLiteral("BEGIN;") + script + QStringLiteral("COMMIT;"));
}
}  // namespace

void makeDatabase(const QString& path, bool shipped) {
    // Made from the schema once in each test program and copied for every test after: reading
    // the schema's script anew took a fifth of a screen test's time.
    static QByteArray made[2];
    // Slot 1 keeps the database with the shipped rows, slot 0 the one of the schema alone.
    QByteArray& bytes = made[shipped ? 1 : 0];
    if (bytes.isEmpty()) {
        makeByScript(path, readText(QStringLiteral(LUMISALO_DB_DIR "/schema.sql")) +
                               (shipped ? readText(QStringLiteral(LUMISALO_DB_DIR "/shipped.sql"))
                                        : QString()));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + path.toStdString());
        // The connection that made the file is already closed here, so the bytes kept are those of
        // the committed database.
        bytes = f.readAll();
        return;
    }
    // A file of its own, as a new database would be: what had the old one open keeps it.
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot make " + path.toStdString());
}

void makeZipDatabase(const QString& path) {
    makeByScript(path, readText(QStringLiteral(LUMISALO_DB_DIR "/zip.sql")));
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
    // The connection goes before the folder: m_dir deletes the database file once this body has
    // run.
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
    // An existing but empty file gives empty bytes, so a test can tell it from a missing one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList folderEntries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void bindUnixSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    // The path must leave room for a closing zero byte, which the zeroed struct supplies: with the
    // 108 bytes Linux has, 107 are the most that pass.
    if (fd < 0 || p.size() >= int(sizeof a.sun_path)) throw std::runtime_error("no socket");
    memcpy(a.sun_path, p.constData(), size_t(p.size()));
    // Binding creates the socket's entry in the folder, and closing the descriptor leaves that
    // entry there.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    if (!bound) throw std::runtime_error("socket not bound");
}

BackupDrive::BackupDrive(const QString& stored) {
    const QString root = dir.path();
    // The lister reads `mounted` at each call, so a test can take the drive away or bring it back
    // midway.
    m_lister = setDriveLister([this, root] {
        return mounted ? QList<Drive>{{root, QStringLiteral("USB")}} : QList<Drive>{};
    });
    // Without an open database no settings row is written. A null `stored` means this folder's
    // path, while an empty but non-null one is stored as it is.
    if (gcnDB)
        gcnDB->exec("UPDATE TblSystem SET System_BackUp = ?", {stored.isNull() ? root : stored});
    m_pause = setCompactionPause([](int) {});
    m_faults = setFileFaults(nullptr);
}

BackupDrive::~BackupDrive() {
    (void)setDriveLister(m_lister);
    (void)setFileFaults(m_faults);
    (void)setCompactionPause(m_pause);
}

EndRecorder::EndRecorder() {
    m_previous = setEndProgramHandler([this](int code) {
        ++count;
        lastCode = code;
    });
}

EndRecorder::~EndRecorder() {
    setEndProgramHandler(m_previous);
    // Clears the ended state as well, so that an end recorded here does not carry over into the
    // next test.
    resetProgramEnded();
}

QString databaseDump(Connection& db) {
    QString out;
    const Recordset tables = db.query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
        "ORDER BY name"));
    for (int t = 0; t < tables.recordCount(); ++t) {
        const QString name = tables.value(t, 0).toString();
        out += QStringLiteral("== ") + name + QLatin1Char('\n');
        const Recordset rows =
            db.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(name));
        for (int r = 0; r < rows.recordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < rows.columnCount(); ++c) {
                const QVariant v = rows.value(r, c);
                // NULL gets a mark of its own, as its text would otherwise equal that of an empty
                // string.
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            out += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return out;
}

StatementFaults::StatementFaults() {
    m_previous = setStatementFault([this](const QString& sql) {
        if (sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) return 0;
        ++seen;
        // Just the nth write fails and later ones run again. After failAt(3), writes 1 and 2 pass,
        // the third gets the code, and a ROLLBACK following as the fourth goes through.
        if (m_failAt == 0 || seen != m_failAt) return 0;
        // Set before the kill, because simulateKill leaves by an exception and nothing after it
        // would run.
        fired = true;
        if (m_kill) simulateKill();
        return m_rc;
    });
}

StatementFaults::~StatementFaults() { setStatementFault(m_previous); }

void StatementFaults::failAt(int n, int rc) {
    m_failAt = n;
    m_rc = rc;
    m_kill = false;
    seen = 0;
    fired = false;
}

void StatementFaults::killAt(int n) {
    failAt(n, 0);
    // Has to follow failAt, which resets m_kill.
    m_kill = true;
}

int sweepStatementFaults(const std::function<void()>& attempt,
                         const std::function<void(int)>& failed, int rc) {
    StatementFaults faults;
    for (int n = 1; n < 10000; ++n) {
        faults.failAt(n, rc);
        attempt();
        // For an action of three writes, n = 1, 2 and 3 reach the fault; with n = 4 the action
        // runs through and the answer is 3.
        if (!faults.fired) return faults.seen;
        faults.clear();
        failed(n);
        if (QTest::currentTestFailed()) return 0;
    }
    return 0;
}

int openDescriptors() {
    // Listing the folder takes a descriptor too, so compare two counts rather than relying on one.
    // QDir::System keeps in the entries that lead to sockets and pipes.
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

OpenFileLimit::OpenFileLimit(int limit) {
    rlimit r{};
    getrlimit(RLIMIT_NOFILE, &r);
    m_soft = r.rlim_cur;
    // The hard limit stays as it was, which lets the destructor raise the soft one again without
    // privileges.
    r.rlim_cur = rlim_t(limit);
    setrlimit(RLIMIT_NOFILE, &r);
}

OpenFileLimit::~OpenFileLimit() {
    rlimit r{};
    getrlimit(RLIMIT_NOFILE, &r);
    r.rlim_cur = rlim_t(m_soft);
    setrlimit(RLIMIT_NOFILE, &r);
}

QStringList testFunctions(const QObject& test) {
    static const QStringList fixtures = {"initTestCase", "cleanupTestCase", "init", "cleanup"};
    QStringList out;
    const QMetaObject* meta = test.metaObject();
    // Starting at methodOffset leaves out the slots inherited from QObject.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        const QString name = QString::fromLatin1(m.name());
        if (m.methodType() == QMetaMethod::Slot && m.access() == QMetaMethod::Private &&
            m.parameterCount() == 0 && !fixtures.contains(name) && !name.endsWith("_data"))
            out << name;
    }
    return out;
}

QString testPartsFault(const QStringList& functions, const QHash<QString, QString>& partOf,
                       const QString& part, const QStringList& parts) {
    if (!parts.contains(part))
        return QStringLiteral("part %1 is none of the parts run (%2)").arg(part, parts.join(' '));
    for (auto it = partOf.begin(); it != partOf.end(); ++it) {
        if (!functions.contains(it.key()))
            return QStringLiteral("%1 has a part but is no test function").arg(it.key());
        if (!parts.contains(it.value()))
            return QStringLiteral("%1's part %2 is none of the parts run (%3)")
                .arg(it.key(), it.value(), parts.join(' '));
    }
    // Functions missing from the table are acceptable as long as an "other" part is run to take
    // them.
    if (!parts.contains(QLatin1String("other")))
        for (const QString& f : functions)
            if (!partOf.contains(f))
                return QStringLiteral("%1 has no part and no part \"other\" is run").arg(f);
    return {};
}

bool inThisTestPart(const QObject& test, const QHash<QString, QString>& partOf) {
    const QString part = qEnvironmentVariable("LUMISALO_TEST_PART");
    if (part.isEmpty()) return true;
    const QString fault =
        testPartsFault(testFunctions(test), partOf, part,
                       qEnvironmentVariable("LUMISALO_TEST_PARTS").split(' ', Qt::SkipEmptyParts));
    // A failed init() runs no function: every function of the part fails.
    if (!fault.isEmpty()) {
        QTest::qFail(qPrintable(fault), __FILE__, __LINE__);
        // Answers true so that the function is not passed over as another part's and the failure
        // stays with it.
        return true;
    }
    // With a table of just {a: "slow"}, function b falls to "other": it belongs when the part is
    // "other", and a does not.
    return partOf.value(QLatin1String(QTest::currentTestFunction()), QStringLiteral("other")) ==
           part;
}

// Leaves backup and shop differing in each item: mail title, ini file and pictures. The picture
// names differ too (1_1 against 2_1, 15 against 16), so a test can see whether a restore replaced
// the folders or merged them.
void backupAndShop(const DataFolder& folder, const BackupDrive& drive) {
    gcnDB->exec("INSERT INTO TblMail (Mail_ID, Mail_Title) VALUES (1, 'backed up')");
    // Copied between the insert and the update, so the backup holds 'backed up' while the open
    // database goes on to 'now'.
    QVERIFY(QFile::copy(folder.file("Lumisalo.mdb"), drive.file("Lumisalo.mdb")));
    writeFile(drive.file("Lumisalo.ini"), "[AppTitle]\r\nName=backed up\r\n");
    writeFile(drive.file("KarutePicture/1_1.jpg"), "backed-up photo");
    writeFile(drive.file("UserPicture/15.jpg"), "backed-up customer");
    gcnDB->exec("UPDATE TblMail SET Mail_Title = 'now'");
    writeFile(folder.file("Lumisalo.ini"), "[AppTitle]\r\nName=now\r\n");
    writeFile(folder.file("KarutePicture/2_1.jpg"), "current photo");
    writeFile(folder.file("UserPicture/16.jpg"), "current customer");
}

QString mailTitle(const QString& db) {
    // Opens a connection of its own, so it reads a backup's file as well as the shop's, and closes
    // it on return.
    return Connection(db).scalar("SELECT Mail_Title FROM TblMail").toString();
}
