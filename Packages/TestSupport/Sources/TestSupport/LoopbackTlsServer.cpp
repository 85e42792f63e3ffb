/*
 * Provides loopback servers and throwaway certificates. makeTlsIdentity() drives the openssl
 * program through runOpenssl(), then loads the written files back into a TlsIdentity, which both
 * TLS servers turn into their socket configuration with serverConfiguration(). The servers start
 * listening in their constructors on a port the system picks, so callers read the port afterwards.
 * From then on signals do the work: the listener announces connections, a loop takes them over,
 * and per-socket handlers keep the counters and free the sockets.
 */
#include <TestSupport/LoopbackTlsServer.h>

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpSocket>

namespace TestSupport {

namespace {

// Succeeds only when openssl is found, ends within 30 seconds, and exits normally with code 0. A
// run that takes too long is killed and then waited for, so no process is left when this returns
// false.
bool runOpenssl(const QString& folder, const QStringList& arguments)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        return false;
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(openssl, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The conversion to UTC has to come before formatting, because the trailing Z declares the digits
// to be UTC. For example, 09:00 on 2 March 2026 at UTC+1 becomes 20260302080000Z.
QString opensslTime(const QDateTime& date) { return date.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")) + u'Z'; }

// A server presenting `identity` that asks nothing of its clients.
QSslConfiguration serverConfiguration(const TlsIdentity& identity)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(identity.certificate);
    configuration.setPrivateKey(identity.key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

} // namespace

std::optional<TlsIdentity> makeTlsIdentity(const QString& folder, const QString& commonName, int days,
                                           std::optional<QDateTime> expiredAt)
{
    const QDir dir(folder);
    // The file names come from a hash of all the inputs, so identities with different names,
    // lifetimes or end dates can normally share one folder, while a repeated call with the same
    // inputs writes over its own earlier files.
    const QString stem = QString::number(
        qHash(commonName + QString::number(days) + (expiredAt ? expiredAt->toString() : QString())), 16);
    const QString keyFile = dir.filePath(stem + QStringLiteral(".key"));
    const QString certificateFile = dir.filePath(stem + QStringLiteral(".crt"));
    const QString subject = QStringLiteral("/CN=") + commonName;
    // Both branches create their key with these arguments. -nodes leaves the key file unencrypted,
    // which is why it can be read back below without a passphrase.
    const QStringList keyArguments{QStringLiteral("-newkey"),
                                   QStringLiteral("ec"),
                                   QStringLiteral("-pkeyopt"),
                                   QStringLiteral("ec_paramgen_curve:prime256v1"),
                                   QStringLiteral("-nodes"),
                                   QStringLiteral("-keyout"),
                                   keyFile,
                                   QStringLiteral("-subj"),
                                   subject};
    if (!expiredAt) {
        if (!runOpenssl(folder, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + keyArguments
                                    + QStringList{QStringLiteral("-days"), QString::number(days),
                                                  QStringLiteral("-out"), certificateFile}))
            return std::nullopt;
    } else {
        // `req -x509` only dates from now; a certificate that already ended needs `ca` with its
        // own dates, signed by its own key.
        const QString request = dir.filePath(stem + QStringLiteral(".csr"));
        const QString config = dir.filePath(stem + QStringLiteral(".cnf"));
        const QString database = dir.filePath(stem + QStringLiteral(".index"));
        const QString serial = dir.filePath(stem + QStringLiteral(".serial"));
        QFile configFile(config);
        if (!configFile.open(QIODevice::WriteOnly))
            return std::nullopt;
        // A minimal configuration for `openssl ca`: where it keeps its records and copies of
        // issued certificates, and a policy that demands only a common name, the one field the
        // subject carries.
        configFile.write(QStringLiteral("[ca]\ndefault_ca = fixture\n[fixture]\ndatabase = %1\nnew_certs_dir = %2\n"
                                        "serial = %3\ndefault_md = sha256\npolicy = anything\n"
                                        "[anything]\ncommonName = supplied\n")
                             .arg(database, folder, serial)
                             .toUtf8());
        configFile.close();
        // Opening for writing creates the database empty, or empties the one an earlier call with
        // the same inputs left, so `ca` finds no record of a certificate with this subject.
        QFile(database).open(QIODevice::WriteOnly);
        QFile serialFile(serial);
        if (!serialFile.open(QIODevice::WriteOnly))
            return std::nullopt;
        // `ca` reads the next serial number from this file as hexadecimal, so it must hold a value
        // before the first signing.
        serialFile.write("01\n");
        serialFile.close();
        if (!runOpenssl(folder, QStringList{QStringLiteral("req"), QStringLiteral("-new")} + keyArguments
                                    + QStringList{QStringLiteral("-out"), request}))
            return std::nullopt;
        // -batch suppresses the confirmation questions, which nobody would answer here. The
        // validity runs from one year before expiredAt up to expiredAt: an end of 1 March 2026
        // gives a start of 1 March 2025. `days` affects only the file name in this branch.
        if (!runOpenssl(folder,
                        {QStringLiteral("ca"), QStringLiteral("-batch"), QStringLiteral("-config"), config,
                         QStringLiteral("-selfsign"), QStringLiteral("-keyfile"), keyFile, QStringLiteral("-in"),
                         request, QStringLiteral("-out"), certificateFile, QStringLiteral("-notext"),
                         QStringLiteral("-startdate"), opensslTime(expiredAt->addYears(-1)), QStringLiteral("-enddate"),
                         opensslTime(*expiredAt)}))
            return std::nullopt;
    }
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificateFile);
    QFile keyInput(keyFile);
    // Exactly one certificate is expected; an unreadable or empty file yields none and ends here.
    if (certificates.size() != 1 || !keyInput.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The algorithm is not detected from the file, so it must stay in step with the "ec" key
    // requested above.
    QSslKey key(&keyInput, QSsl::Ec);
    if (key.isNull())
        return std::nullopt;
    return TlsIdentity{certificates.first(), key};
}

// Collects each client's bytes until the blank line that ends the HTTP headers, then counts the
// request, sends the canned reply and closes. The request line and headers are not interpreted, so
// the reply is the same for every path and method.
TlsHttpServer::TlsHttpServer(const TlsIdentity& identity, QByteArray reply) : m_reply(std::move(reply))
{
    m_server.setSslConfiguration(serverConfiguration(identity));
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
        // One signal may stand for several waiting connections, so the queue is drained until it
        // returns null.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // A request can arrive in pieces, so the check runs on everything gathered so far.
                // If "GET / HTTP/1.1\r\nHost: a\r\n" comes first and "\r\n" later, only the second
                // read completes it.
                m_buffer[socket] += socket->readAll();
                if (m_buffer[socket].contains("\r\n\r\n")) {
                    ++m_requests;
                    socket->write(m_reply);
                    socket->flush();
                    // disconnectFromHost() lets pending data go out before it closes, so the reply
                    // is not cut short.
                    socket->disconnectFromHost();
                }
            });
            connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                // The buffer is keyed by socket address, which a later socket may reuse, so the
                // entry must go before the socket does. Deletion is deferred because the socket is
                // still emitting this signal.
                m_buffer.remove(socket);
                socket->deleteLater();
            });
        }
    });
    // Port 0 asks the system for a free port, which origin() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl TlsHttpServer::origin() const { return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort())); }

// Keeps two separate counts: m_handshakes rises when a handshake starts, while m_open rises only
// once the connection is encrypted and handed over. A client that rejects the certificate
// therefore adds a handshake but no open connection.
LoopbackTlsServer::LoopbackTlsServer(const TlsIdentity& identity)
{
    m_server.setSslConfiguration(serverConfiguration(identity));
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++m_open;
            socket->setParent(this);
            connect(socket, &QTcpSocket::disconnected, this, [this] { --m_open; });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // Requests are read and dropped: the server only shows its certificate.
            connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
        }
    });
    connect(&m_server, &QSslServer::startedEncryptionHandshake, this, [this] { ++m_handshakes; });
    m_server.listen(QHostAddress::LocalHost, 0);
}

// Accepts connections without reading or writing, so a client that waits for an answer, such as
// one starting a TLS handshake, stays waiting. m_connections only grows, while m_open falls again
// on each disconnect.
SilentTcpServer::SilentTcpServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++m_connections;
            ++m_open;
            socket->setParent(this);
            connect(socket, &QTcpSocket::disconnected, this, [this] { --m_open; });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    m_server.listen(QHostAddress::LocalHost, 0);
}

// Lets the system choose a free port by binding to port 0, then gives it up again. The number must
// be read before close(), since a closed server reports port 0.
quint16 closedLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace TestSupport
