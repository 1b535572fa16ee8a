#include "app/datafolder.h"

#include "data/connection.h"
#include "platform/filecopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <optional>

QString chooseDataFolder(const QStringList& arguments, const QString& lumisaloHome,
                         const QString& userHome) {
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--data") && i + 1 < arguments.size())
            return QDir::cleanPath(QDir(arguments[i + 1]).absolutePath());
        if (a.startsWith(QLatin1String("--data=")))
            return QDir::cleanPath(QDir(a.mid(7)).absolutePath());
    }
    if (!lumisaloHome.trimmed().isEmpty())
        return QDir::cleanPath(QDir(lumisaloHome).absolutePath());
    return QDir(userHome).filePath(QStringLiteral("Lumisalo"));
}

QString shippedFolder() {
    const QDir exe(QCoreApplication::applicationDirPath());
    // Beside the program in the build, under share/ once installed.
    for (const QString& candidate : {exe.filePath(QStringLiteral("shipped")),
                                     exe.filePath(QStringLiteral("../share/lumisalo"))})
        if (QFileInfo::exists(QDir(candidate).filePath(QStringLiteral("Lumisalo.mdb"))))
            return QDir::cleanPath(candidate);
    return exe.filePath(QStringLiteral("shipped"));
}

NewShopResult setUpNewShop(const QString& folder, const QString& shipped) {
    NewShopResult r;
    if (QFileInfo::exists(folder)) return r;
    for (const char* name : {"Lumisalo.mdb", "Zip.mdb"})
        if (!QFileInfo(QDir(shipped).filePath(QLatin1String(name))).isFile()) {
            r.failure = QStringLiteral("出荷時のデータベースが見つかりません。 ") +
                        QDir(shipped).filePath(QLatin1String(name));
            return r;
        }
    // Made under a temporary name and renamed, so a failure half way leaves no
    // folder that looks like a shop with its database missing.
    const QString staging = folder + QStringLiteral(".new");
    QDir(staging).removeRecursively();
    if (!makePrivateFolder(staging).ok()) {
        r.failure = QStringLiteral("データフォルダを作成できません。 ") + folder;
        return r;
    }
    for (const char* name : {"Lumisalo.mdb", "Zip.mdb"}) {
        const FileResult copied = safeCopy(QDir(shipped).filePath(QLatin1String(name)),
                                           QDir(staging).filePath(QLatin1String(name)));
        if (!copied.ok()) {
            QDir(staging).removeRecursively();
            r.failure = copied.description + QLatin1Char(' ') + folder;
            return r;
        }
    }
    const FileResult renamed = safeRename(staging, folder);
    if (!renamed.ok()) {
        QDir(staging).removeRecursively();
        r.failure = renamed.description + QLatin1Char(' ') + folder;
        return r;
    }
    r.made = true;
    return r;
}

void makeDataFolderPrivate(const QString& folder) {
    keepToOwner(folder);
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(all)) {
        if (entry.isSymLink()) continue;
        keepToOwner(entry.filePath());
        // The photo folders hold their files flat: one level down is all the shop has.
        if (entry.isDir())
            for (const QFileInfo& inner : QDir(entry.filePath()).entryInfoList(all))
                keepToOwner(inner.filePath());
    }
}

namespace {

// Whether a file is a postal-code directory with or without codes; nothing when it
// cannot be read as one.
std::optional<bool> holdsCodes(const QString& path) {
    if (!QFileInfo(path).isFile()) return std::nullopt;
    try {
        Connection zip(path, Connection::Mode::ReadOnly);
        return zip.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM tblZip)")).toInt() != 0;
    } catch (const DbError&) {
        return std::nullopt;
    }
}

}  // namespace

QString fillEmptyZipDirectory(const QString& folder, const QString& shipped) {
    const QString target = QDir(folder).filePath(QStringLiteral("Zip.mdb"));
    const QString source = QDir(shipped).filePath(QStringLiteral("Zip.mdb"));
    if (holdsCodes(target) != false || holdsCodes(source) != true) return {};
    const FileResult copied = safeCopy(source, target);
    return copied.ok() ? QString() : copied.description + QLatin1Char(' ') + target;
}
