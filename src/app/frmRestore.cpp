/*
 * Lays out the fixed-size restore window and, behind its F1 key, copies the shop's data back from
 * the backup drive. F1 reads the stored drive, asks for confirmation, releases the shared
 * connection gcnDB and then calls restoreFromDrive in a loop, which reports through two callbacks
 * into one progress window. The state of the result picks the closing message or the offer of a
 * retry. Once gcnDB is released there is no way back to the menu, so every exit from the loop runs
 * on to endProgram.
 */
#include "app/frmRestore.h"

#include "app/backup.h"
#include "app/restore.h"
#include "common/basTidewell.h"
#include "common/commandrow.h"
#include "common/longwork.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/widgets.h"
#include "data/connection.h"

#include <QLabel>
#include <QPushButton>

#include <functional>
#include <optional>

namespace {

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& g) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    place(l, g);
    return l;
}

// Used by the pending and the failure message, so both show a failure alike: the number, one
// space, then the description.
QString codeAndText(const FileResult& r) {
    return QString::number(r.code) + QLatin1Char(' ') + r.description;
}

}  // namespace

frmRestore::frmRestore() {
    setObjectName(QStringLiteral("frmRestore"));
    setWindowTitle(QStringLiteral("データ復旧"));
    placeFixedSize(this, 640, 330);
    setChecksCanUnload(true);

    auto* warn =
        label(this, QStringLiteral("lblWarning"), QStringLiteral("※警告"), QRect(40, 30, 560, 30));
    {
        QFont f = ownType(warn);
        f.setPointSize(16);
        f.setBold(true);
        setType(warn, f);
        QPalette p = warn->palette();
        // A VB colour keeps red in its lowest byte, so 255 is pure red.
        p.setColor(QPalette::WindowText, vbColor(255));
        warn->setPalette(p);
    }
    auto* text = placeLabel<CaptionLabel>(
        this, QStringLiteral("lblWarningText"), QRect(40, 70, 560, 90), Qt::AlignLeft,
        QStringLiteral(
            "復元を行うと、現在のデータは削除されます。出来るだけ、現在のデータのバックアップを　"
            "取っておくことをお勧めいたします。"));
    {
        QFont f = ownType(text);
        f.setPointSize(13);
        setType(text, f);
    }

    // Its blank keys stay enabled, as the old screen had them.
    const CommandRow keys(this,
                          {.first = QRect(20, 230, 112, 70),
                           .pitch = 122,
                           .pointSize = 12,
                           .labelHeight = 18,
                           .blankDisabled = false},
                          {{"ESC", QStringLiteral("メ ニ ュ ー へ 戻 る")},
                           {"F1", QStringLiteral("  データ  復旧")},
                           {"F2"},
                           {"F3"},
                           {"F4"}});
    // Numbers the captions in list order: ESC gets lblKey0, F1 lblKey1, and so on to lblKey4 for
    // F4.
    int n = 0;
    for (const char* k : {"ESC", "F1", "F2", "F3", "F4"})
        keys.label(QLatin1String(k))->setObjectName(QStringLiteral("lblKey%1").arg(n++));
    connect(keys.button("F1"), &QPushButton::clicked, this, &frmRestore::cmdF1_Click);
    connect(keys.button("ESC"), &QPushButton::clicked, this, &frmRestore::cmdESC_Click);
}

void frmRestore::cmdESC_Click() {
    focusHolder()->setFocus();
    leave();
}

void frmRestore::cmdF1_Click() {
    focusHolder()->setFocus();
    QString drive;
    // A false answer ends the attempt while the connection is still open and no file has been
    // touched.
    if (!guarded([&] { drive = readBackupDrive(gcnDB.get()); })) return;
    // A new data folder (a new PC) has no drive stored yet: said what to set, and where.
    if (drive.trimmed().isEmpty()) {
        msgBox(QStringLiteral("バックアップ先のドライブがまだ登録されていないため、「初期登録・"
                              "特殊処理」の「システムマスタ」の「バックアップ」で、バックアップの"
                              "入ったドライブを選んで登録してから、もう一度データ復旧を行ってくだ"
                              "さい。"),
               vbOKOnly | vbExclamation);
        return;
    }
    // The second button, No, is the default, so a stray Enter does not start the restore. This is
    // the last point where the user can back out and keep the program running.
    if (msgBox(QStringLiteral("バックアップから復元しますか？\r\r復元元 : ") + drive,
               vbYesNo | vbExclamation | vbDefaultButton2) != vbYes)
        return;
    // Must come after readBackupDrive, which reads through this connection, and before the
    // database file is replaced.
    gcnDB.reset();

    // An optional, so that each attempt can start the busy cursor afresh and end it before its
    // message.
    std::optional<BusyCursor> busy;
    // The progress window while the files copy from the drive (the database alone can take
    // minutes from a stick), closed before every message.
    std::optional<LongWork> work;
    // The first step of an attempt opens the window and later steps reuse it. A retry finds work
    // empty again and opens a new one.
    const auto step = [&](int done, const QString& what, const std::function<void()>& copy) {
        if (!work) work.emplace(QStringLiteral("バックアップから復元しています．．．"));
        work->progress(done, 3, what);
        work->beside(copy);
    };
    // Within a photo step the bar moves by photos.
    const auto photos = [&](qsizetype done, qsizetype all, const QString& what) {
        if (work) work->progress(done, all, what);
    };
    // One pass is one attempt. Only Retry on the failure message repeats it, with the same drive.
    for (;;) {
        busy.emplace();
        const RestoreResult r = restoreFromDrive(drive, programFolder(), step, photos);
        work.reset();
        busy.reset();
        // No retry is offered here, because the replacement is left to be completed at the next
        // start.
        if (r.state == RestoreResult::Pending) {
            msgBox(
                QStringLiteral("データベース、設定ファイルと写真の置き換えを完了できませんでした。"
                               "次回の起動時に完了します。\r\n") +
                    codeAndText(r.failure),
                vbOKOnly | vbExclamation);
            break;
        }
        if (r.state == RestoreResult::Done) {
            // A backup made without its carte photos, or its customer photos, leaves the
            // shop's as they are.
            auto without = [](bool held, const QString& what) {
                // Adds nothing for photos the backup held, so a full backup shows the plain
                // success line. The one arg call fills all three %1 marks.
                return held ? QString()
                            : QStringLiteral("\r\nバックアップに%1がないため、%1は復元していませ"
                                             "ん（今の%1はそのまま残っています）。")
                                  .arg(what);
            };
            msgBox(QStringLiteral("バックアップから復元が終了しました") +
                       without(r.cartePhotos, QStringLiteral("カルテ写真")) +
                       without(r.customerPhotos, QStringLiteral("お客様の写真")),
                   vbOKOnly | vbInformation);
            break;
        }
        if (msgBox(QStringLiteral("バックアップから復元に失敗しました\r\r復元元 : ") + drive +
                       QStringLiteral("\r\n") + codeAndText(r.failure),
                   vbRetryCancel | vbCritical) != vbRetry)
            break;
    }
    // Reached after success, after a pending result and after Cancel alike.
    msgBox(QStringLiteral("ルミサロを終了します。再度立ち上げてください"), vbOKOnly);
    endProgram(0);
}
