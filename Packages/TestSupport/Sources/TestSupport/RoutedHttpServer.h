#pragma once

#include <TestSupport/LoopbackHttpServer.h>

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace TestSupport {

// How one path is answered.
struct HttpRoute {
    enum class Kind {
        // `reply` as it is.
        reply,
        // `reply`'s bytes (maybe none), then silence with the connection held open.
        stall,
        // `reply`'s bytes, then one more byte at each RoutedHttpServer::trickle().
        trickle,
        // A 200 head without a length, then body bytes for as long as the client reads.
        endlessBody,
        // A status line, then header lines for as long as the client reads.
        endlessHeaders,
    };
    Kind kind = Kind::reply;
    HttpReply reply;

    static HttpRoute answer(HttpReply reply) { return {Kind::reply, std::move(reply)}; }
    static HttpRoute stall(QByteArray head = {}) { return {Kind::stall, {std::move(head), false}}; }
    static HttpRoute trickle(QByteArray head) { return {Kind::trickle, {std::move(head), false}}; }
    static HttpRoute endlessBody() { return {Kind::endlessBody, {}}; }
    static HttpRoute endlessHeaders() { return {Kind::endlessHeaders, {}}; }
};

// An HTTP server on 127.0.0.1 that answers each request by its path (the target without the
// query) from a table, 404 for paths it does not know, and records what it was asked and how
// many requests were open at once. Endless answers are written only as fast as the client
// reads, so the server itself never holds much.
class RoutedHttpServer : public QObject {
    Q_OBJECT
public:
    RoutedHttpServer();

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>"
    QUrl url() const;
    QUrl url(const QByteArray& path) const;

    void route(const QByteArray& path, HttpRoute route) { m_routes.insert(path, std::move(route)); }
    const QList<HttpRequest>& requests() const { return m_requests; }
    QByteArrayList paths() const;
    int openConnectionCount() const { return m_openConnectionCount; }
    // The most requests that had arrived on connections still open at the same moment.
    int mostAtOnce() const { return m_mostAtOnce; }
    // Body or header bytes written by the endless answers so far.
    qint64 endlessBytesWritten() const { return m_endlessBytes; }
    // Writes one byte to every trickling connection; how many there were.
    int trickle();

Q_SIGNALS:
    void requestReceived();

private:
    void accept();
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const HttpRoute& route);
    void feed(QTcpSocket* socket, bool headers);

    QTcpServer m_server;
    QMap<QByteArray, HttpRoute> m_routes;
    QList<HttpRequest> m_requests;
    QSet<QTcpSocket*> m_asked;
    QSet<QTcpSocket*> m_trickling;
    int m_openConnectionCount = 0;
    int m_mostAtOnce = 0;
    qint64 m_endlessBytes = 0;
};

} // namespace TestSupport
