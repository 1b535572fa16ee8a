/*
 * Loads, replaces and deletes the carte of a sale, keeping its database row and its photo files in
 * step. Both writing functions follow one order: change the rows in a transaction, register the
 * file removals, call prepare, commit, and only then finish the file work. A save also stages its
 * new photos before the transaction opens. Database errors leave as exceptions, while trouble with
 * the files after the commit comes back as the FileResult.
 */
#include "reception/cartestore.h"

#include "common/filejournal.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"
#include "reception/kartephoto.h"

#include <QFileInfo>

namespace {

QString photoColumn(int n) { return QStringLiteral("Karute_picture%1").arg(n); }
QString rotationColumn(int n) { return QStringLiteral("Karute_Muki%1").arg(n); }

QString absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

QVariant rotationValue(const QString& rotation) {
    // An empty or non-numeric rotation is stored as Null. The range 1 to 4 is not checked here;
    // loadStored in the carte screen corrects it for a photo it shows.
    bool ok = false;
    const int r = rotation.toInt(&ok);
    return ok ? QVariant(r) : QVariant();
}

}  // namespace

std::optional<StoredCarte> loadCarte(Connection& db, qint32 sale) {
    const Recordset rs = db.query(
        QStringLiteral("SELECT Karute_User, Karute_Naiyou, Karute_picture1, Karute_picture2, "
                       "Karute_picture3, Karute_Muki1, Karute_Muki2, Karute_Muki3 FROM TblKarute "
                       "WHERE Karute_UriageID = ?"),
        {sale});
    if (rs.recordCount() == 0) return std::nullopt;
    StoredCarte c;
    c.user = rs.value(0, QStringLiteral("Karute_User"));
    c.text = rs.value(0, QStringLiteral("Karute_Naiyou")).toString();
    for (int n = 1; n <= kKartePhotos; ++n)
        c.photos[n - 1] = {rs.value(0, photoColumn(n)), rs.value(0, rotationColumn(n))};
    return c;
}

std::optional<QString> chosenPhotoExtension(const QString& path) {
    // The name alone: a dot in a folder's name says nothing about the file.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return std::nullopt;
    const QString ext = name.mid(dot + 1);
    if (!plainExtension(ext)) return std::nullopt;
    return ext;
}

qint32 carteCustomer(Connection& db, const CarteSave& save) {
    // Only Null passes on to the next source; a 0 that is stored counts as an answer and ends the
    // search.
    QVariant user;
    if (save.fromBoard)
        user =
            db.scalar(QStringLiteral("SELECT WUketuke_User FROM WrkUketuke WHERE WUketuke_ID = ?"),
                      {save.sale});
    // Saved from the history, the carte stays with its customer: the history links
    // only a carte whose row names one.
    if (user.isNull())
        user =
            db.scalar(QStringLiteral("SELECT Karute_User FROM TblKarute WHERE Karute_UriageID = ?"),
                      {save.sale});
    if (user.isNull())
        user = db.scalar(
            QStringLiteral("SELECT Uriage_User FROM TblUriage WHERE Uriage_TenpoCD = ? AND "
                           "Uriage_ID = ?"),
            {save.shop, save.sale});
    return user.isNull() ? 0 : user.toInt();
}

FileResult saveCarte(Connection& db, const CarteSave& save) {
    // The photos first, under staged names: a copy that fails leaves nothing written.
    FileChanges files;
    // A slot with neither a work copy nor a kept extension stays Null here and is stored as having
    // no photo.
    std::array<QVariant, kKartePhotos> extensions;
    QStringList named;  // the files the new row names
    for (int n = 1; n <= kKartePhotos; ++n) {
        const CartePhotoSlot& slot = save.photos[n - 1];
        if (!slot.workCopy.isEmpty()) {
            // The work copy gives only its extension to the stored name: for sale 12, photo 2, a
            // work copy "5.jpg" becomes 12_2.jpg.
            const QString ext = QFileInfo(slot.workCopy).suffix();
            const QString target = kartePhotoPath(save.sale, n, ext);
            if (target.isEmpty()) throw photoStagingFailure(fileFailure(FileResult::kNoPath));
            if (const FileResult r = files.stage(slot.workCopy, target); !r.ok())
                throw photoStagingFailure(r);
            extensions[n - 1] = ext;
            // If photo 2 was 12_2.bmp and is now a jpg, only 12_2.jpg is listed, so the bmp is
            // removed below. Both sides of that comparison are made absolute, so that one file
            // spelled in two ways still matches.
            named << absolute(target);
        } else if (!slot.keptExtension.isEmpty()) {
            // Nothing is staged for a kept photo. Its file is already in place, and listing it as
            // named is what spares it from the removal below.
            extensions[n - 1] = slot.keptExtension;
            if (const QString kept = kartePhotoPath(save.sale, n, slot.keptExtension);
                !kept.isEmpty())
                named << absolute(kept);
        }
    }

    Transaction t(db);
    // Must come before the DELETE, because the customer may have to be read from the row about to
    // go.
    const qint32 user = carteCustomer(db, save);
    // Deleting first lets the same INSERT serve a new carte and a changed one.
    db.exec(QStringLiteral("DELETE FROM TblKarute WHERE Karute_UriageID = ?"), {save.sale});
    db.exec(QStringLiteral("INSERT INTO TblKarute (Karute_UriageID, Karute_User, "
                           "Karute_Naiyou, Karute_picture1, Karute_picture2, Karute_picture3, "
                           "Karute_Muki1, Karute_Muki2, Karute_Muki3) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {save.sale, user, save.text.isEmpty() ? QVariant() : QVariant(save.text), extensions[0],
             extensions[1], extensions[2], rotationValue(save.photos[0].rotation),
             rotationValue(save.photos[1].rotation), rotationValue(save.photos[2].rotation)});
    if (save.fromBoard)
        db.exec(QStringLiteral("UPDATE WrkUketuke SET WUketuke_Karute = -1 WHERE "
                               "WUketuke_ID = ?"),
                {save.sale});
    // The sale's files the new row does not name go once it is stored.
    for (const QString& path : kartePhotoFilesOf(save.sale))
        if (!named.contains(absolute(path))) files.remove(path);
    // prepare gets the connection while the transaction is open, so whatever it writes there
    // commits or rolls back with the row. If an exception comes before or from the commit, finish
    // is not reached.
    files.prepare(db);
    t.commit();
    return files.finish();
}

FileResult deleteCarte(Connection& db, qint32 sale, bool fromBoard) {
    FileChanges files;
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM TblKarute WHERE Karute_UriageID = ?"), {sale});
    // From the history, the board's work row is left as it is.
    if (fromBoard)
        db.exec(QStringLiteral("UPDATE WrkUketuke SET WUketuke_Karute = 0 WHERE WUketuke_ID = ?"),
                {sale});
    // Only once no row names them.
    files.remove(kartePhotoFilesOf(sale));
    // The same order as in saveCarte: prepare inside the transaction, finish after the commit.
    files.prepare(db);
    t.commit();
    return files.finish();
}
