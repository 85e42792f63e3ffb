/*
 * Gathers each loopback connection's bytes until a request head is complete, then looks its path
 * up in the route table and writes the answer. A connection is answered once, and what it sends
 * afterwards is dropped. A socket's progress lives in its dynamic properties, while the sets and
 * counters follow open connections. Socket signals drive everything, so an event loop must run.
 */
#include <TestSupport/RoutedHttpServer.h>

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

namespace TestSupport {

namespace {

constexpr qsizetype maximumHeadSize = 64 * 1024;
constexpr qint64 chunkSize = 64 * 1024;

} // namespace

RoutedHttpServer::RoutedHttpServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, &RoutedHttpServer::accept);
    m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl RoutedHttpServer::url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

QUrl RoutedHttpServer::url(const QByteArray& path) const { return QUrl(url().toString() + QString::fromLatin1(path)); }

QByteArrayList RoutedHttpServer::paths() const
{
    QByteArrayList paths;
    for (const HttpRequest& request : m_requests)
        paths << request.target;
    return paths;
}

int RoutedHttpServer::trickle()
{
    for (QTcpSocket* socket : std::as_const(m_trickling))
        socket->write("x");
    return int(m_trickling.size());
}

void RoutedHttpServer::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_openConnectionCount;
        socket->setParent(this);
        // Takes the socket out of both sets before deleteLater frees it, so trickle() never meets
        // a dangling pointer.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --m_openConnectionCount;
            m_asked.remove(socket);
            m_trickling.remove(socket);
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void RoutedHttpServer::read(QTcpSocket* socket)
{
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    QByteArray buffer = socket->property("pending").toByteArray() + socket->readAll();
    // Searches old and new bytes together, because the blank line may be split between two reads.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (buffer.size() > maximumHeadSize)
            socket->abort();
        else
            socket->setProperty("pending", buffer);
        return;
    }
    const std::optional<HttpRequest> request = HttpRequest::parse(buffer.left(end));
    if (!request) {
        socket->abort();
        return;
    }
    socket->setProperty("answered", true);
    m_requests.append(*request);
    m_asked.insert(socket);
    // A peak, not a current count: with three asked, one closing and another asking, it stays 3.
    m_mostAtOnce = std::max(m_mostAtOnce, int(m_asked.size()));
    // "/a?b=1" is looked up as "/a", while the recorded request keeps its whole target.
    const qsizetype query = request->target.indexOf('?');
    const QByteArray path = query < 0 ? request->target : request->target.left(query);
    answer(socket, m_routes.value(path, HttpRoute::answer(HttpReply::make(404, QByteArray()))));
    Q_EMIT requestReceived();
}

void RoutedHttpServer::answer(QTcpSocket* socket, const HttpRoute& route)
{
    switch (route.kind) {
    case HttpRoute::Kind::reply:
        socket->write(route.reply.bytes);
        // Bytes still queued are sent before the connection closes.
        if (route.reply.closeAfterWriting)
            socket->disconnectFromHost();
        return;
    case HttpRoute::Kind::stall: socket->write(route.reply.bytes); return;
    case HttpRoute::Kind::trickle:
        socket->write(route.reply.bytes);
        m_trickling.insert(socket);
        return;
    case HttpRoute::Kind::endlessBody:
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
        // Each batch the socket sends asks for more; the direct call below queues the first chunk.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { feed(socket, false); });
        feed(socket, false);
        return;
    case HttpRoute::Kind::endlessHeaders:
        socket->write("HTTP/1.1 200 OK\r\n");
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { feed(socket, true); });
        feed(socket, true);
        return;
    }
}

void RoutedHttpServer::feed(QTcpSocket* socket, bool headers)
{
    // Queues nothing at 128 KiB or more, so a client that stops reading stops the writing too.
    if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() >= 2 * chunkSize)
        return;
    static const QByteArray bodyChunk(chunkSize, 'x');
    static const QByteArray headerChunk = [] {
        // Whole lines only, so it overshoots slightly: 586 lines of 112 bytes make 65,632.
        QByteArray chunk;
        while (chunk.size() < chunkSize)
            chunk += "X-Filler: " + QByteArray(100, 'y') + "\r\n";
        return chunk;
    }();
    const QByteArray& chunk = headers ? headerChunk : bodyChunk;
    socket->write(chunk);
    // Counts bytes when queued, perhaps before the client has them.
    m_endlessBytes += chunk.size();
}

} // namespace TestSupport
