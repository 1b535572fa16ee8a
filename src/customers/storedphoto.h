#pragma once
// The stored customer photo: UserPicture/<member number><extension>, written from the
// screen's work copy work/User<extension>. A save stages the new copy before its
// transaction and puts it in place only after the commit (filejournal.h), so a
// refused save leaves every file as it was. No widget header.
#include "common/filejournal.h"

#include <QString>
#include <QStringList>

class Connection;

// The photo's extension as a file name may carry it: a dot and 1 to 10 ASCII letters
// or digits. Anything else names no file.
bool photoExtensionValid(const QString& ext);
// The files of UserPicture that are this number's photos: the number in decimal, a
// dot and an extension (15.jpg and 15.bmp are 15's; 150.jpg and 15.jpg.bak are not).
QStringList photoFilesOf(qint32 id);
// The stored photo of a number with an extension, and the screen's work copy.
QString storedPath(qint32 id, const QString& ext);
QString customerPhotoWorkCopy(const QString& ext);

// The photo files of one save. Built before the transaction: it stages the copy
// (throwing photoStagingFailure when that fails); prepare() as the transaction's last
// write, finish() after its commit (filejournal.h).
class PhotoFiles {
public:
    // oldId is the number the customer was stored under (0 for a new customer),
    // newId the number it is saved under; ext empty means the photo was cleared.
    PhotoFiles(qint32 oldId, qint32 newId, const QString& ext);
    ~PhotoFiles();
    PhotoFiles(const PhotoFiles&) = delete;
    PhotoFiles& operator=(const PhotoFiles&) = delete;

    // Whether the row may name the photo: a copy of it is staged.
    bool stored() const { return !m_target.isEmpty(); }
    // The new number's other files and every file of the old number named for
    // removal, and the journal written.
    void prepare(Connection& db);
    // The staged copy renamed into place, then the removals.
    FileResult finish();

private:
    qint32 m_old, m_new;
    QString m_ext;
    bool m_cleared;
    QString m_target;  // the staged copy's place; empty when none is staged
    FileChanges m_files;
};
