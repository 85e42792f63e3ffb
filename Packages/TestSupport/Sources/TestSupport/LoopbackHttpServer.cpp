/*
 * Serves canned HTTP replies on a loopback port, driven by the event loop of the test's own
 * thread. accept() wires up each socket, read() gathers bytes until a head is complete, records
 * the request and writes the next queued reply. Nothing moves unless events are processed, which
 * is what waitUntil() does while a test waits.
 */
#include <TestSupport/LoopbackHttpServer.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace TestSupport {

namespace {

// Requests in these tests are small; a client that sends more is not one of ours.
constexpr qsizetype maximumHeadSize = 64 * 1024;

std::optional<HttpRequest> parseHead(const QByteArray& head)
{
    // Splitting at '\n' leaves a '\r' on each line, which trimmed() removes. "GET /a HTTP/1.1"
    // gives the three parts needed; a doubled space would give a fourth, empty one and the head is
    // rejected.
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty())
        return std::nullopt;
    const QList<QByteArray> parts = lines.first().trimmed().split(' ');
    if (parts.size() != 3)
        return std::nullopt;
    HttpRequest request{parts[0], parts[1], parts[2], {}};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines without a colon, or with nothing before it, are skipped rather than failing the
        // request.
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return request;
}

} // namespace

std::optional<HttpRequest> HttpRequest::parse(const QByteArray& head) { return parseHead(head); }

std::optional<QByteArray> HttpRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

HttpReply HttpReply::make(int status, const QByteArray& body, const QList<QPair<QByteArray, QByteArray>>& headers,
                          bool announceLength)
{
    // make(200, "hi") gives the status line, "Content-Length: 2", "Connection: close", a blank
    // line and "hi".
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + " Canned\r\n";
    for (const auto& [key, value] : headers)
        bytes += key + ": " + value + "\r\n";
    if (announceLength)
        bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    bytes += "Connection: close\r\n\r\n" + body;
    return {bytes, true};
}

LoopbackHttpServer::LoopbackHttpServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::accept);
    m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl LoopbackHttpServer::url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

void LoopbackHttpServer::accept()
{
    // One newConnection signal may stand for several waiting sockets.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_connectionCount;
        ++m_openConnectionCount;
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, this, [this] { --m_openConnectionCount; });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackHttpServer::read(QTcpSocket* socket)
{
    // A head can arrive over several reads, so the unfinished part is kept on the socket itself.
    QByteArray buffer = socket->property("pending").toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (buffer.size() > maximumHeadSize)
            socket->abort();
        else
            socket->setProperty("pending", buffer);
        return;
    }
    // Steps over the four bytes of the blank line and keeps the rest for the next read.
    socket->setProperty("pending", buffer.mid(end + 4));
    const std::optional<HttpRequest> request = parseHead(buffer.left(end));
    if (!request) {
        socket->abort();
        return;
    }
    m_requests.append(*request);
    HttpReply reply = HttpReply::make(404, QByteArray());
    if (!m_replies.empty()) {
        reply = std::move(m_replies.front());
        m_replies.pop_front();
    }
    socket->write(reply.bytes);
    // disconnectFromHost() closes only after the pending bytes are written, whereas abort() would
    // discard them.
    if (reply.closeAfterWriting)
        socket->disconnectFromHost();
    // Emitted last, so a listener finds the request recorded and its reply taken from the queue.
    Q_EMIT requestReceived();
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Wakes the blocking wait below when nothing else arrives in time. Precise, and armed again
    // for what is left: a timer that fired early would otherwise leave the wait with none.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0, and it gets a last look after the final wait.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        wake.start(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // A running loop would delete these too; without exec() nothing else does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace TestSupport
