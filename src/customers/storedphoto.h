#pragma once
// The stored customer photo: UserPicture/<member number><extension>, written from the
// screen's work copy work/User<extension>. A save stages the new copy before its
// transaction and puts it in place only after the commit, so a refused save leaves
// every file as it was. No widget header.
#include "platform/filecopy.h"

#include <QString>
#include <QStringList>

#include <memory>

class DbError;

// The photo's extension as a file name may carry it: a dot and 1 to 10 ASCII letters
// or digits. Anything else names no file.
bool photoExtensionValid(const QString& ext);
// The files of UserPicture that are this number's photos: the number in decimal, a
// dot and an extension (15.jpg and 15.bmp are 15's; 150.jpg and 15.jpg.bak are not).
QStringList photoFilesOf(qint32 id);
// Removes every photo file of the number; the first failure is answered, the rest
// are still tried.
FileResult removePhotoFiles(qint32 id);

// The staging of a failed photo copy, told by the save's message as a database
// refusal is: nothing of the save was written.
DbError photoStagingFailure(const FileResult& r);
// The message after a commit whose photo files could not all be put in place or
// removed: the customer is stored, the files say what went wrong.
QString photoFilesFailureText(const FileResult& r);

// The photo files of one save. Built before the transaction: it stages the copy
// (throwing photoStagingFailure when that fails). finish() after the commit.
class PhotoFiles {
public:
    // oldId is the number the customer was stored under (0 for a new customer),
    // newId the number it is saved under; ext empty means the photo was cleared.
    PhotoFiles(qint32 oldId, qint32 newId, const QString& ext);
    ~PhotoFiles();
    PhotoFiles(const PhotoFiles&) = delete;
    PhotoFiles& operator=(const PhotoFiles&) = delete;

    // Whether the row may name the photo: a copy of it is staged.
    bool stored() const { return m_staged != nullptr; }
    // After finish(): whether the staged copy is in place under its name.
    bool landed() const { return m_staged && m_staged->tempPath().isEmpty(); }
    QString target() const { return m_staged ? m_staged->target() : QString(); }
    // The staged copy renamed into place, then the other files of the new number and
    // every file of the old one removed. A copy that did not land removes nothing.
    FileResult finish();

private:
    qint32 m_old, m_new;
    QString m_ext;
    bool m_cleared;
    std::unique_ptr<StagedFile> m_staged;
};
