#pragma once

#include <ModulePortManager/Scanning/ListeningSocketProbing.h>
#include <ModulePortManager/Scanning/PortScanning.h>

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ModulePortManager {

// Scans by running lsof in its field mode over the application's process runner. lsof names only
// the processes it may read; the kernel's own table of listening sockets, read just before, adds
// every other listener (another account's, root's) as a socket of pid 0 with its owner.
class LsofScanner : public PortScanning {
public:
    static constexpr std::chrono::milliseconds timeout{5000};
    using AccountName = std::function<QString(std::uint32_t uid)>;

    // `executable` empty: lsof was not found, and every scan answers a launch failure. Without
    // `sockets`, the scan is lsof's alone.
    explicit LsofScanner(HubCore::ProcessRunner& runner, QString executable = installedExecutable(),
                         std::shared_ptr<ListeningSocketProbing> sockets = {},
                         AccountName accountName = &LsofScanner::systemAccountName);

    // The sockets lsof did not name (same port, same address), one port of pid 0 per port number
    // with all its addresses, added to `named`; sorted by port, then pid.
    static std::vector<ListeningPort> join(std::vector<ListeningPort> named,
                                           const std::vector<ListeningSocketProbing::Socket>& kernel,
                                           const AccountName& accountName);
    // The user database's name for `uid`, else the uid in digits.
    static QString systemAccountName(std::uint32_t uid);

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
    std::shared_ptr<ListeningSocketProbing> m_sockets;
    AccountName m_accountName;
};

} // namespace ModulePortManager
