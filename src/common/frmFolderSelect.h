#pragma once
// The folder chooser "フォルダ選択". The opener empties gsFolder and shows it
// modally; 実行 answers the folder highlighted in the tree in gsFolder: the one
// clicked, else the one opened (no trailing "/"; a volume's root answers its root
// path, so the answer is never empty), 戻る sets gbFolderCancel. A double click
// opens a folder to show its subfolders. The drive list holds the mounted,
// writable volumes.
#include "common/screen.h"

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

class frmFolderSelect : public Screen {
    Q_OBJECT
public:
    frmFolderSelect();

    // The folder opened in the tree, whose subfolders it shows.
    QString openedFolder() const { return m_opened; }
    // Opens a folder in the tree, as a double click on it does.
    void openFolder(const QString& path);

private:
    void start();
    void driveChosen(int index);
    bool enterDrive(const QString& root);
    void chooseDrive(const QString& root);
    void confirm();
    void back();

    QComboBox* m_drives;
    QTreeWidget* m_tree;
    QString m_opened;
    QString m_lastDrive;  // the last drive that worked
};
