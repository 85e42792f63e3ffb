#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace TestSupport {

// A sound server of the test's own, reachable only through its socket in a temporary folder:
// a null source "mic" and a null sink "speakers". Stopped, with its recorders, when destroyed.
class PrivatePulse {
public:
    // pulseaudio, parec and pactl are all installed.
    static bool isAvailable();

    PrivatePulse();
    ~PrivatePulse();
    PrivatePulse(const PrivatePulse&) = delete;
    PrivatePulse& operator=(const PrivatePulse&) = delete;

    QString socketPath() const;
    // libpulse's server string for it.
    QByteArray address() const;

    // Starts it (again) and waits until it answers with every module loaded.
    bool startServer();
    bool isReady() const;
    // As a crash would: no goodbye to the clients.
    void killServer();

    // Records from `source` under `name` until stopped; `pid` stands in for the recorder's own.
    QProcess* record(const QString& name, const QString& source = QStringLiteral("mic"),
                     std::optional<qint64> pid = std::nullopt);
    // The server's clients that name `pid` as their process.
    int clientsOf(qint64 pid) const;

    static void stopProcess(QProcess& process);

private:
    void stopServer();

    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_server;
    std::vector<std::unique_ptr<QProcess>> m_recorders;
};

// For things no event announces, such as a server's socket appearing or a change on its own
// thread: looks again every 20 ms of real time while it waits on another process.
bool waitForOutside(const std::function<bool()>& condition, int timeoutMs = 10000);

} // namespace TestSupport
