#pragma once

#include <ModuleAudioMixer/Models/AudioApp.h>

#include <HubCore/Platform/DesktopEntries.h>

#include <QString>

#include <memory>
#include <optional>

namespace ModuleAudioMixer {

// Finds the application an audio process belongs to, from /proc and the desktop's `.desktop`
// files, and names it by AppIdentity (the client's own name first). A running application is a
// process whose launch names a desktop entry: the systemd user scope the desktop started it in
// ("app-…-<desktop id>-<n>.scope" in its cgroup), else GIO_LAUNCHED_DESKTOP_FILE in its
// environment (only in the launched process itself, not in the children that inherit it). Main
// thread only.
class ProcessOwnerResolver {
public:
    struct Options {
        QString procRoot = QStringLiteral("/proc");
        // Null: the standard folders.
        std::shared_ptr<const HubCore::DesktopEntries> entries;
    };

    // An application found for a pid.
    struct RunningApplication {
        QString desktopID;
        QString name;
        bool isBackgroundOnly = false;
    };

    ProcessOwnerResolver();
    explicit ProcessOwnerResolver(Options options);

    // None: a system service, or a process that cannot be named.
    std::optional<ProcessOwner> owner(const AudioProcess& process) const;

    std::optional<RunningApplication> runningApplication(std::int32_t pid) const;
    // From /proc/<pid>/stat, whose command may hold spaces and parentheses.
    std::optional<std::int32_t> parentPID(std::int32_t pid) const;
    // The target of /proc/<pid>/exe, without the " (deleted)" of a replaced file.
    std::optional<QString> executablePath(std::int32_t pid) const;
    // /proc/<pid>/comm.
    std::optional<QString> processName(std::int32_t pid) const;

    // Under /System/, /usr/libexec/, /usr/sbin/ or /usr/lib/, or one of the sound server's own
    // programs (PipeWire, its PulseAudio server, its session managers).
    static bool isSystemService(const QString& path);
    // "com.example.Player" gives "Player"; an identifier without a non-empty component, itself.
    static QString readableName(const QString& bundleID);
    // The helper processes known by bundle id, with their shown names; empty when unknown.
    static QString knownHelperName(const QString& bundleID);

    // The desktop ids a cgroup file names, most likely first.
    static QStringList desktopIDCandidates(const QByteArray& cgroup);

private:
    QString procPath(std::int32_t pid, const char* file) const;

    Options m_options;
};

} // namespace ModuleAudioMixer
