#include "app/startup.h"

#include "common/vbformat.h"
#include "common/failures.h"

#include "app/backup.h"
#include "app/restore.h"
#include "app/datafolder.h"
#include "app/frmMain.h"
#include "app/schemaupgrade.h"
#include "common/basTidewell.h"
#include "common/datafiles.h"
#include "common/exportfile.h"
#include "common/filejournal.h"
#include "common/longwork.h"
#include "common/helpers.h"
#include "common/messages.h"
#include "common/services.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"
#include "settings/systemrecord.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <memory>
#include <optional>

#include <pwd.h>
#include <unistd.h>

namespace {

FolderLock g_lock;

// Folds full-width ASCII to ASCII and letters to lower case, for the placeholder search.
QChar fold(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E) c = QChar(char16_t(u - 0xFEE0));
    return c.toLower();
}

// Ends the start-up with a message. The shop's database from before a restore, while it
// stays, is named: a restored one that is refused leaves it to be put back.
bool refuse(const QString& text, int style, int code = 0) {
    const QString before = programPath(datafiles::kBeforeRestore);
    msgBox(QFileInfo(before).isFile()
               ? text + QStringLiteral("\r\nデータ復旧の前のデータベースは「%1」に残っています。"
                                       "「%2」と入れ替えると、データ復旧の前に戻せます。")
                            .arg(before, programPath(datafiles::kDatabase))
               : text,
           style);
    endProgram(code);
    return false;
}

void createFolders() {
    for (const QString& name : {datafiles::kWork, datafiles::kCartePhotos, datafiles::kSent,
                                datafiles::kCustomerPhotos}) {
        const QString path = programPath(name);
        // A plain file of that name stays, and no folder is made then.
        if (QFileInfo::exists(path)) continue;
        if (!makePrivateFolder(path).ok()) throw vbFailure(75, path);
    }
}

// A photo save that a kill or a failed file step cut short is finished (or undone)
// against the database, then the staged copies nothing names any more go.
void settlePhotoFiles() {
    const FileResult r = settleFileJournal(*gcnDB, programFolder());
    if (!r.ok()) {
        // Its staged copies stay for the next try.
        msgBox(photoFilesFailureText(r), vbOKOnly | vbExclamation);
        return;
    }
    (void)removeStagedPhotoLeftovers(programFolder());
}

bool settingsRowMissing() {
    return gcnDB->scalar(QStringLiteral("SELECT COUNT(*) FROM TblSystem")).toInt() == 0;
}

void fixStaffSort() {
    gcnDB->exec(QStringLiteral(
        "UPDATE tblTantou SET Tantou_Sort = Tantou_ID WHERE Tantou_ID >= 100 AND Tantou_Sort = 0"));
}

void fixMailPlaceholders() {
    // All mails or none: a failure half way must not leave some mails rewritten.
    Transaction t(*gcnDB);
    Recordset rs =
        gcnDB->query(QStringLiteral("SELECT Mail_ID, Mail_Title, Mail_Text FROM TblMail"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        auto stored = [](const QString& v) {
            return trimBlanks(v).isEmpty() ? QVariant() : QVariant(v);
        };
        const QString title = replaceShopPlaceholder(gfunNullToEmpty(rs["Mail_Title"]));
        const QString text = replaceShopPlaceholder(gfunNullToEmpty(rs["Mail_Text"]));
        gcnDB->exec(
            QStringLiteral("UPDATE TblMail SET Mail_Title = ?, Mail_Text = ? WHERE Mail_ID = ?"),
            {stored(title), stored(text), rs["Mail_ID"]});
    }
    t.commit();
}

}  // namespace

QString replaceShopPlaceholder(const QString& text) {
    static const QString from = QStringLiteral("(美容室名)");
    static const QString to = QStringLiteral("(店舗名)");
    QString folded;
    folded.reserve(text.size());
    for (QChar c : text) folded += fold(c);
    QString out;
    int i = 0;
    while (i < text.size()) {
        if (folded.mid(i, from.size()) == from) {
            out += to;
            i += int(from.size());
        } else {
            out += text[i++];
        }
    }
    return out;
}

void releaseInstanceLock() { g_lock.release(); }

UpgradeResult upgradeWithProgressWindow(const QString& path, int* paints,
                                        const std::function<void(LongWork&)>& then) {
    LongWork work(QStringLiteral("データベースをこの版のルミサロに合わせています．．．"));
    UpgradeResult r;
    // The upgrade has its own connection and no widget: it runs beside the window.
    // The copy beside the file, the first step, moves the bar by its bytes written.
    const double bytes = double(std::max<qint64>(1, QFileInfo(path).size()));
    std::atomic<bool> copying{true};
    work.beside(
        [&] {
            r = upgradeDatabase(path, [&](int done, int total, const QString& what, double part) {
                copying = done == 0;
                // Within a step only its part moves: the bar never goes back meanwhile.
                if (part > 0)
                    work.within(part);
                else
                    work.progress(done, total, what);
            });
        },
        [&] {
            if (copying) work.within(double(stagedBytesOf(beforeUpgradeCopy(path))) / bytes);
        });
    if (r.ok && then) then(work);
    if (paints) *paints = work.draws();
    return r;
}

bool startUp(frmMain& menu) {
    setAppTitle(QStringLiteral("Lumisalo"));
    // A folder that is not there (a mistyped --data, a drive not plugged in) is said as
    // missing, and the start fails for whatever started it.
    if (!QFileInfo::exists(programFolder()))
        return refuse(QStringLiteral("データフォルダが見つからないため、ルミサロを起動できません。"
                                     "\r\n") +
                          programFolder(),
                      vbOKOnly | vbCritical, 1);
    switch (g_lock.take(programPath(datafiles::kLock))) {
    case FolderLock::Outcome::Taken: break;
    case FolderLock::Outcome::HeldByAnother: return refuse(g_lock.refusal(), vbOKOnly | vbCritical);
    case FolderLock::Outcome::NotAFile:
    case FolderLock::Outcome::HolderUnknown:
        return refuse(g_lock.refusal(), vbOKOnly | vbExclamation);
    case FolderLock::Outcome::CannotWrite:
        // A read-only or missing folder is no other copy running.
        return refuse(QStringLiteral("フォルダに書き込めないため、ルミサロを起動できません。\r\n") +
                          programFolder(),
                      vbOKOnly | vbCritical);
    }
    const QString clean = programPath(datafiles::kCompacted);
    if (QFileInfo(clean).isDir())
        return refuse(QStringLiteral("「%1」という名前のフォルダがあるため、ルミサロを起動"
                                     "できません。フォルダを移すか、名前を変えてください。\r\n")
                              .arg(datafiles::kCompacted) +
                          clean,
                      vbOKOnly | vbExclamation);
    // A photo folder whose disk is not there is told in words, before anything is written
    // into its empty mount point or a restore's photos are put there.
    for (const QString& photos : {datafiles::kCartePhotos, datafiles::kCustomerPhotos})
        if (const QString why = photoDiskMissing(programFolder(), photos); !why.isEmpty())
            return refuse(why + QStringLiteral("\r\n写真のディスクをつないでから、もう一度起動して"
                                               "ください。"),
                          vbOKOnly | vbExclamation);
    notePhotoDisks(programFolder());
    // A restore or a copy that a crash cut short is settled before the database is looked at.
    InterruptedRestore restore = InterruptedRestore::None;
    QString notFinished;
    if (!guarded([&] { restore = finishInterruptedWork(programFolder(), &notFinished); }))
        return false;
    if (restore == InterruptedRestore::Finished)
        msgBox(QStringLiteral("前回のデータ復旧が途中で終わっていたため、残りの置き換えを行い、"
                              "バックアップからの復元を完了しました。"),
               vbOKOnly | vbInformation);
    else if (restore == InterruptedRestore::NotFinished)
        msgBox(QStringLiteral("前回のデータ復旧の残りの置き換えを行えなかったため、データを復旧の"
                              "前に戻しました。もう一度データ復旧を行ってください。\r\n") +
                   notFinished,
               vbOKOnly | vbExclamation);
    else if (restore == InterruptedRestore::PutBack)
        msgBox(QStringLiteral("前回のデータ復旧が途中で終わっていたため、データを復旧の前に戻し"
                              "ました。もう一度データ復旧を行ってください。"),
               vbOKOnly | vbExclamation);
    if (const InterruptedBackup backup = interruptedBackup(programFolder()); !backup.text.isEmpty())
        msgBox(backup.text, vbOKOnly | (backup.finished ? vbInformation : vbExclamation));
    // What a kill left of an export in the user's folders goes, wherever it is.
    (void)removeUnfinishedExports();
    // A directory an earlier version left without codes gets the shipped one.
    if (const QString failed = fillEmptyZipDirectory(programFolder(), shippedFolder());
        !failed.isEmpty())
        msgBox(QStringLiteral("郵便番号辞書を更新できませんでした。\r\n") + failed,
               vbOKOnly | vbExclamation);
    gsDBPath = programPath(datafiles::kDatabase);
    if (!QFileInfo(gsDBPath).isFile()) {
        msgBox(QStringLiteral("データベースが見つかりませんでした。"), vbOKOnly | vbExclamation);
        endProgram(0);
        return false;
    }
    // A shop's folder brought from elsewhere may have come with everyone's access; what
    // cannot be closed is told, and the owner chooses.
    if (const QList<OpenEntry> open = makeDataFolderPrivate(programFolder()); !open.isEmpty()) {
        const passwd* pw = ::getpwuid(::geteuid());
        const QString account = pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
        if (msgBox(dataFolderOpenText(open, unsigned(::geteuid()), account),
                   vbYesNo | vbExclamation | vbDefaultButton2) != vbYes) {
            endProgram(0);
            return false;
        }
    }
    QString cannotOpen;
    // Opens the shop's database as gcnDB, on the file alone; false when the program ends, or
    // with cannotOpen set when the file does not open.
    auto openShopDatabase = [&cannotOpen] {
        return guarded([&cannotOpen] {
            try {
                gcnDB = std::make_unique<Connection>(gsDBPath, Connection::Mode::FileOnly);
            } catch (const DbError& e) {
                QFile f(gsDBPath);
                const QByteArray head = f.open(QIODevice::ReadOnly) ? f.read(32) : QByteArray();
                cannotOpen = dbOpenFailureText(gsDBPath, e, head);
            }
        });
    };
    // Then the run's copies of its work tables: an earlier version's file may hold a used
    // shop's last search and lists there, a read of seconds on a busy machine, so they are
    // made only once the schema is known to be today's; under work's window when given.
    auto keepWorkTables = [&cannotOpen](LongWork* work) {
        const bool ok = guarded([&cannotOpen, work] {
            try {
                std::optional<WatchedStatements> watched;
                if (work) watched.emplace(*work, *gcnDB);
                gcnDB->keepWorkTablesForTheRun();
            } catch (const DbError& e) {
                cannotOpen = dbOpenFailureText(gsDBPath, e, {});
            }
        });
        if (!cannotOpen.isEmpty()) gcnDB.reset();
        return ok;
    };
    if (!openShopDatabase()) return false;
    if (!cannotOpen.isEmpty()) return refuse(cannotOpen, vbOKOnly | vbCritical);
    // A file of an earlier version is brought up to today's schema before anything reads
    // it; one of a later version is refused unopened, as is one without a shop table.
    SchemaCheck schema;
    const bool checked = guarded([&] {
        try {
            schema = checkSchema(*gcnDB);
        } catch (const DbError& e) {
            cannotOpen = dbOpenFailureText(gsDBPath, e, {});
        }
    });
    if (!checked) return false;
    if (!cannotOpen.isEmpty() || schema.state != SchemaCheck::Current) gcnDB.reset();
    if (!cannotOpen.isEmpty()) return refuse(cannotOpen, vbOKOnly | vbCritical);
    switch (schema.state) {
    case SchemaCheck::Current:
        if (!keepWorkTables(nullptr)) return false;
        if (!cannotOpen.isEmpty()) return refuse(cannotOpen, vbOKOnly | vbCritical);
        break;
    case SchemaCheck::Newer:
    case SchemaCheck::Unusable:
        return refuse(schemaRefusalText(schema, gsDBPath), vbOKOnly | vbCritical);
    case SchemaCheck::NotOurs:
        return refuse(schemaRefusalText(schema, gsDBPath), vbOKOnly | vbExclamation);
    case SchemaCheck::Older: {
        UpgradeResult upgraded;
        bool opened = true;
        // The file brought up opens under the same window: its work tables' copies are the
        // last read before the menu.
        const auto reopen = [&](LongWork& work) {
            opened = openShopDatabase();
            if (!opened || !cannotOpen.isEmpty()) return;
            work.progress(0, 0, QStringLiteral("データベースを開いています"));
            opened = keepWorkTables(&work);
        };
        if (!guarded([&] { upgraded = upgradeWithProgressWindow(gsDBPath, nullptr, reopen); }))
            return false;
        if (!upgraded.ok)
            return refuse(upgradeFailedText(gsDBPath, upgraded), vbOKOnly | vbCritical);
        if (!opened) return false;
        if (!cannotOpen.isEmpty()) return refuse(cannotOpen, vbOKOnly | vbCritical);
        break;
    }
    }
    // A database that opens can still refuse: a damaged page, a read-only file, no
    // settings row. Each is told in the shop's words, before anything is shown.
    QString refusal;
    const bool started = guarded([&] {
        try {
            if (settingsRowMissing()) {
                refusal = settingsMissingText(gsDBPath);
                return;
            }
            settlePhotoFiles();
            createFolders();
            loadSettingsValues(*gcnDB);
            menu.mfunLoadTitle();
            if (trimBlanks(menu.shownTitle()).isEmpty()) {
                menu.setShownTitle(QStringLiteral("ルミサロ"));
                menu.mbAskRename = true;
            } else {
                menu.mbAskRename = false;
            }
            fixStaffSort();
            fixMailPlaceholders();
        } catch (const DbError& e) {
            refusal = dbOpenFailureText(gsDBPath, e, {});
        }
    });
    if (!started) return false;
    if (!refusal.isEmpty()) {
        gcnDB.reset();
        return refuse(refusal, vbOKOnly | vbCritical);
    }
    // The restored database opened: the shop's from before the restore is no longer needed.
    forgetDatabaseBeforeRestore(programFolder());
    return guarded([&] {
        menu.mprcShowMenu(1);
        menu.mbFirstActivate = true;
    });
}
