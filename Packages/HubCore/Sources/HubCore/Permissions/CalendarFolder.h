#pragma once

#include <HubCore/Permissions/PermissionStatus.h>

#include <QString>

namespace HubCore {

class UserDefaults;

// The one folder of iCalendar items (a vdir tree, as CalDAV sync tools write it) the calendars
// are read from, named by "calendar.folder". Access to calendars is whether it can be read.
namespace CalendarFolder {

QString settingKey(); // "calendar.folder"
// $XDG_DATA_HOME/brimvale/calendars.
QString defaultPath();

struct Location {
    QString path;
    bool isChosen = false; // named by the setting, not the default
    friend bool operator==(const Location&, const Location&) = default;
};
// The setting when it holds a non-empty path (a relative one is taken from the home folder),
// else the default. Without defaults, the default.
Location location(const UserDefaults* defaults);

enum class Readability {
    readable,
    missing,
    refused, // the system refused to list it
    notAFolder,
};
// Lists the folder once; may block on a slow file system, so not on the main thread.
Readability readability(const QString& path);

// Readable: granted; refused or not a folder: denied; missing (never chosen and no default,
// or the chosen folder is gone): not determined, so the user is offered a choice again.
PermissionStatus status(Readability readability);

} // namespace CalendarFolder

} // namespace HubCore
