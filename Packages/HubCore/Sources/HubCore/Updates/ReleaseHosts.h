#pragma once

#include <QString>
#include <QUrl>

namespace HubCore {

// Where the code-hosting service lives. The API endpoint is a whole origin (scheme, host and
// port) so tests can point the fetcher at a loopback server; the app always uses standard().
struct ReleaseHosts {
    QString webHost;
    QUrl apiEndpoint;

    static ReleaseHosts standard()
    {
        return {QStringLiteral("github.com"), QUrl(QStringLiteral("https://api.github.com"))};
    }
};

} // namespace HubCore
