#pragma once
// The stored carte of a sale: its TblKarute row and its photo files
// (KarutePicture/<sale>_<n>.<extension>, kartephoto.h). A save and a delete keep the
// row and the files in step through FileChanges (filejournal.h). No widget header.
#include "platform/filecopy.h"

#include <QString>
#include <QVariant>

#include <array>
#include <optional>

class Connection;

// One photo slot as it is stored: the extension without its dot (Null: no photo) and
// the rotation 1 to 4 (Null: none).
struct StoredCartePhoto {
    QVariant extension;
    QVariant rotation;
};

struct StoredCarte {
    QVariant user;  // Karute_User
    QString text;   // empty for Null
    std::array<StoredCartePhoto, 3> photos;
};

// The sale's stored carte; nothing when it has none.
std::optional<StoredCarte> loadCarte(Connection& db, qint32 sale);

// The extension of a photo file chosen to import, without its dot, spelled as its
// name spells it: the part of the file's name after its last dot, 1 to 10 ASCII
// letters or digits ("写真.JPG" gives "JPG"; "a.jp g", "a." and "a" give nothing).
std::optional<QString> chosenPhotoExtension(const QString& path);

// One slot as the carte screen saves it.
struct CartePhotoSlot {
    QString workCopy;  // the photo's work copy; empty for no photo
    QString rotation;  // "1" to "4"; empty for none
    // A stored photo that could not be brought into the work folder and that the
    // user left alone: its stored extension, kept with its file. Empty otherwise.
    QString keptExtension;
};

struct CarteSave {
    qint32 sale = 0;
    int shop = 0;
    bool fromBoard = false;  // opened from the board: its work row gets the carte mark
    QString text;
    std::array<CartePhotoSlot, 3> photos;
};

// The customer a carte is stored under: the board row's customer when saved from the
// board, else the one its stored row names, else the sale's customer; 0 for none.
qint32 carteCustomer(Connection& db, const CarteSave& save);

// Replaces the sale's carte with the one given. The photos are staged first (a
// failed copy throws a DbError, and nothing is written); the row is deleted and
// inserted, and the board's work row marked, in one transaction; then the staged
// photos are renamed into place and the sale's files that the new row does not name
// are removed. Answers how the files went: the carte is stored whatever it says, and
// a file step that failed is finished by the next start.
FileResult saveCarte(Connection& db, const CarteSave& save);

// Removes the sale's carte: the row (and the board work row's mark) in one
// transaction, then its photo files. Answers how the files went.
FileResult deleteCarte(Connection& db, qint32 sale, bool fromBoard);
