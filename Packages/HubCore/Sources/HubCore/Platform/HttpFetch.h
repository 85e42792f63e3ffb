#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>
#include <utility>

namespace HubCore {

// How a fetch meets a redirect (301, 302, 303, 307, 308 with a Location). Either way https is
// never left for http.
enum class HttpRedirects {
    // Followed by the fetch, hop by hop, up to the request's maximum, each hop put to its rule
    // first; every hop is a request of its own with the same bounds on its body.
    follow,
    // The 3xx answer is the final answer.
    none,
};

// What a fetch does with the body.
enum class HttpBody {
    // Kept; a body announced or found larger than the limit fails the fetch.
    keep,
    // Read and dropped as it comes; at the limit the fetch ends with the status it has.
    drop,
};

enum class HttpFetchError {
    // No usable HTTP answer: no connection, TLS refused, not HTTP, a redirect refused or one too
    // many, a time limit.
    unreachable,
    // The final answer has another status than the required one.
    refused,
    // The body is larger than the limit.
    tooLarge,
};

// One GET and its bounds. Nothing is cached; unless `sessionCookies`, no cookie is sent or kept.
struct HttpFetchRequest {
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers = {};
    qint64 bodyLimit = 1'048'576;
    HttpBody body = HttpBody::keep;
    // The whole exchange, in seconds on the session's scheduler.
    double timeLimit = 10.0;
    // The longest wait for any sign from the server; zero leaves only the whole limit.
    double silenceLimit = 0.0;
    // Another status fails the fetch at its head, before any of the body is read; none takes any
    // status the server sends.
    std::optional<int> requiredStatus = 200;
    HttpRedirects redirects = HttpRedirects::follow;
    int maximumRedirects = 50;
    // When set, a hop it refuses ends the fetch as unreachable.
    std::function<bool(const QUrl&)> redirectRule = {};
    // The session's cookies, kept in memory while the application runs, sent and taken.
    bool sessionCookies = false;
    // Trusted beside the system's authorities (tests only).
    QList<QSslCertificate> extraAuthorities = {};
};

struct HttpResponse {
    int status = 0;
    // Empty when the body was dropped.
    QByteArray body;
};

using HttpFetchResult = std::expected<HttpResponse, HttpFetchError>;

// The caller's hold on one fetch. cancel() stops it (its reply is aborted) and its callback
// never runs; letting go of the handle leaves the fetch to run to its answer.
class HttpFetchCall {
public:
    HttpFetchCall() = default;
    explicit HttpFetchCall(std::function<void()> stop) : m_stop(std::move(stop)) {}

    // More than once, or after the answer, is fine.
    void cancel()
    {
        if (auto stop = std::exchange(m_stop, nullptr))
            stop();
    }

private:
    std::function<void()> m_stop;
};

} // namespace HubCore
