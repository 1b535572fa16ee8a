#include "app/frmRestore.h"

#include "app/backup.h"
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
    l->setGeometry(g);
    return l;
}

QString codeAndText(const FileResult& r) {
    return QString::number(r.code) + QLatin1Char(' ') + r.description;
}

}  // namespace

frmRestore::frmRestore() {
    setObjectName(QStringLiteral("frmRestore"));
    setWindowTitle(QStringLiteral("データ復旧"));
    setFixedSize(640, 330);
    setChecksCanUnload(true);

    auto* warn =
        label(this, QStringLiteral("lblWarning"), QStringLiteral("※警告"), QRect(40, 30, 560, 30));
    {
        QFont f = warn->font();
        f.setPointSize(16);
        f.setBold(true);
        warn->setFont(f);
        QPalette p = warn->palette();
        p.setColor(QPalette::WindowText, vbColor(255));
        warn->setPalette(p);
    }
    auto* text = placeLabel<CaptionLabel>(
        this, QStringLiteral("lblWarningText"), QRect(40, 70, 560, 90), Qt::AlignLeft,
        QStringLiteral(
            "復元を行うと、現在のデータは削除されます。出来るだけ、現在のデータのバックアップを　"
            "取っておくことをお勧めいたします。"));
    {
        QFont f = text->font();
        f.setPointSize(13);
        text->setFont(f);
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
    if (!guarded([&] { drive = readBackupDrive(gcnDB.get()); })) return;
    if (msgBox(QStringLiteral("バックアップから復元しますか？\r\r復元元 : ") + drive,
               vbYesNo | vbExclamation | vbDefaultButton2) != vbYes)
        return;
    gcnDB.reset();

    std::optional<BusyCursor> busy;
    // The progress window while the files copy from the drive (the database alone can take
    // minutes from a stick), closed before every message.
    std::optional<LongWork> work;
    const auto step = [&](int done, const QString& what, const std::function<void()>& copy) {
        if (!work) work.emplace(QStringLiteral("バックアップから復元しています．．．"));
        work->progress(done, 3, what);
        work->beside(copy);
    };
    for (;;) {
        busy.emplace();
        RestoreResult r;
        step(0, QStringLiteral("データベース"),
             [&] { r = restoreDatabaseAndSettings(drive, programFolder()); });
        if (r.state != RestoreResult::Unchanged) {
            if (r.state == RestoreResult::Pending) {
                work.reset();
                busy.reset();
                msgBox(QStringLiteral("データベースと設定ファイルの置き換えを完了できませんでした。"
                                      "次回の起動時に完了します。\r\n") +
                           codeAndText(r.failure),
                       vbOKOnly | vbExclamation);
                busy.emplace();
            }
            FileResult failure;
            bool photos = false;
            step(1, QStringLiteral("カルテ写真"), [&] {
                photos =
                    restorePhotos(drive, programFolder(), QStringLiteral("KarutePicture"), failure);
            });
            // The customer photos come back with their rows; a backup made before they
            // were copied has none, and the folder there stays as it is.
            FileResult userFailure;
            bool users = false;
            step(2, QStringLiteral("お客様の写真"), [&] {
                users = restorePhotos(drive, programFolder(), QStringLiteral("UserPicture"),
                                      userFailure) ||
                        userFailure.ok();
            });
            work.reset();
            busy.reset();
            if (!users)
                msgBox(QStringLiteral("お客様写真の復元に失敗しました。\r\n") +
                           codeAndText(userFailure),
                       vbOKOnly | vbCritical);
            if (!photos)
                msgBox(QStringLiteral("カルテ写真の復元に失敗しました。\r\n") +
                           codeAndText(failure),
                       vbOKOnly | vbCritical);
            else if (r.state == RestoreResult::Done && users)
                msgBox(QStringLiteral("バックアップから復元が終了しました"),
                       vbOKOnly | vbInformation);
            break;
        }
        work.reset();
        busy.reset();
        if (msgBox(QStringLiteral("バックアップから復元に失敗しました\r\r復元元 : ") + drive +
                       QStringLiteral("\r\n") + codeAndText(r.failure),
                   vbRetryCancel | vbCritical) != vbRetry)
            break;
    }
    msgBox(QStringLiteral("ルミサロを終了します。再度立ち上げてください"), vbOKOnly);
    endProgram(0);
}
