#include "support/testsupport.h"

#include "app/backup.h"
#include "app/screens.h"
#include "app/startup.h"
#include "common/basTidewell.h"
#include "common/screen.h"
#include "common/widgets.h"
#include "common/services.h"
#include "data/connection.h"
#include "platform/drives.h"
#include "platform/filecopy.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpontaneKeyEvent>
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

TestFolder::TestFolder(bool openDb) {
    setProgramFolder(m_dir.path());
    resetHandOverValues();
    resetProgramEnded();
    if (openDb) {
        gsDBPath = file(QStringLiteral("Lumisalo.mdb"));
        makeDatabase(gsDBPath);
        gcnDB = std::make_unique<Connection>(gsDBPath);
        loadSettingsValues();
    }
}

TestFolder::~TestFolder() {
    for (Screen* s : openScreens()) {
        gbCanUnload = true;
        s->unload();
        delete s;
    }
    setMenuScreen(nullptr);
    gcnDB.reset();
    releaseInstanceLock();
    setProgramFolder(QString());
    resetHandOverValues();
}

QString TestFolder::file(const QString& name) const { return m_dir.filePath(name); }

ScriptedMessages::ScriptedMessages() { setMessageService(this); }
ScriptedMessages::~ScriptedMessages() { setMessageService(nullptr); }

int ScriptedMessages::show(const Message& m) {
    shown << m;
    if (onShow) onShow(m);
    return m_answers.isEmpty() ? defaultAnswer(m.style) : m_answers.takeFirst();
}

QStringList ScriptedMessages::texts() const {
    QStringList out;
    for (const Message& m : shown) out << m.text;
    return out;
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

void pressCloseBox(QWidget* window) {
    QCloseEvent ev;
    QSpontaneKeyEvent::setSpontaneous(&ev);
    // notify() keeps the event spontaneous; sendEvent() would not.
    QApplication::instance()->notify(window, &ev);
}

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

void click(QWidget* screen, const QString& name, int index) {
    QWidget* w = ctl(screen, name, index);
    QVERIFY2(w, qPrintable(controlName(name, index)));
    QTest::mouseClick(w, Qt::LeftButton);
}

void type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    bool ascii = true;
    for (QChar c : text) ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(box, text);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

QString focused() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

ExportStandIn::ExportStandIn() {
    registerScreen(QStringLiteral("frmMasterOut"), [] {
        auto* out = new Screen;
        out->setObjectName(QStringLiteral("frmMasterOut"));
        (new QLabel(out))->setObjectName(QStringLiteral("lblSelect"));
        return out;
    });
    setModalHandler([this](Screen* out) {
        opened << controlText(out, QStringLiteral("lblSelect"));
        gbCanUnload = true;
        out->unload();
    });
}

ExportStandIn::~ExportStandIn() { setModalHandler(nullptr); }
