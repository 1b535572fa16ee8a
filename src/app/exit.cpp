// The exit from menu page 1: the backup question, the copies on the backup
// drive, the compaction, and the end of the program.
#include "app/backup.h"
#include "app/frmMain.h"
#include "app/schemaupgrade.h"

#include "common/basTidewell.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/widgets.h"
#include "data/connection.h"

#include <optional>

namespace {

// Retry (true) or Cancel after a failed copy.
bool askRetry(const FileResult& r, const QString& drive) {
    const QString text = r.diskFull() ? QStringLiteral("ディスクの空き容量が不足しています。新しい"
                                                       "ディスクを挿入し、再試行してください。")
                                      : QStringLiteral("書き込みに失敗しました。再試行しますか？");
    return msgBox(text + QStringLiteral("\r\rバックアップ先 : ") + drive,
                  vbRetryCancel | vbCritical) == vbRetry;
}

void backUp(const QString& drive) {
    std::optional<BusyCursor> busy;
    busy.emplace();
    bool failed = false;

    // Each photo of a folder in turn, a failed one again on Retry; false on Cancel.
    auto copyPhotos = [&](const QString& photos, const QStringList& files) {
        for (const QString& name : files) {
            for (;;) {
                const FileResult r = backUpPhoto(drive, programFolder(), photos, name);
                if (r.ok()) {
                    failed = false;
                    break;
                }
                failed = true;
                busy.reset();
                if (!askRetry(r, drive)) return false;
                busy.emplace();
            }
        }
        return true;
    };

    removeLeftoversOnDrive(drive);
    // The settings file and the database, again from the start on Retry.
    for (;;) {
        const FileResult r = backUpDatabaseAndSettings(drive, programFolder());
        failed = !r.ok();
        if (!failed) break;
        busy.reset();
        if (!askRetry(r, drive)) break;
        busy.emplace();
    }
    // The customer photos belong to the customer rows: a restore without them would
    // lose every one, so they go with the database.
    bool cancelled = false;
    if (!failed) {
        const QString users = QStringLiteral("UserPicture");
        cancelled = !copyPhotos(users, plainFiles(programPath(users)));
    }

    bool declined = false;
    const QString cartes = QStringLiteral("KarutePicture");
    const QStringList files = failed || cancelled ? QStringList() : plainFiles(programPath(cartes));
    if (!files.isEmpty()) {
        busy.reset();
        if (msgBox(QStringLiteral(
                       "バックアップの作成が終了しました。カルテ写真もバックアップしますか？"),
                   vbYesNo | vbQuestion) != vbYes) {
            declined = true;
        } else {
            busy.emplace();
            copyPhotos(cartes, files);
        }
    }

    busy.reset();
    if (declined) return;
    if (failed)
        msgBox(QStringLiteral("バックアップに失敗しました。"), vbOKOnly | vbCritical);
    else
        msgBox(QStringLiteral("バックアップの作成が終了しました。"), vbOKOnly | vbInformation);
}

}  // namespace

bool mprcExit(frmMain& menu) {
    QString drive;
    // A settings row that cannot be read gets the shared failure reply, which ends the program.
    if (!guarded([&] { drive = readBackupDrive(gcnDB.get()); })) return programEnded();
    menu.closeMenuRows();
    gcnDB.reset();
    // No way back to the menu from here on.
    menu.setEnabled(false);
    // The compacted copy is made while the user answers and the backup copies; it
    // replaces the database only after the backup.
    Compaction compaction(programFolder());
    if (msgBox(QStringLiteral("バックアップを作成しますか？\r\rバックアップ先 : ") + drive,
               vbYesNo | vbQuestion) == vbYes)
        backUp(drive);
    {
        BusyCursor busy;
        compaction.finish();
    }
    if (const qint64 customers = compaction.recountedFigures())
        msgBox(recountedFiguresText(customers), vbOKOnly | vbExclamation);
    menu.leave();
    endProgram(0);
    return true;
}
