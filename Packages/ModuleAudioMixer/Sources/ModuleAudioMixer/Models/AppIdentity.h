#pragma once

#include <QString>

#include <optional>

namespace ModuleAudioMixer::AppIdentity {

// What is known of the client behind an audio stream.
struct Sources {
    // The name the client gives the sound server (application.name).
    std::optional<QString> clientName;
    // The desktop entry the process was launched from (or a known helper): its id and shown name.
    struct DesktopApp {
        QString id;
        QString name;
    };
    std::optional<DesktopApp> desktopApp;
    // The id the stream names (application.id, or the portal's app id).
    std::optional<QString> applicationID;
    // The process's own name.
    std::optional<QString> binary;
};

struct Identity {
    // The key of the app's level, mute state, remembered name and tap.
    QString id;
    QString name;
    // The desktop entry (or the stream's application id) the app is known by to the desktop:
    // its icon and the music player it may be.
    std::optional<QString> desktopID;

    friend bool operator==(const Identity&, const Identity&) = default;
};

// The app as the user knows it: the client's own name first, as the desktop's own volume
// controls show it, so two clients of one binary with different names are two apps; then the
// desktop entry, then the stream's application id, then the binary. None when nothing names it.
std::optional<Identity> identify(const Sources& sources);

// The id the app had before client names counted: the desktop entry, the application id, the
// binary. Levels and mute states stored under it are taken over by the app's id.
std::optional<QString> legacyID(const Sources& sources);

// "com.example.Player" gives "Player"; an id without a non-empty component, itself.
QString readableName(const QString& id);

// The id of an app named by its client: "client." and the name.
QString clientKey(const QString& clientName);

} // namespace ModuleAudioMixer::AppIdentity
