#pragma once

#include <NotchKit/SystemEvents/InternetChecking.h>

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace HubCore {
class HttpSession;
class UserDefaults;
} // namespace HubCore

namespace NotchKit {

// Checks reachability by fetching a captive-portal check page: a plain GET of
// "/hotspot-detect.html" on the check origin, answered true only for status 200 with "Success"
// in the body (read as UTF-8, invalid bytes replaced). Redirects are not followed, nothing is
// cached and no cookie is kept; a body past `bodyLimit` or no answer within `timeLimit` is a
// negative answer. Sends nothing until asked. Main thread only.
class HttpConnectivityCheck final : public InternetChecking {
public:
    // The check page is tiny; a network streaming more is not the page.
    static constexpr qint64 bodyLimit = 64 * 1024;
    static constexpr double timeLimit = 6.0;
    // The application store's key for the check origin (scheme://host[:port]).
    static inline const QString originKey = QStringLiteral("notch.internetCheckOrigin");

    // The one public host that serves the check page with "Success".
    static QUrl standardOrigin();
    // The stored origin, or the standard one when none is stored or it is not a string.
    static QUrl storedOrigin(const HubCore::UserDefaults* defaults);
    // The check page on `origin`, or none when `origin` is not a bare http(s) origin.
    static std::optional<QUrl> pageURL(const QUrl& origin);

    // The session must outlive this.
    explicit HttpConnectivityCheck(HubCore::HttpSession& session, QUrl origin = standardOrigin());
    // Checks still running answer false, later, to their contexts.
    ~HttpConnectivityCheck() override;

    const QUrl& origin() const { return m_origin; }
    void check(QObject* context, std::function<void(bool)> done) override;

private:
    HubCore::HttpSession& m_session;
    QUrl m_origin;
    // Parent of the checks still running.
    std::unique_ptr<QObject> m_probes;
};

} // namespace NotchKit
