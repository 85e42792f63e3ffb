#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QUrl>

#include <optional>

namespace TestSupport {

// A key and the self-signed certificate that goes with it.
struct TlsIdentity {
    QSslCertificate certificate;
    QSslKey key;
};

// Makes a self-signed certificate for `commonName` with `openssl` in `folder` (which must
// exist): valid for `days` from now, or, with `expiredAt`, valid only during the year that
// ended then. None when openssl is missing or fails.
std::optional<TlsIdentity> makeTlsIdentity(const QString& folder, const QString& commonName, int days = 30,
                                           std::optional<QDateTime> expiredAt = std::nullopt);

// HTTPS on 127.0.0.1 presenting one identity and answering every request with one canned
// reply, then closing the connection.
class TlsHttpServer : public QObject {
    Q_OBJECT
public:
    TlsHttpServer(const TlsIdentity& identity, QByteArray reply);

    // "https://127.0.0.1:<port>"
    QUrl origin() const;
    int requests() const { return m_requests; }

private:
    QSslServer m_server;
    QByteArray m_reply;
    QHash<QTcpSocket*, QByteArray> m_buffer;
    int m_requests = 0;
};

// A TLS server on 127.0.0.1 presenting one identity; it completes handshakes and then only
// holds the connection.
class LoopbackTlsServer : public QObject {
    Q_OBJECT
public:
    explicit LoopbackTlsServer(const TlsIdentity& identity);

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    int handshakeCount() const { return m_handshakes; }
    // Connections the client has not closed yet.
    int openConnectionCount() const { return m_open; }

private:
    QSslServer m_server;
    int m_handshakes = 0;
    int m_open = 0;
};

// A server on 127.0.0.1 that accepts connections and never sends a byte.
class SilentTcpServer : public QObject {
    Q_OBJECT
public:
    SilentTcpServer();

    quint16 port() const { return m_server.serverPort(); }
    int connectionCount() const { return m_connections; }
    int openConnectionCount() const { return m_open; }

private:
    QTcpServer m_server;
    int m_connections = 0;
    int m_open = 0;
};

// A port on 127.0.0.1 where nothing listens (it was free a moment ago).
quint16 closedLoopbackPort();

} // namespace TestSupport
