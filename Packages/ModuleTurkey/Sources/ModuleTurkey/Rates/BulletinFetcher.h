#pragma once

#include <ModuleTurkey/Rates/BulletinFetching.h>

#include <QList>
#include <QSslCertificate>
#include <QUrl>

#include <optional>

namespace HubCore {
class HttpSession;
}

namespace ModuleTurkey {

// GET <origin>/kurlar/today.xml through the application's session (no cache, cookies neither
// sent nor kept); follows only redirects that are no less safe, verifies TLS, and ends within
// 10 s in all. The body is read in pieces and dropped the moment it is announced or found
// to be larger than 512 KiB; the XML is read off the main thread.
class BulletinFetcher final : public BulletinFetching {
public:
    static constexpr qint64 bodyLimit = 524'288;
    static constexpr double timeLimit = 10.0;
    static inline const QString defaultHost = QStringLiteral("www.tcmb.gov.tr");
    static inline const QString path = QStringLiteral("/kurlar/today.xml");

    struct Options {
        // Scheme, host and port; tests point it at 127.0.0.1.
        QUrl origin;
        // Trusted beside the system's authorities (tests only).
        QList<QSslCertificate> extraAuthorities;
    };

    // The origin is https:// and the host fixed at configure time.
    static Options configured();
    // A configured host taken only when it is a bare host name; otherwise the default, logged.
    static QString checkedHost(const QString& configured);
    // A developer's fixture origin: http or https on a loopback address with nothing after the
    // port; none for anything else (logged unless empty).
    static std::optional<QUrl> checkedLoopbackOrigin(const QString& configured);

    // The session must outlive every call.
    explicit BulletinFetcher(HubCore::HttpSession& session, Options options = configured());

    [[nodiscard]] HubCore::ScheduledTask fetchLatest(QObject* context, Completion completion) override;

private:
    HubCore::HttpSession& m_session;
    Options m_options;
};

} // namespace ModuleTurkey
