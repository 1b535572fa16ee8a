#pragma once
// The carte photo files: KarutePicture/<sale>_<n>.<extension>, photo n = 1 to 3 of a
// sale, the extension as its TblKarute column holds it. Names are built and matched
// whole, never as patterns made from text. No widget header.
#include "platform/filecopy.h"

#include <QString>
#include <QStringList>

inline constexpr int kKartePhotos = 3;

// The folder of the carte photos in the program's folder.
QString kartePhotoFolder();
// The extension as a stored column may carry it: 1 to 10 ASCII letters or digits,
// without the dot. Anything else names no file.
bool kartePhotoExtensionValid(const QString& ext);
// The path of photo n of a sale, or an empty text when the sale, the number or the
// extension can name no file.
QString kartePhotoPath(qint32 sale, int n, const QString& ext);
// The files of the folder that are the sale's photos: the sale in decimal, "_", a photo
// number 1 to 3, a dot and an extension (12_1.jpg and 12_3.bmp are sale 12's; 112_1.jpg,
// 12.jpg and 12_1 are not).
QStringList kartePhotoFilesOf(qint32 sale);
