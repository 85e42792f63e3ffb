/*
 * Builds requests that bypass cache and cookie storage, and disposes of replies through the event
 * loop, where a reply can be aborted outside its own signals.
 */
#include <HubCore/Platform/EphemeralRequest.h>

#include <QNetworkReply>
#include <QPointer>

namespace HubCore {

QNetworkRequest ephemeralRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Brimvale"));
    return request;
}

void retireReply(QNetworkReply* reply)
{
    if (!reply)
        return;
    // The reply is also the context of the queued call, so the call runs in the reply's thread and
    // is dropped if the reply is destroyed first.
    QMetaObject::invokeMethod(
        reply,
        [reply = QPointer<QNetworkReply>(reply)] {
            if (!reply)
                return;
            if (reply->isRunning() && reply->error() == QNetworkReply::NoError)
                reply->abort();
            reply->deleteLater();
        },
        Qt::QueuedConnection);
}

} // namespace HubCore
