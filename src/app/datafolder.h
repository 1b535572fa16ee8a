#pragma once
// Where the shop's data lives, and setting up a new shop. The data folder holds
// the two databases, the settings file, the photo folders and the lock; the
// program and its shipped databases live wherever they were built or installed,
// so a rebuild never touches the shop's data. No widget header.
#include <QString>
#include <QStringList>

// The folder named by --data DIR (or --data=DIR), else by LUMISALO_HOME, else
// ~/Lumisalo. arguments are the program's, without its own name.
QString chooseDataFolder(const QStringList& arguments, const QString& lumisaloHome,
                         const QString& userHome);

// The shipped Lumisalo.mdb and Zip.mdb that a new shop starts from.
QString shippedFolder();

struct NewShopResult {
    bool made = false;  // the folder did not exist and now holds the shipped databases
    QString failure;    // why it could not be set up; empty when it went well
};
// Sets up a new shop once: when the folder does not exist, makes it and copies the
// shipped databases in. A folder that exists is never touched, even when its
// database is missing (the program then says so).
NewShopResult setUpNewShop(const QString& folder, const QString& shipped);

// A shop's folder brought from elsewhere (a copy, an archive unpacked under another umask) is
// made the account's alone at start-up: the folder, everything in it and what is in the
// folders in it lose the group's and others' access (see keepToOwner). Links are not followed.
void makeDataFolderPrivate(const QString& folder);

// A shop whose Zip.mdb holds no postal codes (earlier versions shipped it empty)
// gets the shipped directory, copied safely over it; a directory with codes, a
// missing one or one that cannot be read is left alone. Answers why the copy
// failed, empty when it went well or nothing was to be done.
QString fillEmptyZipDirectory(const QString& folder, const QString& shipped);
