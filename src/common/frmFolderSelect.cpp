#include "common/frmFolderSelect.h"

#include "common/basTidewell.h"
#include "common/commandrow.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/widgets.h"
#include "platform/drives.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeWidget>

namespace {

constexpr int kPathRole = Qt::UserRole;

struct DriveFailure {
    int code = 0;  // 0: the drive can be entered
    QString description;
};

// A volume that has gone (unplugged, unmounted) is "not ready", as a drive
// without its medium was.
DriveFailure checkDrive(const QString& root) {
    if (!isDrivePresent(root) || !QFileInfo(root).isDir())
        return {68, QStringLiteral("デバイスが準備されていません。")};
    const QFileInfo info(root);
    if (!info.isReadable() || !info.isExecutable())
        return {70, QStringLiteral("アクセスが拒否されました。")};
    return {};
}

QString cleanFolder(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

frmFolderSelect::frmFolderSelect() {
    setObjectName(QStringLiteral("frmFolderSelect"));
    setWindowTitle(QStringLiteral("フォルダ選択"));
    placeFixedSize(this, 420, 420);

    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("drvCSV"));
    place(m_drives, 12, 12, 396, 26);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("dirCSV"));
    place(m_tree, 12, 46, 396, 300);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setItemsExpandable(false);
    m_tree->setIndentation(14);

    const int y = 368;
    const CommandRow keys(this, {.first = QRect(12, y, 72, 36), .pitch = 80},
                          {{"ESC", QStringLiteral("戻　　る")},
                           {"F1", QStringLiteral("実　　行")},
                           {"F2"},
                           {"F3"},
                           {"F4"}});
    keys.onPress("ESC", [this] { back(); });
    keys.onPress("F1", [this] { confirm(); });

    connect(m_tree, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { openFolder(item->data(0, kPathRole).toString()); });

    for (const Drive& d : mountedDrives()) m_drives->addItem(driveCaption(d), d.root);
    start();
    connect(m_drives, &QComboBox::currentIndexChanged, this, &frmFolderSelect::driveChosen);
}

void frmFolderSelect::start() {
    // The desktop where the user has one, else the program's own folder.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString folder = !desktop.isEmpty() && QFileInfo(desktop).isDir()
                               ? cleanFolder(desktop)
                               : cleanFolder(programFolder());
    const QString root = driveOf(folder);
    m_drives->setCurrentIndex(m_drives->findData(root));
    if (root.isEmpty() || enterDrive(root)) openFolder(folder);
    gbFolderCancel = false;
}

void frmFolderSelect::driveChosen(int index) {
    if (index >= 0) enterDrive(m_drives->itemData(index).toString());
}

void frmFolderSelect::chooseDrive(const QString& root) {
    // Setting the list runs the change of drive again (driveChosen).
    m_drives->setCurrentIndex(m_drives->findData(root));
}

bool frmFolderSelect::enterDrive(const QString& root) {
    for (;;) {
        const DriveFailure f = checkDrive(root);
        if (f.code == 0) {
            openFolder(root);
            m_lastDrive = root;
            return true;
        }
        if (f.code == 68) {
            if (msgBox(f.description, vbRetryCancel | vbCritical, QStringLiteral("ルミサロ")) ==
                vbRetry)
                continue;
        } else {
            msgBox(QString::number(f.code) + QStringLiteral("  ") + f.description,
                   vbOKOnly | vbCritical, QStringLiteral("ルミサロ"));
        }
        // Back to the last drive that worked; never round again to the one that failed.
        if (!m_lastDrive.isEmpty() && m_lastDrive != root) chooseDrive(m_lastDrive);
        return false;
    }
}

void frmFolderSelect::openFolder(const QString& path) {
    const QString folder = cleanFolder(path);
    if (!QFileInfo(folder).isDir()) return;
    QString root = driveOf(folder);
    if (root.isEmpty()) root = QStringLiteral("/");

    // The path from the volume's root down to the opened folder, then its subfolders.
    QStringList chain;
    for (QString p = folder;; p = QFileInfo(p).path()) {
        chain.prepend(p);
        if (p == root || QFileInfo(p).path() == p) break;
    }
    m_tree->clear();
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    QTreeWidgetItem* parent = nullptr;
    for (const QString& p : chain) {
        const QString text = parent ? QFileInfo(p).fileName() : p;
        auto* item =
            parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(m_tree, {text});
        item->setData(0, kPathRole, p);
        item->setIcon(0, open);
        item->setExpanded(true);
        parent = item;
    }
    const QFileInfoList subs = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                          QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& s : subs) {
        auto* item = new QTreeWidgetItem(parent, {s.fileName()});
        item->setData(0, kPathRole, cleanFolder(s.absoluteFilePath()));
        item->setIcon(0, closed);
    }
    parent->setExpanded(true);
    QFont bold = parent->font(0);
    bold.setBold(true);
    parent->setFont(0, bold);  // not a control: a folder of the tree
    m_tree->setCurrentItem(parent);
    m_opened = folder;
}

void frmFolderSelect::confirm() {
    // A folder clicked once is the one the user means, as in any chooser of the desktop;
    // opening it is only the way to its subfolders.
    const QTreeWidgetItem* highlighted = m_tree->currentItem();
    QString folder = highlighted ? highlighted->data(0, kPathRole).toString() : m_opened;
    if (folder.isEmpty()) return;
    // The openers add the separator and the file name; a root keeps its "/".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    gsFolder = folder;
    unload();
}

void frmFolderSelect::back() {
    gbFolderCancel = true;
    unload();
}
