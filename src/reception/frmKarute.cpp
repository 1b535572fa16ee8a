/*
 * Runs the carte editor for the sale glID: a text, three photo slots, and keys that scan, import,
 * turn, clear, print, save and delete. The constructor clears the work folder, fills the header
 * from the caller and loads the stored carte. From then on the photos are work copies, whose paths
 * and rotations stand in gsKarutePic, and the stored carte changes only through save or remove.
 * The photo keys act on the slot that current() gives, and changes to it set mbHenkou, which back
 * checks before closing. After a save or delete the caller's cell is rewritten and gbRefresh is
 * set.
 */
#include "reception/frmKarute.h"

#include "common/basTidewell.h"
#include "common/datafiles.h"
#include "common/helpers.h"
#include "common/messages.h"
#include "common/photoview.h"
#include "common/services.h"
#include "common/widgets.h"
#include "common/filejournal.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "platform/filechooser.h"
#include "platform/filecopy.h"
#include "platform/photo.h"
#include "platform/photofit.h"
#include "platform/scanchooser.h"
#include "platform/scanner.h"
#include "reception/carteprinting.h"
#include "reception/cartestore.h"
#include "reception/contracts.h"
#include "reception/frmPicKakudai.h"
#include "reception/kartephoto.h"
#include "settings/systemrecord.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <exception>

namespace {
using Board = frmUketukeContract;
using History = frmRirekiContract;

const QString kNewMode = QStringLiteral("カルテ新規モード");
const QString kStoredMode = QStringLiteral("カルテ修正･参照モード");

QRect tw(int left, int top, int width, int height) {
    // Positions and sizes are written in twips throughout the constructor and converted here.
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

// Its texts (the customer's and the staff member's names) show whole.
QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry,
              qreal points, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new FigureLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    place(l, geometry);
    l->setAlignment(align);
    QFont f = ownType(l);
    f.setPointSizeF(points);
    setType(l, f);
    return l;
}

void fill(QLabel* l, quint32 bgr) {
    // A QLabel does not paint its background colour unless auto-fill is on. The colour has blue in
    // its highest byte: 0xC0FFFF is blue C0, green FF, red FF, a pale yellow.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, vbColor(bgr));
    l->setPalette(p);
}

// A slot's rotation "1" to "4" as quarter turns 0 to 3.
int turnsOf(const QString& rotation) {
    // Text that is empty or no number gives 0 and so no turn; "3" is passed on as 2 quarter turns.
    const int r = rotation.toInt();
    return r >= 1 ? quarterTurns(r - 1) : 0;
}

void notAPhoto() { msgBox(QStringLiteral("ファイル名が不正です"), vbOKOnly | vbCritical); }
void unexpected() {
    msgBox(QStringLiteral("予期しないエラーが発生しました"), vbOKOnly | vbCritical);
}

}  // namespace

frmKarute::frmKarute() {
    setObjectName(frmKaruteContract::screen);
    setWindowTitle(QStringLiteral("カルテ編集"));
    setChecksCanUnload(true);
    placeFixedSize(this, 820, 625);

    // F4 and F8 to F10 start without a caption and get one when they apply: F4 in loadStored, the
    // others in setPhotoCaptions. Their handlers test the state themselves, so they do not rely on
    // the caption.
    m_keys = CommandRow(this, {.first = tw(120, 375, 1095, 735), .pitch = 73, .bold = false},
                        {{"ESC", QStringLiteral("戻　　る")},
                         {"F1", QStringLiteral("登　　録")},
                         {"F2", QStringLiteral("印　　刷")},
                         {"F3", QStringLiteral("  カルテ 写真印刷")},
                         {"F4"},
                         {"F5", QStringLiteral("スキャナ読込")},
                         {"F6", QStringLiteral("写真取込")},
                         {"F7", QStringLiteral(" 写真No 切替")},
                         {"F8"},
                         {"F9"},
                         {"F10"}});
    m_keys.onPress("ESC", [this] { back(); });
    m_keys.onPress("F1", [this] { save(); });
    m_keys.onPress("F2", [this] { printCarteScreen(*this); });
    m_keys.onPress("F3", [this] { printPhotos(); });
    m_keys.onPress("F4", [this] { remove(); });
    m_keys.onPress("F5", [this] { scan(); });
    m_keys.onPress("F6", [this] { import(); });
    m_keys.onPress("F7", [this] { switchPhoto(); });
    m_keys.onPress("F8", [this] { clearPhoto(); });
    m_keys.onPress("F9", [this] { rotate(); });
    m_keys.onPress("F10", [this] { enlarge(); });

    auto* info = label(this, QStringLiteral("lblInfo"), {}, tw(120, 1320, 4095, 1095), 12);
    info->setFrameStyle(QFrame::Box | QFrame::Plain);
    fill(info, 0xC0FFFF);
    const int rows[] = {1380, 1740, 2100};
    const char* captions[] = {"お客様名", "来店日時", "主担当"};
    for (int i = 0; i < 3; ++i)
        label(this, {}, QString::fromUtf8(captions[i]), tw(240, rows[i], 1215, 255), 12);
    lblName = label(this, QStringLiteral("lblName"), {}, tw(1560, 1380, 2400, 255), 12);
    label(this, {}, QStringLiteral("様"), tw(3960, 1380, 255, 255), 12);
    lblRaitenbi = label(this, QStringLiteral("lblRaitenbi"), {}, tw(1560, 1740, 2655, 255), 12);
    lblSyuTantou = label(this, QStringLiteral("lblSyuTantou"), {}, tw(1560, 2100, 2655, 255), 12);
    // Its object name must match frmKaruteContract::lblShinKyu, by which printCarteScreen finds
    // the label to hide it.
    lblShinKyu = label(this, QStringLiteral("lblShinKyu"), {}, tw(9480, 2280, 2535, 255), 12);
    QPalette red = lblShinKyu->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblShinKyu->setPalette(red);

    fill(label(this, QStringLiteral("lblNaiyouTitle"), QStringLiteral("カ　ル　テ　内　容"),
               tw(360, 2640, 5000, 375), 15.75, Qt::AlignCenter),
         0xE0E0E0);
    fill(label(this, QStringLiteral("lblPictureTitle"), QStringLiteral("カ　ル　テ　写　真"),
               tw(6360, 2640, 5000, 375), 15.75, Qt::AlignCenter),
         0xE0E0E0);
    lblPictureNo = label(this, QStringLiteral("lblPictureNo"), QStringLiteral("写真1"),
                         tw(10560, 2685, 735, 315), 12, Qt::AlignCenter);
    fill(lblPictureNo, 0xE0E0E0);

    txtNaiyou = new QPlainTextEdit(this);
    txtNaiyou->setObjectName(QStringLiteral("txtNaiyou"));
    place(txtNaiyou, tw(360, 3000, 5000, 6000));
    txtNaiyou->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNaiyou->setTabChangesFocus(true);
    QFont f = ownType(txtNaiyou);
    f.setPointSizeF(11.25);
    setType(txtNaiyou, f);

    Ik5Disp1 = new PhotoView(this, QStringLiteral("Ik5Disp1"), QSizeF(5000, 6000));
    Ik5Disp1->setExcessFit(true);
    place(Ik5Disp1, tw(6360, 3000, 4995, 6015));

    BusyCursor busy;
    // A file that stays in the scratch folder is never named again: copies replace
    // theirs and every new photo takes a number not used before.
    try {
        // Has to run before loadStored, which puts its work copies into this same folder.
        gprcClearWork();
    } catch (const std::exception&) {
    }
    (void)makePrivateFolder(programPath(datafiles::kWork));
    // loadStored writes a slot's path only when its copy succeeds, and writes nothing for a new
    // carte, so the slots have to be empty beforehand.
    gsKarutePic = {};
    fillHeader();
    loadStored();
    // Taken from the text box and not from the stored text, because the box may change line ends
    // ("\r\n" reads back as "\n"). back compares against this, and an untouched text must not
    // count as changed.
    msMotoNaiyou = txtNaiyou->toPlainText();
}

bool frmKarute::fromHistory() const {
    // With no caller this answers false, so the carte is then treated as opened from the board.
    return gfrmCaller && gfrmCaller->objectName() == History::screen;
}

QString frmKarute::workCopy(const QString& name) const {
    return programPath(datafiles::kWork + QLatin1Char('/') + name);
}

void frmKarute::fillHeader() {
    // giRow means a column of the history here, but a row of the board further down.
    if (fromHistory()) {
        lblName->setText(controlText(gfrmCaller, History::lblName));
        lblRaitenbi->setText(controlText(gfrmCaller, History::cmdRaitenbi, giRow));
        lblSyuTantou->setText(controlText(gfrmCaller, History::lblSyuTantou));
        return;
    }
    lblName->setText(controlText(gfrmCaller, Board::lblName, giRow));
    lblRaitenbi->setText(controlText(gfrmCaller, Board::lblDate));
    // A visit without a customer row, or a customer without main staff, shows none.
    const QVariant staff = gcnDB->scalar(
        QStringLiteral("SELECT User_Tantou FROM TblUser WHERE User_TenpoCD = ? AND User_ID = ?"),
        {giTenpoCD, controlText(gfrmCaller, Board::lblNo, giRow).toInt()});
    if (staff.isNull()) return;
    const Recordset rs = gcnDB->query(QStringLiteral("SELECT Tantou_Sei, Tantou_Mei FROM TblTantou "
                                                     "WHERE Tantou_TenpoCD = ? AND Tantou_ID = ?"),
                                      {giTenpoCD, staff});
    if (rs.recordCount() == 0) return;
    // Surname and given name are joined without a space, a Null part reading as empty.
    lblSyuTantou->setText(gfunNullToEmpty(rs.value(0, QStringLiteral("Tantou_Sei"))) +
                          gfunNullToEmpty(rs.value(0, QStringLiteral("Tantou_Mei"))));
}

void frmKarute::loadStored() {
    // Without a stored row the method stops here: m_stored is not set, F4 gets no caption, and the
    // photo view stays as it was built.
    const std::optional<StoredCarte> stored = loadCarte(*gcnDB, glID);
    if (!stored) {
        lblShinKyu->setText(kNewMode);
        return;
    }
    m_stored = true;
    txtNaiyou->setPlainText(stored->text);
    // Holds the last number used for a work copy. If photos 1 and 3 are copied it ends at 3, and
    // the next import becomes number 4.
    mlWorkNo = 0;
    for (int n = 1; n <= kPhotos; ++n) {
        const StoredCartePhoto& photo = stored->photos[n - 1];
        auto& slot = gsKarutePic[n - 1];
        if (!photo.extension.isNull()) {
            const QString ext = photo.extension.toString();
            // An extension that can name no file is a photo that is not there.
            const QString from = kartePhotoPath(glID, n, ext);
            // Work copies of stored photos are named by slot: photo 2 with extension "jpg" becomes
            // "2.jpg" in the work folder.
            const QString to = workCopy(QString::number(n) + QLatin1Char('.') + ext);
            if (!from.isEmpty() && safeCopy(from, to).ok()) {
                slot[0] = to;
                mlWorkNo = n;
            } else {
                msgBox(QStringLiteral("写真%1がありません。").arg(n), vbOKOnly | vbCritical);
                // A file that is there but could not be read stays with its column until
                // the user changes the slot; a missing one leaves the slot without photo.
                if (!from.isEmpty() && QFileInfo::exists(from)) m_kept[n - 1] = ext;
            }
        }
        // The rotation is read even when the slot has no photo; only a slot with a work copy has a
        // value outside 1 to 4 replaced by "1".
        slot[1] = photo.rotation.isNull() ? QString() : QString::number(photo.rotation.toInt());
        // A photo always has a rotation; one stored without shows as taken.
        if (!slot[0].isEmpty() && (slot[1].toInt() < 1 || slot[1].toInt() > 4))
            slot[1] = QStringLiteral("1");
    }
    lblShinKyu->setText(kStoredMode);
    // Deleting is offered only for a carte that is stored, the same condition that remove tests.
    m_keys.setCaption("F4", QStringLiteral("削　　除"));
    showCurrent();
}

// --- photos ------------------------------------------------------------------------------

void frmKarute::setPhotoCaptions(bool shown) {
    // Changes the captions only; the keys are not disabled.
    m_keys.setCaption("F8", shown ? QStringLiteral("画像消去") : QString());
    m_keys.setCaption("F9", shown ? QStringLiteral("90度回転") : QString());
    m_keys.setCaption("F10", shown ? QStringLiteral("画像拡大") : QString());
}

void frmKarute::showCurrent() {
    // current() counts from 1, the slots from 0. In a slot, [0] is the work copy's path and [1]
    // the rotation.
    const auto& slot = gsKarutePic[current() - 1];
    Ik5Disp1->clear();
    bool shown = false;
    if (!slot[0].isEmpty()) {
        BusyCursor busy;
        const QImage image = loadPhoto(slot[0]);
        // A photo that cannot be loaded leaves the view empty and the three keys without captions,
        // while the slot keeps its path and rotation.
        shown = !image.isNull() && Ik5Disp1->showPhoto(image, turnsOf(slot[1]));
    }
    setPhotoCaptions(shown);
}

void frmKarute::takePhoto(const QString& path, const QImage& image) {
    Ik5Disp1->showPhoto(image, 0);
    // Replaces the path and the rotation together, so a new photo starts unturned and does not
    // inherit the turn of the one before. Scan and import call this only with an image that
    // loaded.
    gsKarutePic[current() - 1] = {path, QStringLiteral("1")};
    // The slot no longer stands for the stored file that could not be read, so a save must not
    // keep that file on its account.
    m_kept[current() - 1].clear();
    setPhotoCaptions(Ik5Disp1->hasPhoto());
    mbHenkou = true;
}

void frmKarute::scan() {
    if (scanner().devices().isEmpty()) {
        msgBox(QStringLiteral("スキャナが見つかりません。"), vbOKOnly | vbInformation);
        return;
    }
    if (msgBox(QStringLiteral("スキャナ機器を選択しますか？"),
               vbYesNo | vbQuestion | vbDefaultButton2) == vbYes)
        chooseScanDevice(this);
    // The number is only tried here and goes into mlWorkNo once the scanner has delivered
    // something, so a cancelled scan uses none up.
    const qint32 k = mlWorkNo + 1;
    const QString path = workCopy(QString::number(k) + QStringLiteral(".jpg"));
    QImage image;
    {
        // The block ends the busy cursor before a message can appear.
        BusyCursor busy;
        // Clears away a file left under this name, so that what is loaded below can only come from
        // this scan.
        removeFile(path);
        // A feeder may deliver several: the last one is the photo.
        bool written = false;
        // Each page is saved over the one before, and written holds the result of the last save.
        // With three pages, the third is the photo.
        const int delivered = scanner().acquire(
            [&](const QImage& scanned) { written = scanned.save(path, "JPG", 100); });
        if (delivered == 0) return;
        mlWorkNo = k;
        if (written) image = loadPhoto(path);
    }
    // Delivered but not kept: the slot stays as it was.
    if (image.isNull()) {
        unexpected();
        return;
    }
    takePhoto(path, image);
}

void frmKarute::import() {
    const std::optional<QString> chosen =
        chooseFileToOpen(gfunGetPicDir(*gcnDB), QStringLiteral("JPG;BMP;"));
    if (!chosen) return;
    // The extension becomes part of the work copy's name and of the stored photo's.
    const std::optional<QString> ext = chosenPhotoExtension(*chosen);
    // Checked before the folder is remembered, a number is taken or a file is copied, so a refused
    // name changes nothing.
    if (!ext) {
        notAPhoto();
        return;
    }
    // If remembering the folder fails, the import ends here with the slot as it was.
    if (!guardedSave([&] { gprcSetPicDir(*gcnDB, *chosen); })) return;
    // Counted up before the copy, so a failed import uses its number up and the next one gets a
    // fresh name.
    mlWorkNo += 1;
    const QString path = workCopy(QString::number(mlWorkNo) + QLatin1Char('.') + *ext);
    QImage image;
    bool copied = false;
    {
        BusyCursor busy;
        copied = safeCopy(*chosen, path).ok();
        if (copied) image = loadPhoto(path);
    }
    if (copied) mbHenkou = true;
    // Three failures are told apart in this order: the file could not be copied, it is too large
    // as a photo, or it is no readable photo. The size can only be asked of a copy that exists.
    if (!copied || image.isNull()) {
        if (!copied)
            unexpected();
        else if (photoTooLarge(path))
            msgBox(photoTooLargeText(), vbOKOnly | vbCritical);
        else
            notAPhoto();
        // The slot keeps what it held, and shows it again.
        showCurrent();
        return;
    }
    takePhoto(path, image);
}

void frmKarute::switchPhoto() {
    QPushButton* key = m_keys.button("F7");
    key->setEnabled(false);
    // Goes round the slots: 1 to 2, 2 to 3, 3 back to 1.
    m_current = m_current % kPhotos + 1;
    lblPictureNo->setText(QStringLiteral("写真%1").arg(m_current));
    showCurrent();
    key->setEnabled(true);
}

void frmKarute::clearPhoto() {
    if (!Ik5Disp1->hasPhoto()) return;
    if (msgBox(QStringLiteral("現在の画像をクリアします。よろしいですか？"),
               vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
        return;
    Ik5Disp1->clear();
    // Drops path and rotation from the slot. The work copy is not deleted here, and the stored
    // photo file goes only when the carte is saved.
    gsKarutePic[current() - 1] = {};
    m_kept[current() - 1].clear();
    setPhotoCaptions(false);
    mbHenkou = true;
}

void frmKarute::rotate() {
    if (!Ik5Disp1->hasPhoto()) return;
    QString& rotation = gsKarutePic[current() - 1][1];
    // Steps through 1, 2, 3, 4 and back to 1: "4" gives 4 % 4 + 1 = 1. The file itself is not
    // rewritten; the number is applied when the photo is shown or printed, and saved with the
    // carte.
    const QString next = QString::number(rotation.toInt() % 4 + 1);
    // The slot takes only a turn the user sees.
    if (!Ik5Disp1->turnTo(turnsOf(next))) return;
    rotation = next;
    mbHenkou = true;
}

void frmKarute::enlarge() {
    if (Ik5Disp1->hasPhoto()) showEnlargedPhoto(*Ik5Disp1);
}

void frmKarute::printPhotos() {
    // The photos are loaded again from their work copies and turned, so the print gets them at
    // full size and not as the view shows them. A slot that is empty or does not load stays a null
    // image, which the print takes as not filled.
    std::array<QImage, 3> photos;
    {
        BusyCursor busy;
        for (int s = 0; s < kPhotos; ++s) {
            if (gsKarutePic[s][0].isEmpty()) continue;
            const QImage image = loadPhoto(gsKarutePic[s][0]);
            if (!image.isNull()) photos[s] = turnedPhoto(image, turnsOf(gsKarutePic[s][1]));
        }
    }
    printCartePhotos(*this, photos);
}

// --- 登録, 削除, 戻る ----------------------------------------------------------------------

void frmKarute::save() {
    bool photos = false;
    for (const auto& slot : gsKarutePic) photos = photos || !slot[0].isEmpty();
    const QString text = txtNaiyou->toPlainText();
    if (!photos && text.isEmpty()) {
        // Saving a stored carte that has been emptied means deleting it; remove asks first, and a
        // "no" leaves the screen open. A new carte with no content is refused.
        if (m_stored) {
            remove();
            return;
        }
        msgBox(QStringLiteral("カルテが入力されていません"), vbOKOnly | vbCritical);
        return;
    }
    CarteSave carte;
    carte.sale = glID;
    carte.shop = giTenpoCD;
    // Decides whether saveCarte takes the customer from the board's work row and sets its carte
    // mark.
    carte.fromBoard = !fromHistory();
    carte.text = text;
    for (int s = 0; s < kPhotos; ++s)
        carte.photos[s] = {gsKarutePic[s][0], gsKarutePic[s][1], m_kept[s]};
    FileResult files;
    // When the save fails, the screen stays open with its text and slots, so the user can try
    // again.
    if (!guardedSave([&] {
            BusyCursor busy;
            files = saveCarte(*gcnDB, carte);
        }))
        return;
    // The carte is stored; a photo file that could not be put in place or removed is told.
    if (!files.ok()) msgBox(photoFilesFailureText(files), vbOKOnly | vbCritical);
    // Only the board's cell is rewritten after a save; a history that opened the carte is left as
    // it is.
    if (carte.fromBoard && gfrmCaller)
        setControlText(gfrmCaller, Board::lblKarute, QStringLiteral("済"), giRow);
    gbRefresh = true;
    leave();
}

void frmKarute::remove() {
    // F4 can be pressed without a caption, so a carte that was never stored is stopped here.
    if (!m_stored) return;
    if (msgBox(QStringLiteral("カルテを削除しますか？"), vbYesNo | vbQuestion | vbDefaultButton2) !=
        vbYes)
        return;
    const bool board = !fromHistory();
    FileResult files;
    // The caller is touched only after the delete went through; on failure its cell and this
    // screen stay as they are.
    if (!guardedSave([&] { files = deleteCarte(*gcnDB, glID, board); })) return;
    if (!files.ok()) msgBox(photoFilesFailureText(files), vbOKOnly | vbCritical);
    if (gfrmCaller) {
        if (board) {
            setControlText(gfrmCaller, Board::lblKarute, QStringLiteral("未"), giRow);
        } else {
            setControlText(gfrmCaller, History::lblKarute, QString(), giRow);
            // The history's cell was a link to this carte. With its text gone, the link's cursor
            // must go too.
            if (QWidget* link = ctl(gfrmCaller, History::lblKarute, giRow)) link->unsetCursor();
        }
    }
    gbRefresh = true;
    leave();
}

void frmKarute::back() {
    // Typing does not set mbHenkou, so the text is compared here; text typed and taken out again
    // does not count as a change. Photo changes have set the flag already.
    if (txtNaiyou->toPlainText() != msMotoNaiyou) mbHenkou = true;
    if (mbHenkou && msgBox(QStringLiteral("変更されています。破棄して終了しますか？"),
                           vbYesNo | vbDefaultButton2) != vbYes)
        return;
    leave();
}
