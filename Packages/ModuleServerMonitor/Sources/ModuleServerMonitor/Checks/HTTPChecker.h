#pragma once

#include <ModuleServerMonitor/Checks/CheckCall.h>
#include <ModuleServerMonitor/Models/HTTPCheck.h>
#include <ModuleServerMonitor/Models/HTTPStatus.h>

#include <QtGlobal>

#include <functional>

class QNetworkAccessManager;

namespace HubCore {
class Scheduler;
}

namespace ModuleServerMonitor {

// Requests one health URL with a plain GET and reports the final response's status code and
// how long the response took. It never fails: any failure is a status without code and time.
//
// Every check goes through one network session, made on first use and kept: no disk cache,
// cookies kept in memory for the session only, Qt's default redirect policy (never https to
// http), certificates verified. The body is read and dropped as it arrives; at `bodyLimit`
// bytes reading stops and the status counts, timed then. A request gives up after
// `silenceLimit` seconds without data or `totalLimit` seconds in all, both on `scheduler`.
// Main thread only; the answer comes on a later turn.
class HTTPChecker {
public:
    static constexpr double silenceLimit = 10.0;
    static constexpr double totalLimit = 30.0;
    static constexpr qint64 bodyLimit = 1'048'576;

    using Done = std::function<void(HTTPStatus)>;

    HTTPChecker() = delete;

    // `scheduler` must outlive the call.
    [[nodiscard]] static CheckCall status(const HTTPCheck& check, HubCore::Scheduler& scheduler, Done done);

    // The shared session, for tests that look at its settings.
    static QNetworkAccessManager& session();
};

} // namespace ModuleServerMonitor
