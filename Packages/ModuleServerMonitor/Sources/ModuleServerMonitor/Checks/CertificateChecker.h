#pragma once

#include <ModuleServerMonitor/Checks/CheckCall.h>

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <expected>
#include <functional>

namespace HubCore {
class Scheduler;
}

namespace ModuleServerMonitor {

enum class CertificateCheckError {
    // The host is empty or the port is 0.
    invalidHost,
    // No connection, or the handshake failed.
    connectionFailed,
    // The handshake completed but the server's certificate had no end date.
    noCertificate,
    // `CertificateChecker::timeLimit` passed first.
    timedOut,
};

// Reads when the certificate a TLS server presents stops being valid. Each call opens its own
// TLS connection with the host as the server name, trusts nothing and accepts any certificate
// (an expired or self-signed one still tells its date), reads the leaf certificate's end date
// once the handshake is done and closes without sending anything. Name lookup, connection and
// handshake share one time limit on `scheduler`. Main thread only; the answer comes on a
// later turn.
class CertificateChecker {
public:
    static constexpr double timeLimit = 10.0;

    using Result = std::expected<QDateTime, CertificateCheckError>;
    using Done = std::function<void(Result)>;

    CertificateChecker() = delete;

    // `scheduler` must outlive the call.
    [[nodiscard]] static CheckCall expiryDate(const QString& host, std::uint16_t port, HubCore::Scheduler& scheduler,
                                              Done done);
};

} // namespace ModuleServerMonitor
