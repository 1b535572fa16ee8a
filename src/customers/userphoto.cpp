#include "customers/userphoto.h"

#include "common/datafiles.h"
#include "common/era.h"
#include "common/globals.h"
#include "common/helpers.h"
#include "common/messages.h"
#include "common/photoview.h"
#include "common/screen.h"
#include "common/services.h"
#include "common/widgets.h"
#include "platform/filechooser.h"
#include "platform/filecopy.h"
#include "platform/photo.h"
#include "customers/storedphoto.h"
#include "platform/photofit.h"
#include "settings/systemrecord.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <optional>

namespace {

void notAPhoto() { msgBox(QStringLiteral("ファイル名が不正です"), vbOKOnly | vbCritical); }
void unexpected() {
    msgBox(QStringLiteral("予期しないエラーが発生しました"), vbOKOnly | vbCritical);
}

void clearWork() {
    guarded([] { gprcClearWork(); });
}

}  // namespace

UserPhoto::UserPhoto(Screen* screen, const QRect& area, const Controls& controls,
                     const Values& values)
    : QObject(screen), m_screen(screen), m_controls(controls), m_values(values) {
    m_view = new PhotoView(screen, QStringLiteral("Ik5Disp1"), kUserPhotoBounds);
    place(m_view, area);
    connect(m_controls.cmdPicRead, &QPushButton::clicked, this, [this] { import(); });
    connect(m_controls.cmdPicMuki, &QPushButton::clicked, this, [this] { turn(); });
    connect(m_controls.cmdPicCls, &QPushButton::clicked, this, [this] { remove(); });
    connect(screen, &Screen::unloaded, this, [this] { clear(); });
}

QString UserPhoto::workCopy(const QString& extension) { return customerPhotoWorkCopy(extension); }

void UserPhoto::clear() {
    m_view->clear();
    clearWork();
}

void UserPhoto::showStored(qint32 memberNumber) {
    clear();
    const QString extension = *m_values.extension;
    // The path is made of the member number and a photo extension, nothing else.
    if (memberNumber <= 0 || !isPhotoExtension(extension)) return;
    const QString stored = storedPath(memberNumber, extension);
    // Missing: the values stay as stored, so a save keeps the row as it is.
    if (!QFileInfo::exists(stored)) return;
    BusyCursor busy;
    (void)makePrivateFolder(programPath(datafiles::kWork));
    // Unreadable: the work copy holds the stored bytes, so a save stores them unchanged.
    if (!safeCopy(stored, workCopy(extension)).ok()) return;
    const QImage image = loadPhoto(workCopy(extension));
    if (image.isNull() || !m_view->showPhoto(image, quarterTurns(*m_values.turns))) return;
    m_controls.cmdPicMuki->setEnabled(true);
    m_controls.cmdPicCls->setEnabled(true);
}

void UserPhoto::import() {
    m_screen->focusHolder()->setFocus(Qt::OtherFocusReason);
    const auto chosen = chooseFileToOpen(gfunGetPicDir(*gcnDB), QStringLiteral("JPG;BMP;"));
    if (!chosen) return;
    // Its extension becomes part of the stored file's name and of the row.
    const auto extension = photoExtension(*chosen);
    if (!extension) {
        notAPhoto();
        return;
    }
    if (!guardedSave([&] { gprcSetPicDir(*gcnDB, *chosen); })) return;

    QImage image;
    bool failed = false, tooLarge = false;
    {
        BusyCursor busy;
        (void)makePrivateFolder(programPath(datafiles::kWork));
        // The file comes in under a temporary name: only a photo that reads replaces
        // the work copy, so a failed import leaves the shown photo and its copy.
        StagedFile staged(workCopy(*extension));
        failed = !staged.copyFrom(*chosen).ok();
        if (!failed) image = loadPhoto(staged.tempPath());
        if (!failed && image.isNull()) tooLarge = photoTooLarge(staged.tempPath());
        if (!failed && !image.isNull()) failed = !staged.commit().ok();
    }
    if (failed) {
        unexpected();
        return;
    }
    if (image.isNull()) {
        if (tooLarge)
            msgBox(photoTooLargeText(), vbOKOnly | vbCritical);
        else
            notAPhoto();
        return;
    }
    // The work folder holds the one photo shown; a leftover of another extension
    // would only wait for the next clear, so a failed removal is let be.
    const QDir work(programPath(datafiles::kWork));
    const QString kept = QFileInfo(workCopy(*extension)).fileName();
    for (const QString& name : work.entryList(QDir::Files))
        if (name != kept) removeFile(work.filePath(name));

    m_view->showPhoto(image, 0);
    *m_values.extension = *extension;
    *m_values.turns = 0;
    *m_values.update = today();
    m_controls.lblPicUpdate->setText(formatWareki(today()));
    m_controls.cmdPicMuki->setEnabled(true);
    m_controls.cmdPicCls->setEnabled(true);
}

void UserPhoto::turn() {
    m_screen->focusHolder()->setFocus(Qt::OtherFocusReason);
    *m_values.turns = quarterTurns(*m_values.turns + 1);
    // Refused, the area keeps the photo it shows.
    m_view->turnTo(*m_values.turns);
}

void UserPhoto::remove() {
    m_screen->focusHolder()->setFocus(Qt::OtherFocusReason);
    if (msgBox(QStringLiteral("現在の画像をクリアします。よろしいですか？"),
               vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
        return;
    m_view->clear();
    m_values.extension->clear();
    *m_values.turns = 0;
    *m_values.update = QDate();
    m_controls.lblPicUpdate->clear();
    m_controls.cmdPicRead->setEnabled(true);
    m_controls.cmdPicMuki->setEnabled(false);
    m_controls.cmdPicCls->setEnabled(false);
    // The stored photo goes only when the customer is saved so.
    clearWork();
}
