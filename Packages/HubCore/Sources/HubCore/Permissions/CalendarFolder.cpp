/*
 * Finds the calendar folder and tells whether it can be listed. location picks the path,
 * readability tries it through POSIX calls, and status turns the outcome into a permission status;
 * they share no state, so the caller passes each result on.
 */
#include <HubCore/Permissions/CalendarFolder.h>

#include <HubCore/Platform/UserDefaults.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <dirent.h>
#include <memory>

namespace HubCore::CalendarFolder {

QString settingKey() { return QStringLiteral("calendar.folder"); }

QString defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/brimvale/calendars");
}

Location location(const UserDefaults* defaults)
{
    const std::optional<QString> chosen = defaults ? defaults->stringValue(settingKey()) : std::nullopt;
    if (!chosen || chosen->trimmed().isEmpty())
        return {defaultPath(), false};
    // "Calendars/work/" becomes Calendars/work in the home folder. Only the blank test trims, so
    // spaces around a path remain part of it.
    const QString path = QDir::isAbsolutePath(*chosen) ? *chosen : QDir::home().filePath(*chosen);
    return {QDir::cleanPath(path), true};
}

Readability readability(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(native.constData()), &::closedir);
    if (!folder) {
        switch (errno) {
        case ENOENT: return Readability::missing;
        case ENOTDIR: return Readability::notAFolder;
        default: return Readability::refused;
        }
    }
    // readdir returns null both at the end of a folder and on an error; only errno tells them
    // apart, so it is cleared first.
    errno = 0;
    if (!::readdir(folder.get()) && errno != 0)
        return Readability::refused;
    return Readability::readable;
}

PermissionStatus status(Readability readability)
{
    switch (readability) {
    case Readability::readable: return PermissionStatus::granted;
    case Readability::refused:
    case Readability::notAFolder: return PermissionStatus::denied;
    case Readability::missing: return PermissionStatus::notDetermined;
    }
    return PermissionStatus::notDetermined;
}

} // namespace HubCore::CalendarFolder
