#pragma once

#include <HubCore/Process/ProcessRunner.h>

#include <QObject>
#include <QString>
#include <QStringList>

namespace ModuleTools {

// Plays a sound of the freedesktop sound theme ("complete", "bell", …) with a command-line
// player. A missing theme file or player plays nothing and reports nothing. Main thread only.
class ThemeSoundPlayer : public QObject {
    Q_OBJECT
public:
    struct Environment {
        // Folders searched in order for sounds/freedesktop/stereo/<name>.{oga,ogg,wav}.
        QStringList dataFolders;
        // The player's path, called with the file as its one argument; empty for none.
        QString player;

        // The XDG data folders and paplay found on PATH.
        static Environment live();
    };

    // `runner` must outlive the player.
    ThemeSoundPlayer(HubCore::ProcessRunner& runner, Environment environment, QObject* parent = nullptr);

    // The theme's file for `name`, or empty when no folder has one.
    QString soundFile(const QString& name) const;
    // Starts playing `name`; false when there was nothing to play it with. A sound still playing
    // is cut off.
    bool play(const QString& name);

private:
    HubCore::ProcessRunner& m_runner;
    Environment m_environment;
    HubCore::ProcessRun m_run;
};

} // namespace ModuleTools
