#pragma once

#include <HubCore/Permissions/PermissionCenter.h>

#include <QString>

#include <functional>

namespace HubCore {
class UserDefaults;
}

// Calendar access on Linux is the choice of a folder: asking for it, or opening its settings,
// lets the user pick the vdir folder the calendars are read from.
namespace ModuleCalendar::CalendarFolderChooser {

// Shows a folder dialog opened at `start`; the chosen folder, or empty when cancelled.
using PickFolder = std::function<QString(const QString& start)>;
PickFolder livePicker();

// The calendars' request hook: on a later turn of `context`'s thread it lets the user pick a
// folder, stores it as "calendar.folder" (a cancelled choice stores nothing) and answers the
// status read afterwards, unless `context` is gone by then. `defaults` must outlive it.
std::function<void(QObject* context, HubCore::PermissionCenter::StatusHandler done)>
hook(HubCore::UserDefaults& defaults, PickFolder pick = livePicker(),
     std::function<HubCore::CalendarFolder::Readability(const QString&)> readFolder = {});

// Hands the defaults and the chooser to the permissions, which then read and ask through them.
void install(HubCore::PermissionCenter::Environment& permissions, HubCore::UserDefaults& defaults);

} // namespace ModuleCalendar::CalendarFolderChooser
