#pragma once

#include <HubCore/Permissions/PermissionCenter.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace HubCore {
class ModuleRegistry;
class UserDefaults;
} // namespace HubCore

namespace NotchKit {
class ScreenDescribing;
struct AppServices;
} // namespace NotchKit

// The plain-text report "Copy Diagnostics" puts on the clipboard for a bug report: versions, the
// system, the computer's model, screens, the modules that are on and where each permission
// stands. It holds no user names, paths, servers or files.
namespace Brimvale::Diagnostics {

// Model files are read up to this many bytes.
inline constexpr qint64 modelReadLimit = 256;

struct Environment {
    // The screens in the order the system lists them.
    std::function<std::vector<std::unique_ptr<NotchKit::ScreenDescribing>>()> screens;
    // Where the computer's model is written, most telling first.
    QStringList modelFiles;
    // The store that may hold a chosen language ("AppleLanguages"); may be null.
    const HubCore::UserDefaults* defaults = nullptr;
    // The system's languages, most preferred first.
    std::function<QStringList()> systemLanguages;
    HubCore::PermissionCenter::Environment permissions;

    // Qt's screens as the island reads them, the firmware's and the device tree's model files,
    // the application's defaults and permissions.
    static Environment live(const NotchKit::AppServices& services);
};

using Done = std::function<void(const QString& report)>;

// Seven lines joined with line feeds, no line feed after the last. The permission statuses are
// asked one after the other; `done` runs once on a later turn, unless `context` is gone by then.
void report(const HubCore::ModuleRegistry& registry, const Environment& environment, QObject* context, Done done);

// The first of `files` that names a model (up to its first NUL, UTF-8, white space around it
// dropped), or "?".
QString hardwareModel(const QStringList& files);
// "1512×982", with " notch 185×32" after it for a screen described with a camera housing.
QString describe(const NotchKit::ScreenDescribing& screen);

} // namespace Brimvale::Diagnostics
