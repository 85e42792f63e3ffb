/*
 * Turns one check into one fetch: the identifying fields go into a prepared status first, and the
 * callback completes that status when the fetch ends, so the check itself is not needed after the
 * call returns.
 */
#include <ModuleServerMonitor/Checks/HTTPChecker.h>

#include <HubCore/Platform/HttpSession.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

namespace ModuleServerMonitor {

CheckCall HTTPChecker::status(const HTTPCheck& check, HubCore::HttpSession& session, Done done)
{
    HTTPStatus prepared;
    prepared.checkID = check.id;
    prepared.url = check.url;
    // Only carried along in the answer; nothing here compares it with the code received.
    prepared.expectedStatus = check.expectedStatus;
    const std::optional<QUrl> url = check.resolvedURL();

    HubCore::HttpFetchRequest request;
    // An unusable URL is answered on a later turn like every failure, without a code.
    request.url = url.value_or(QUrl());
    request.bodyLimit = bodyLimit;
    request.body = HubCore::HttpBody::drop;
    request.timeLimit = totalLimit;
    request.silenceLimit = silenceLimit;
    request.requiredStatus = std::nullopt;
    request.sessionCookies = true;
    auto stopwatch = std::make_shared<QElapsedTimer>();
    stopwatch->start();
    HubCore::HttpFetchCall call = session.fetch(
        std::move(request),
        [prepared = std::move(prepared), stopwatch, done = std::move(done)](HubCore::HttpFetchResult fetched) mutable {
            // After a failed fetch neither field is set, so both stay as constructed.
            if (fetched) {
                prepared.statusCode = fetched->status;
                // Nanoseconds to seconds: 250,000,000 becomes 0.25.
                prepared.responseTime = double(stopwatch->nsecsElapsed()) / 1e9;
            }
            if (done)
                done(std::move(prepared));
        });
    return CheckCall([call]() mutable { call.cancel(); });
}

} // namespace ModuleServerMonitor
