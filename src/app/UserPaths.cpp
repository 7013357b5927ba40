/*
 * Gives the user's project folder and remembers the last folder picked in a file dialog in an INI
 * settings file. It also picks a file dialog's start path from the proposal, that remembered
 * folder, the project folder or the documents folder. rememberFolderOf writes the setting that
 * rememberedFolder and dialogStartPath read back.
 */
#include "UserPaths.h"

#include "link/SerialPort.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace vextor {

namespace {

const QString kFolderKey = QStringLiteral("paths/lastFolder");

QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when Qt reports no documents location.
    return documents.isEmpty() ? QDir::homePath() : documents;
}

} // namespace

QString userProjectFolder() {
    return documentsFolder() + QStringLiteral("/Vextor");
}

QString oldDefaultProject(const QString& programDir) {
    return QDir(programDir).filePath(QStringLiteral("Project/Project1.prj"));
}

QString rememberedFolder() {
    // An unreadable settings file reads as if nothing had been remembered yet.
    if (!userSettingsReadable())
        return {};
    return QSettings(userSettingsPath(), QSettings::IniFormat).value(kFolderKey).toString();
}

void rememberFolderOf(const QString& chosenPath) {
    if (chosenPath.isEmpty())
        return;
    const QString folder = QFileInfo(chosenPath).absolutePath();
    // An unchanged folder is not written, so the settings file is left untouched.
    if (folder == rememberedFolder())
        return;
    QSettings settings(userSettingsPath(), QSettings::IniFormat);
    settings.setValue(kFolderKey, folder);
}

QString dialogStartPath(const QString& dir, const QString& projectFolder) {
    const QFileInfo proposed(dir);
    // The project folder is proposed before it exists (a fresh start): still a folder, not a name.
    const bool isFolder =
        !dir.isEmpty() && (proposed.isDir() || QDir::cleanPath(dir) == QDir::cleanPath(projectFolder));
    // Example: "/a/b/x.prj" (not a folder) gives folder "/a/b" and name "x.prj". "/a/b" itself,
    // when it is a folder, gives folder "/a/b" and no name.
    const QString folder = dir.isEmpty() ? QString()
                           : isFolder    ? proposed.absoluteFilePath()
                                         : proposed.absolutePath();
    const QString name = dir.isEmpty() || isFolder ? QString() : proposed.fileName();
    // A proposal whose folder exists and is not the project folder is returned unchanged, file
    // name included.
    if (!folder.isEmpty() && QFileInfo(folder).isDir() &&
        QDir::cleanPath(folder) != QDir::cleanPath(projectFolder))
        return dir;
    QString start = rememberedFolder();
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QFileInfo(projectFolder).isDir() ? projectFolder : documentsFolder();
    // Example: remembered "/home/u/work" and name "x.prj" give "/home/u/work/x.prj".
    return name.isEmpty() ? start : QDir(start).filePath(name);
}

} // namespace vextor
