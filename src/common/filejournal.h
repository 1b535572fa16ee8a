#pragma once
// The files of a save whose rows name them (the carte photos, the customer photo, a
// renumbering, the deletes of a visit and of a customer), kept in step with the rows
// by one order:
//   1. before the transaction the new files are written and synced under staged
//      names beside their targets (stage);
//   2. as the transaction's last write, a journal in the data folder names the
//      renames and removals that follow the commit, and the database's commit
//      counter (PRAGMA user_version) is raised in the same transaction (prepare);
//   3. after the commit the staged files are renamed into place, the files no row
//      names any more are removed, and the journal goes (finish).
// The journal holds the counter it expects: the next start (settleFileJournal) finds
// the counter raised, so the commit happened and the journal is finished, or not, and
// the staged files are removed. Killed or failing at any step, the rows and the files
// agree once the next start has run. No widget header.
#include "platform/filecopy.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class Connection;
class DbError;

class FileChanges {
public:
    FileChanges();
    ~FileChanges();
    FileChanges(const FileChanges&) = delete;
    FileChanges& operator=(const FileChanges&) = delete;

    // Writes and syncs a copy of source under a staged name beside target (its folder
    // made when missing). Nothing is in place until finish().
    FileResult stage(const QString& source, const QString& target);
    // A file that the rows will no longer name: removed after the commit. A target of
    // this save is never removed.
    void remove(const QString& path);
    void remove(const QStringList& paths);
    // Whether target has a staged copy.
    bool staged(const QString& target) const;

    // Inside the caller's transaction, just before its commit: finishes a journal an
    // earlier save left, raises the commit counter and writes this save's journal (neither
    // when the save renames and removes nothing).
    // Throws DbError (the save refused) when either cannot be done; the caller's
    // rollback and this object's destructor then leave everything as it was.
    void prepare(Connection& db);
    // After the commit: the renames, the removals, the journal removed. The first
    // failure is answered; the journal then stays, and the next start finishes it.
    FileResult finish();

private:
    // Lets go of this save's part in the staging mark; the mark goes with the last, unless
    // keep (a staged copy could not be removed).
    void unmarkStaging(bool keep);
    struct Rename {
        std::unique_ptr<StagedFile> file;
        QString staged, target;
    };
    std::vector<Rename> m_renames;
    QStringList m_removals;
    bool m_prepared = false;
    bool m_finished = false;
    bool m_marked = false;  // this save counts in the staging mark
};

// The start-up's part (and every save's, before its own): a journal left by a save is
// finished when the database holds its commit, else its staged files are removed;
// the journal then goes. Ok when there was none. A failure leaves the journal.
FileResult settleFileJournal(Connection& db, const QString& folder);
// What a save killed before its journal was written left: its staged copies in the photo
// folders, looked for only when a mark in the data folder says a save had begun staging
// (every stage makes sure of the mark first, and the mark goes once the journal or the
// save's own cleanup owns the copies), so a start never lists the shop's photos; the work
// folder, small, is swept every time. The mark goes when the sweep went well.
FileResult removeStagedPhotoLeftovers(const QString& folder);
// A restore replaced the database: a journal of the database that was there is
// undone (its staged files removed) and removed.
FileResult discardFileJournal(const QString& folder);
// The journal's name in the data folder.
QString fileJournalName();

// A file step before the commit that failed, told by the save's message as a database
// refusal is: nothing of the save was written.
DbError photoStagingFailure(const FileResult& r);
// The message after a commit whose file steps failed: the rows are stored, and the
// next start puts the files in step with them.
QString photoFilesFailureText(const FileResult& r);
