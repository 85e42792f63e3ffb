#pragma once

#include <ModulePortManager/Scanning/PortScanning.h>

#include <QString>
#include <QStringList>

#include <chrono>

namespace ModulePortManager {

// Scans by running lsof in its field mode over the application's process runner.
class LsofScanner : public PortScanning {
public:
    static constexpr std::chrono::milliseconds timeout{5000};

    // `executable` empty: lsof was not found, and every scan answers a launch failure.
    explicit LsofScanner(HubCore::ProcessRunner& runner, QString executable = installedExecutable());

    // The lsof on PATH, looked up on the first call only (the runner never searches PATH).
    static QString installedExecutable();
    // -w: warnings (such as unreadable mounts) would otherwise turn "nothing listening" into a
    // failed scan.
    static QStringList arguments();
    // The exit-code rules on one finished run.
    static PortScanResult interpret(const HubCore::ProcessOutput& output);

    [[nodiscard]] HubCore::ProcessRun scan(QObject* context, Handler done) override;

private:
    HubCore::ProcessRunner& m_runner;
    QString m_executable;
};

} // namespace ModulePortManager
