#pragma once

namespace HubCore {
class Clock;
class HttpSession;
class ModuleRegistry;
class ProcessRunner;
class Scheduler;
class SleepWakeSource;
class SoundServerConnection;
class UserDefaults;
class UserPresence;
class X11EventConnection;
namespace PermissionCenter {
struct Environment;
}
} // namespace HubCore

class QThreadPool;

namespace NotchKit {

class ActivityCenter;
class AutomationCataloguing;
class IslandOpener;
class NotchSettings;
class PointerEventSource;
class X11CompositorWatch;

// The application's services, each made once by the application's delegate, which owns them
// all, and handed down through constructors: nothing reaches for a service any other way. The
// struct owns nothing; whatever is made from it must go before the services do. Main thread.
struct AppServices {
    // The application's own store.
    HubCore::UserDefaults* defaults = nullptr;
    // The island's settings, over `defaults`.
    NotchSettings* islandSettings = nullptr;
    const HubCore::Clock* clock = nullptr;
    // The main thread's scheduler, on `clock`.
    HubCore::Scheduler* scheduler = nullptr;
    HubCore::UserPresence* presence = nullptr;
    // The system's sleep and wake, told by the presence service's logind source.
    HubCore::SleepWakeSource* sleepWake = nullptr;
    ActivityCenter* activityCenter = nullptr;
    const HubCore::PermissionCenter::Environment* permissions = nullptr;
    HubCore::ProcessRunner* processRunner = nullptr;
    // The one network session every read from the network goes through.
    HubCore::HttpSession* http = nullptr;
    // The one private X11 connection that watches the desktop; the pointer source and the
    // compositor watch speak through it.
    HubCore::X11EventConnection* x11 = nullptr;
    // The desktop's pointer moves and presses.
    PointerEventSource* pointer = nullptr;
    X11CompositorWatch* compositorWatch = nullptr;
    // Set once every module is made: a module's constructor sees it still empty.
    HubCore::ModuleRegistry* registry = nullptr;
    // The one connection to the sound server, made on first attach: the microphone watch and
    // the mixer listen on it.
    HubCore::SoundServerConnection* soundServer = nullptr;
    // What the application offers to scripts; each feature adds its actions at launch.
    AutomationCataloguing* automation = nullptr;
    // Decodes pictures off the main thread (the screenshots' thumbnails), a few at a time.
    QThreadPool* decoders = nullptr;
    // Opens the island once it is made; before that, and once it is gone, it opens nothing.
    IslandOpener* islandOpener = nullptr;
};

} // namespace NotchKit
