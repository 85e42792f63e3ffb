#pragma once

#include <QNetworkRequest>
#include <QUrl>

namespace HubCore {

// A request that leaves nothing behind and carries nothing in: no cache read or written, no
// cookies sent or kept. Every fetch of the application starts from one.
QNetworkRequest ephemeralRequest(const QUrl& url);

} // namespace HubCore
