// The exit from menu page 1: the backup question, the copies on the backup
// drive, the compaction, and the end of the program.
#include "app/backup.h"
#include "app/compaction.h"
#include "app/frmMain.h"
#include "app/schemaupgrade.h"

#include "common/basTidewell.h"
#include "common/datafiles.h"
#include "common/longwork.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/widgets.h"
#include "data/connection.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

// Retry (true) or Cancel after a failed copy; why tells its reason (the room a full drive
// lacks, a link on the drive …) where the backup has one.
bool askRetry(const FileResult& r, const QString& drive, const QString& why) {
    const QString text =
        r.diskFull()
            ? QStringLiteral("ディスクの空き容量が不足しています。") + why +
                  QStringLiteral("新しいディスクを挿入し、再試行して"
                                 "ください。")
            : QStringLiteral("書き込みに失敗しました。") + why + QStringLiteral("再試行しますか？");
    return msgBox(text + QStringLiteral("\r\rバックアップ先 : ") + drive,
                  vbRetryCancel | vbCritical) == vbRetry;
}

const QString kBackingUp = QStringLiteral("バックアップを作成しています．．．");

void backUp(const QString& drive) {
    std::optional<BusyCursor> busy;
    busy.emplace();
    bool failed = false;
    // The progress window while the files copy, closed before every question.
    std::optional<LongWork> work;
    auto working = [&work]() -> LongWork& {
        if (!work) work.emplace(kBackingUp);
        return *work;
    };
    // Everything is staged on the drive first and put in place at the end as one set: until
    // then the drive holds its last backup whole.
    DriveBackup backup(drive, programFolder());
    auto ask = [&](const FileResult& r) {
        work.reset();
        busy.reset();
        const bool retry = askRetry(r, drive, backup.failureNote());
        busy.emplace();
        return retry;
    };

    // The photos of a folder together, beside the window; those that failed again on
    // Retry; false on Cancel.
    auto copyPhotos = [&](const QString& photos, const QString& what, const QStringList& files) {
        QStringList left = files;
        for (;;) {
            LongWork& w = working();
            const qsizetype before = files.size() - left.size();
            w.progress(before, files.size(), what);
            QVector<FileResult> results;
            w.beside([&] {
                results = backup.stagePhotos(photos, left, [&](qsizetype i) {
                    w.progress(before + i + 1, files.size(), what);
                });
            });
            QStringList again;
            FileResult last;
            for (qsizetype i = 0; i < left.size(); ++i)
                if (!results.value(i, fileFailure(FileResult::kIoError)).ok()) {
                    again << left[i];
                    last = results.value(i, fileFailure(FileResult::kIoError));
                }
            failed = !again.isEmpty();
            if (!failed) return true;
            if (!ask(last)) return false;
            left = again;
        }
    };

    // The settings file and the database, again from the start on Retry; the bar moves by
    // the bytes of the database's copy on the drive so far.
    const double bytes =
        double(std::max<qint64>(1, QFileInfo(programPath(datafiles::kDatabase)).size()));
    for (;;) {
        FileResult r;
        working().progress(0, 1, QStringLiteral("データベース"));
        working().beside([&] { r = backup.stageDatabaseAndSettings(); },
                         [&] {
                             working().within(
                                 double(stagedBytesOf(onDrive(drive, datafiles::kDatabase))) /
                                 bytes);
                         });
        failed = !r.ok();
        if (!failed || !ask(r)) break;
    }
    // The customer photos belong to the customer rows: a restore without them would
    // lose every one, so they go with the database.
    bool cancelled = false;
    if (!failed) {
        const QString& users = datafiles::kCustomerPhotos;
        cancelled =
            !copyPhotos(users, QStringLiteral("お客様の写真"), plainFiles(programPath(users)));
    }
    work.reset();

    bool declined = false;
    const QString& cartes = datafiles::kCartePhotos;
    const QStringList files = failed || cancelled ? QStringList() : plainFiles(programPath(cartes));
    if (!files.isEmpty()) {
        busy.reset();
        if (msgBox(QStringLiteral(
                       "バックアップの作成が終了しました。カルテ写真もバックアップしますか？"),
                   vbYesNo | vbQuestion) != vbYes) {
            declined = true;
        } else {
            busy.emplace();
            copyPhotos(cartes, QStringLiteral("カルテ写真"), files);
        }
    }
    // All that was staged goes in place now, or nothing when a copy failed.
    if (!failed && !cancelled) {
        busy.emplace();
        FileResult r;
        working().progress(0, 1, QStringLiteral("バックアップを入れ替えています"));
        working().beside([&] { r = backup.putInPlace(); });
        failed = !r.ok();
    }
    work.reset();

    busy.reset();
    if (declined && !failed) return;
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
        LongWork work(QStringLiteral("データベースを最適化しています．．．"));
        // Its steps, in finish()'s order: the copy made and checked, synced, and the pause
        // before it replaces the database.
        const QString steps[] = {QStringLiteral("データベースの写しを作って確かめています"),
                                 QStringLiteral("写しを書き込んでいます"),
                                 QStringLiteral("データベースを入れ替えています")};
        // The bar moves within the first, the longest, by the pages copied and checked.
        int done = 0;
        compaction.finish([&](const std::function<void()>& step) {
            const int at = std::min(done++, 2);
            auto tell = [&] {
                const auto [pages, all] = compaction.pagesMadeAndChecked();
                if (all > 0)
                    work.progress(at * all + (at == 0 ? pages : 0), 3 * all, steps[at]);
                else
                    work.progress(at, 3, steps[at]);
            };
            tell();
            work.beside(step, tell);
        });
    }
    if (const qint64 customers = compaction.recountedFigures())
        msgBox(recountedFiguresText(customers), vbOKOnly | vbExclamation);
    menu.leave();
    endProgram(0);
    return true;
}
