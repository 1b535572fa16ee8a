#pragma once
// A shop and a backup of it that differ in every file the restore puts back.
#include <QString>

class DataFolder;
struct BackupDrive;

// A backup on the drive of the database as it is now ("backed up" in TblMail), its settings
// file and a photo in each photo folder; then the shop's own: "now", its settings, a photo of
// each. mailTitle reads which of the two a database file holds.
void backupAndShop(const DataFolder& folder, const BackupDrive& drive);
QString mailTitle(const QString& db);
