#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>

#include <deque>
#include <functional>

class QTcpSocket;

namespace TestSupport {

struct HttpRequest {
    QByteArray method;
    QByteArray target;
    QByteArray version;
    QList<QPair<QByteArray, QByteArray>> headers;

    // The first header of that name (any letter case), or none.
    std::optional<QByteArray> header(const QByteArray& name) const;
    // A request line and headers, without the blank line that ends them; none when malformed.
    static std::optional<HttpRequest> parse(const QByteArray& head);
};

// The bytes one request gets back, written as they are.
struct HttpReply {
    QByteArray bytes;
    // False leaves the connection open after writing: a server that stalls.
    bool closeAfterWriting = true;

    // A status line, the given headers (plus Content-Length unless `announceLength` is false,
    // when the end of the body is the end of the connection) and the body.
    static HttpReply make(int status, const QByteArray& body, const QList<QPair<QByteArray, QByteArray>>& headers = {},
                          bool announceLength = true);
};

// An HTTP server on 127.0.0.1 that answers each request with the next canned reply (404 once
// they run out) and records what it was asked.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    LoopbackHttpServer();

    bool isListening() const { return m_server.isListening(); }
    // "http://127.0.0.1:<port>"
    QUrl url() const;

    void enqueue(HttpReply reply) { m_replies.push_back(std::move(reply)); }
    const QList<HttpRequest>& requests() const { return m_requests; }
    // Connections that were opened, answered or not.
    int connectionCount() const { return m_connectionCount; }
    // Connections the client has not closed yet.
    int openConnectionCount() const { return m_openConnectionCount; }

Q_SIGNALS:
    void requestReceived();

private:
    void accept();
    void read(QTcpSocket* socket);

    QTcpServer m_server;
    std::deque<HttpReply> m_replies;
    QList<HttpRequest> m_requests;
    int m_connectionCount = 0;
    int m_openConnectionCount = 0;
};

// Runs the event loop until `condition` holds or `timeoutMs` of real time pass; for waits on
// real sockets and processes only. True when the condition held.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

} // namespace TestSupport
