/*
 * Finds a theme sound on disk and hands it to an external player process. A play checks the
 * player, takes the first readable file that soundFile finds, and starts the run without waiting
 * for its end. The handle of that run is kept in the object, and the result of the process is
 * ignored.
 */
#include <ModuleTools/Sound/ThemeSoundPlayer.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <chrono>

namespace ModuleTools {

namespace {
// Long enough for any theme sound; a player that hangs is ended.
constexpr std::chrono::milliseconds playTimeout{10000};
} // namespace

ThemeSoundPlayer::Environment ThemeSoundPlayer::Environment::live()
{
    return Environment{
        .dataFolders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation),
        .player = QStandardPaths::findExecutable(QStringLiteral("paplay")),
    };
}

ThemeSoundPlayer::ThemeSoundPlayer(HubCore::ProcessRunner& runner, Environment environment, QObject* parent)
    : QObject(parent)
    , m_runner(runner)
    , m_environment(std::move(environment))
{
}

QString ThemeSoundPlayer::soundFile(const QString& name) const
{
    // A slash could lead the path out of the theme's folder, and an empty name would look for a
    // bare ".oga".
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    static const QStringList extensions{QStringLiteral("oga"), QStringLiteral("ogg"), QStringLiteral("wav")};
    // The folder outranks the extension: a wav in the first folder wins over an oga in the second.
    for (const QString& folder : m_environment.dataFolders) {
        const QDir stereo(QDir(folder).filePath(QStringLiteral("sounds/freedesktop/stereo")));
        for (const QString& extension : extensions) {
            const QFileInfo file(stereo.filePath(name + QLatin1Char('.') + extension));
            if (file.isFile() && file.isReadable())
                return file.absoluteFilePath();
        }
    }
    return {};
}

bool ThemeSoundPlayer::play(const QString& name)
{
    // The path was looked up earlier, so it is checked again at each play in case the player has
    // gone since.
    if (m_environment.player.isEmpty() || !QFileInfo(m_environment.player).isExecutable())
        return false;
    const QString file = soundFile(name);
    if (file.isEmpty())
        return false;
    m_run = m_runner.run(m_environment.player, {file}, playTimeout, this, [](const HubCore::ProcessResult&) {});
    return true;
}

} // namespace ModuleTools
