#pragma once
// The restore from the backup drive, and what the start does with one cut short. Every copy
// goes through a temporary file, so a failure never destroys a good copy. No widget header.
#include "platform/filecopy.h"

#include <QString>

#include <functional>

// What a restore from the drive came to.
struct RestoreResult {
    enum State {
        Done,       // the database, the settings file and the photo folders are the backup's
        Unchanged,  // all are as they were
        Pending     // all are staged; the next start puts them in place
    };
    State state = Done;
    FileResult failure;          // why it is not Done
    bool cartePhotos = true;     // the drive held carte photos (without, the shop's stay)
    bool customerPhotos = true;  // the drive held customer photos (without, the shop's stay)
};

// Runs one step of the restore, for the screen to keep a progress window painted beside it:
// done of 3, what it copies, the work.
using RestoreSteps =
    std::function<void(int done, const QString& what, const std::function<void()>& work)>;
// How far a step's photos have come (in the step's thread): done of all.
using RestorePhotos = std::function<void(qsizetype done, qsizetype all, const QString& what)>;
// Brings the database, the settings file and the photo folders (KarutePicture, UserPicture)
// back from the drive into the folder as one: each is staged beside its target and the
// database checked, a journal names them all, then all are put in place. Only plain files of
// the backup itself are read: a link, a FIFO, a socket or a device on the drive, or a
// database the start would refuse, refuses the restore before anything is replaced. A photo
// folder of the shop that is a link is restored into the folder it names; one that renames
// cannot replace (the root of a disk of its own) is filled in place under the journal, file by
// file; one whose disk is not there (photoDiskMissing) refuses the restore. A backup of an
// earlier version is brought up to this one in its staged copy before anything is replaced,
// refused with the room it needs when the data folder's disk lacks it. The shop's database
// stays beside the restored one (Lumisalo.mdb.before-restore) until the next start opened
// that. A failure before the journal leaves everything as it was; after it, or after a kill
// on the way, the next start finishes the restore, and a kill before it is put back by the
// next start (finishInterruptedWork). What the drive lacks (the settings file, a photo folder)
// stays in the folder as it is. Without steps each step runs where it is.
RestoreResult restoreFromDrive(const QString& drive, const QString& folder,
                               const RestoreSteps& steps = {}, const RestorePhotos& photos = {});

// What the start-up did with a restore that a kill or a failed step cut short.
// NotFinished: one whose journal could not be finished was put back whole (the reason told).
enum class InterruptedRestore { None, Finished, PutBack, NotFinished };
// For the start-up: finishes a restore that its journal names, or puts back what was there
// when one was cut short before its journal, then removes the temporary files and the
// compaction's copy that an interrupted run left in the folder. Nothing is removed through a
// link. A restore whose journal cannot be finished is put back whole as the shop had it, the
// reason told in notFinished. Throws a Failure when the folder cannot be put right.
InterruptedRestore finishInterruptedWork(const QString& folder, QString* notFinished = nullptr);
// Why a photo folder of the data folder (KarutePicture, UserPicture) is not there to be
// written into: a link whose target is missing, or a disk of its own found mounted there
// before (notePhotoDisks) and not mounted now. Empty when it is there.
QString photoDiskMissing(const QString& folder, const QString& photos);
// For the start-up: notes which photo folders are the root of a disk of their own, so that
// a later start or restore that finds the disk not mounted tells it.
void notePhotoDisks(const QString& folder);
// For the start-up, once it has opened the restored database: the shop's one from before the
// restore goes.
void forgetDatabaseBeforeRestore(const QString& folder);
