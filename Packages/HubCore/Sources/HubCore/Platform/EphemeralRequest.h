#pragma once

#include <QNetworkRequest>
#include <QUrl>

class QNetworkReply;

namespace HubCore {

// A request that leaves nothing behind and carries nothing in: no cache read or written, no
// cookies sent or kept. Every fetch of the application starts from one.
QNetworkRequest ephemeralRequest(const QUrl& url);

// Ends `reply` on a later turn, since aborting from inside its own signals re-enters it: one still
// running is aborted, one finished or failed only deleted (Qt takes a second error, the abort's,
// as an internal fault). Disconnect it from the caller first.
void retireReply(QNetworkReply* reply);

} // namespace HubCore
