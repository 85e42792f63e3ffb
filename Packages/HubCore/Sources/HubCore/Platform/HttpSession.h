#pragma once

#include <HubCore/Platform/HttpFetch.h>

#include <memory>

class QNetworkAccessManager;
class QObject;

namespace HubCore {

class Scheduler;

// The application's one network session: the only network access manager, made on the first
// fetch (so making the session loads and sends nothing), with no disk cache and a cookie jar in
// memory that only fetches asking for session cookies use. Every read from the network goes
// through fetch(): one bounded GET, as HttpFetch.h describes. Main thread only. Fetches still
// running when the session goes end without an answer.
class HttpSession {
public:
    // `scheduler` times every fetch; it must be the main thread's and outlive the session.
    explicit HttpSession(Scheduler& scheduler);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // Answers `done` exactly once, on a later turn, unless the call is cancelled first.
    HttpFetchCall fetch(HttpFetchRequest request, std::function<void(HttpFetchResult)> done);

    // Whether the manager exists yet, for tests that check nothing was made at start.
    bool hasStarted() const { return m_manager != nullptr; }

private:
    QNetworkAccessManager& manager();

    Scheduler& m_scheduler;
    // Parent of the fetches in flight; goes before the manager.
    std::unique_ptr<QObject> m_fetches;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

} // namespace HubCore
