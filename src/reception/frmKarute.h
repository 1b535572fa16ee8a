#pragma once
// カルテ編集: the carte of one visit, a free text and up to three photos. Opened modally
// with gfrmCaller (the board, or the history when it is frmRireki), giRow (the board
// row or the history column) and glID (the sale). It copies the stored photos into
// the work folder and every photo action works on those copies; only 登録 stores
// them again. 登録 and 削除 set gbRefresh; 戻る leaves it as it was.
//
// The photo slots are gsKarutePic: [s][0] the work copy of photo s + 1, [s][1] its
// rotation "1" to "4", a quarter turn of −90° per step after the first.
#include "common/commandrow.h"
#include "common/screen.h"

#include <array>

class PhotoView;
class QImage;
class QLabel;
class QPlainTextEdit;

class frmKarute : public Screen {
    Q_OBJECT
public:
    static constexpr int kPhotos = 3;
    frmKarute();

private:
    bool fromHistory() const;
    void fillHeader();
    void loadStored();

    // The photo actions, on the current slot.
    void scan();
    void import();
    void switchPhoto();
    void clearPhoto();
    void rotate();
    void enlarge();
    void printPhotos();

    void save();
    void remove();
    void back();

    // Shows the current slot's photo from its work copy, or nothing; the captions of
    // 画像消去, 90度回転 and 画像拡大 follow what is shown.
    void showCurrent();
    // The current slot takes a new work copy, shown as it was taken.
    void takePhoto(const QString& path, const QImage& image);
    void setPhotoCaptions(bool shown);
    QString workCopy(const QString& name) const;
    int current() const { return m_current; }

    CommandRow m_keys;
    QLabel* lblName = nullptr;
    QLabel* lblRaitenbi = nullptr;
    QLabel* lblSyuTantou = nullptr;
    QLabel* lblShinKyu = nullptr;
    QLabel* lblPictureNo = nullptr;
    QPlainTextEdit* txtNaiyou = nullptr;
    PhotoView* Ik5Disp1 = nullptr;

    bool m_stored = false;  // a carte was stored when the screen opened
    bool mbHenkou = false;  // a photo slot changed since the screen opened
    QString msMotoNaiyou;   // the text as loaded
    qint32 mlWorkNo = 0;    // the last work copy number used; never goes down
    int m_current = 1;      // the photo number 1 to 3 that lblPictureNo shows
    // Per slot: the stored extension of a photo that could not be brought into the
    // work folder, as long as the slot is left alone, so a save keeps it.
    std::array<QString, kPhotos> m_kept;
};
