#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <vector>

namespace PulseTestSupport {

constexpr int rate = 48000;
constexpr float toneAmplitude = 0.5f;

// Runs the event loop until `done` or the bounded wait ends. `done` is asked once per round and
// its last answer returned, so it may take what it reads (a peak).
template <typename Done>
bool waitUntil(Done done, int milliseconds = 5000)
{
    QDeadlineTimer deadline(milliseconds);
    bool met = done();
    while (!met && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        met = done();
    }
    return met;
}

inline QString pactl(const QString& server, const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), QStringList{QStringLiteral("--server=") + server} + arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The raw channel values of one sink input, as the server lists them.
inline QString volumeOf(const QString& server, std::uint32_t index)
{
    const QString list = pactl(server, {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    const qsizetype start = list.indexOf(QStringLiteral("Sink Input #%1\n").arg(index));
    if (start < 0)
        return {};
    const QRegularExpression volume(QStringLiteral("\\n\\s*Volume: ([^\\n]*)"));
    const auto match = volume.match(list, start);
    if (!match.hasMatch())
        return {};
    QStringList values;
    for (const auto& raw : QRegularExpression(QStringLiteral(":\\s*(\\d+) /")).globalMatch(match.captured(1)))
        values << raw.captured(1);
    return values.join(QLatin1Char(' '));
}

// A minute of a stereo float sine for the tone client, written once.
inline void writeTone(const QString& file)
{
    if (QFile::exists(file))
        return;
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    std::vector<float> samples(static_cast<std::size_t>(rate) * 2 * 60);
    for (std::size_t k = 0; k < samples.size() / 2; ++k)
        samples[2 * k] = samples[2 * k + 1] = toneAmplitude
                                              * std::sin(2 * M_PI * 441.0 * static_cast<double>(k) / rate);
    out.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * sizeof(float)));
}

// Without a client name pacat gives the server its own: "pacat".
inline QStringList toneArguments(const QString& server, const QString& sink, const QString& appID,
                                 const QString& clientName = {})
{
    QStringList arguments{QStringLiteral("--server=") + server,  QStringLiteral("--device=") + sink,
                          QStringLiteral("--format=float32le"),  QStringLiteral("--channels=2"),
                          QStringLiteral("--rate=%1").arg(rate), QStringLiteral("--raw")};
    if (!appID.isEmpty())
        arguments << QStringLiteral("--property=application.id=") + appID;
    if (!clientName.isEmpty())
        arguments << QStringLiteral("--client-name=") + clientName;
    return arguments;
}

// A sound server of this test's own, so the test may stop and kill it: one null sink (and what
// `modules` adds: "-L" arguments of pulseaudio), stopped by its pid when the test ends. What it
// remembers (the stream-restore database) lives in the folder, so it outlives a restart.
class OwnServer {
public:
    explicit OwnServer(const QString& folder, QStringList modules = {})
        : m_folder(folder)
        , m_modules(std::move(modules))
    {
    }
    ~OwnServer() { kill(); }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    QString address() const { return QStringLiteral("unix:") + socket(); }
    qint64 pid() const { return m_process.processId(); }

    bool start()
    {
        QFile::remove(socket());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder);
        environment.insert(QStringLiteral("HOME"), m_folder);
        // On a session bus the server claims one well-known name, which another test's server may hold.
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_process.setProcessEnvironment(environment);
        m_process.setStandardErrorFile(m_folder + QStringLiteral("/server.log"), QIODevice::Append);
        m_process.start(
            QStringLiteral("pulseaudio"),
            QStringList{QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=stderr"),
                        QStringLiteral("-L"),
                        QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket()),
                        QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=brimvale_own")}
                + loads());
        if (!m_process.waitForStarted(3000))
            return false;
        return waitUntil([&] { return !pactl(address(), {QStringLiteral("info")}).isEmpty(); }, 5000);
    }

    // As a user's server stops: it saves what it remembers first.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(3000);
    }

private:
    QString socket() const { return m_folder + QStringLiteral("/native"); }
    QStringList loads() const
    {
        QStringList arguments;
        for (const QString& module : m_modules)
            arguments << QStringLiteral("-L") << module;
        return arguments;
    }
    QString m_folder;
    QStringList m_modules;
    QProcess m_process;
};

} // namespace PulseTestSupport
