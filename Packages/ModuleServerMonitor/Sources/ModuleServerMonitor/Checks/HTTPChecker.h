#pragma once

#include <ModuleServerMonitor/Checks/CheckCall.h>
#include <ModuleServerMonitor/Models/HTTPCheck.h>
#include <ModuleServerMonitor/Models/HTTPStatus.h>

#include <QtGlobal>

#include <functional>

namespace HubCore {
class HttpSession;
}

namespace ModuleServerMonitor {

// Requests one health URL with a plain GET and reports the final response's status code and
// how long the response took. It never fails: any failure is a status without code and time.
//
// Every check goes through the application's session: no disk cache, the session's cookies
// (in memory, for the session only), redirects followed but never from https to http,
// certificates verified. The body is read and dropped as it arrives; at `bodyLimit` bytes
// reading stops and the status counts, timed then. A request gives up after `silenceLimit`
// seconds without data or `totalLimit` seconds in all. Main thread only; the answer comes on a
// later turn.
class HTTPChecker {
public:
    static constexpr double silenceLimit = 10.0;
    static constexpr double totalLimit = 30.0;
    static constexpr qint64 bodyLimit = 1'048'576;

    using Done = std::function<void(HTTPStatus)>;

    HTTPChecker() = delete;

    // `session` must outlive the call.
    [[nodiscard]] static CheckCall status(const HTTPCheck& check, HubCore::HttpSession& session, Done done);
};

} // namespace ModuleServerMonitor
