/*
 * Maps each carrier to its name, its site and the page to open for a tracking number. trackingPage
 * checks the number and the host first, then picks the carrier's path and lets one of two builders
 * place the number in the query, in the path or nowhere. Each builder takes the finished address
 * apart again and returns none unless it is still the intended page on the intended site. Adding a
 * carrier means extending the three switches here as well as the tables in the header.
 */
#include <ModuleShipments/Models/ShipmentCarrier.h>

#include <ModuleShipments/Models/TrackingNumber.h>

#include <CarrierHosts.h>

#include <utility>
#include <vector>

namespace ModuleShipments {

namespace {

using QueryItems = std::vector<std::pair<QString, QString>>;

// Dots and tildes too, though a normalised number has neither: a number never forms a path
// segment of its own meaning.
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value, {}, ".~")); }

// The host must match exactly, and port -1 means that the address names no port. User info and
// fragments are refused too, so nothing but the path and query can vary.
bool isOnSite(const QUrl& url, const QString& host)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && url.host() == host && url.port() == -1
           && url.userInfo().isEmpty() && !url.hasFragment();
}

// The page at `path`, with the query items in this order; without items, no query at all.
std::optional<TrackingPage> page(const QString& host, const QString& path, const QueryItems& query)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host, QUrl::StrictMode);
    // In strict mode QUrl does not repair bad input, so a malformed part shows up in the check
    // below and is not silently altered.
    url.setPath(path, QUrl::StrictMode);
    if (!query.empty()) {
        // Names and values are encoded before joining, so an & or = inside a value cannot start
        // another item. The items {loc, tr_TR} and {tracknum, AB123} give
        // loc=tr_TR&tracknum=AB123.
        QStringList pairs;
        for (const auto& [name, value] : query)
            pairs.append(encoded(name) + u'=' + encoded(value));
        url.setQuery(pairs.join(u'&'), QUrl::StrictMode);
    }
    if (!isOnSite(url, host) || url.path() != path)
        return std::nullopt;
    // Having a query counts as carrying the number. That holds because each non-empty query passed
    // in below contains it; a query of fixed items alone would break it.
    return TrackingPage{url, !query.empty()};
}

// The page at `path` with the number as one more path component.
std::optional<TrackingPage> pageWithNumberInPath(const QString& host, const QString& path, const QString& number)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host, QUrl::StrictMode);
    url.setPath(path + u'/' + encoded(number), QUrl::StrictMode);
    // The path is compared in decoded form, since the number went in encoded. For AB123 under
    // /gonderi-takibi it must read /gonderi-takibi/AB123 again.
    if (!isOnSite(url, host) || url.hasQuery() || url.path(QUrl::FullyDecoded) != path + u'/' + number)
        return std::nullopt;
    return TrackingPage{url, true};
}

} // namespace

QString displayName(ShipmentCarrier carrier)
{
    switch (carrier) {
    case ShipmentCarrier::yurtici: return QStringLiteral("Yurtiçi Kargo");
    case ShipmentCarrier::aras: return QStringLiteral("Aras Kargo");
    case ShipmentCarrier::mng: return QStringLiteral("DHL eCommerce (MNG)");
    case ShipmentCarrier::ptt: return QStringLiteral("PTT Kargo");
    case ShipmentCarrier::surat: return QStringLiteral("Sürat Kargo");
    case ShipmentCarrier::trendyolExpress: return QStringLiteral("Trendyol Express");
    case ShipmentCarrier::hepsijet: return QStringLiteral("HepsiJET");
    case ShipmentCarrier::kolayGelsin: return QStringLiteral("Kolay Gelsin");
    case ShipmentCarrier::ups: return QStringLiteral("UPS");
    }
    return {};
}

QString siteHost(ShipmentCarrier carrier)
{
    // QStringLiteral works at compile time, so each macro has to expand to a string literal. The
    // value still passes isBareHostName before it is used in an address.
    switch (carrier) {
    case ShipmentCarrier::yurtici: return QStringLiteral(SHIPMENT_HOST_YURTICI);
    case ShipmentCarrier::aras: return QStringLiteral(SHIPMENT_HOST_ARAS);
    case ShipmentCarrier::mng: return QStringLiteral(SHIPMENT_HOST_MNG);
    case ShipmentCarrier::ptt: return QStringLiteral(SHIPMENT_HOST_PTT);
    case ShipmentCarrier::surat: return QStringLiteral(SHIPMENT_HOST_SURAT);
    case ShipmentCarrier::trendyolExpress: return QStringLiteral(SHIPMENT_HOST_TRENDYOLEXPRESS);
    case ShipmentCarrier::hepsijet: return QStringLiteral(SHIPMENT_HOST_HEPSIJET);
    case ShipmentCarrier::kolayGelsin: return QStringLiteral(SHIPMENT_HOST_KOLAYGELSIN);
    case ShipmentCarrier::ups: return QStringLiteral(SHIPMENT_HOST_UPS);
    }
    return {};
}

bool isBareHostName(QStringView host)
{
    // 253 and 63 are the DNS length limits for a whole name and for one label.
    if (host.isEmpty() || host.size() > 253)
        return false;
    for (const QStringView label : host.tokenize(u'.')) {
        if (label.isEmpty() || label.size() > 63 || label.front() == u'-' || label.back() == u'-')
            return false;
        // Only ASCII is accepted, so an international name has to be given in its xn-- form. A
        // colon, slash or @ fails here as well, which keeps ports, paths and user info out of the
        // host.
        for (const QChar c : label) {
            const char16_t u = c.unicode();
            const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
                            || u == u'-';
            if (!ok)
                return false;
        }
    }
    return !host.endsWith(u'.');
}

std::optional<TrackingPage> trackingPage(ShipmentCarrier carrier, const QString& trackingNumber)
{
    return trackingPage(carrier, trackingNumber, siteHost(carrier));
}

std::optional<TrackingPage> trackingPage(ShipmentCarrier carrier, const QString& trackingNumber, const QString& host)
{
    // The number is checked for every carrier, even those whose page does not carry it, so a bad
    // number gives none everywhere.
    if (!TrackingNumber::isNormalized(trackingNumber) || !isBareHostName(host))
        return std::nullopt;
    // QUrl keeps hosts in lower case and isOnSite compares exactly, so a host such as Example.COM
    // would be refused without this.
    const QString site = host.toLower();
    switch (carrier) {
    case ShipmentCarrier::yurtici:
        return page(site, QStringLiteral("/tr/online-servisler/gonderi-sorgula"),
                    {{QStringLiteral("code"), trackingNumber}});
    case ShipmentCarrier::aras:
        return page(site, QStringLiteral("/mainpage.aspx"), {{QStringLiteral("code"), trackingNumber}});
    // An empty item list yields a page with includesNumber false: the number is not in the address
    // and the user has to enter it.
    case ShipmentCarrier::mng: return page(site, QStringLiteral("/gonderitakip"), {});
    case ShipmentCarrier::ptt: return page(site, QStringLiteral("/"), {});
    case ShipmentCarrier::surat: return page(site, QStringLiteral("/KargoTakip/"), {});
    case ShipmentCarrier::trendyolExpress: return page(site, QStringLiteral("/"), {});
    case ShipmentCarrier::hepsijet:
        // This site takes the number as the last path component, not as a query item.
        return pageWithNumberInPath(site, QStringLiteral("/gonderi-takibi"), trackingNumber);
    case ShipmentCarrier::kolayGelsin: return page(site, QStringLiteral("/tracking"), {});
    case ShipmentCarrier::ups:
        return page(site, QStringLiteral("/track"),
                    {{QStringLiteral("loc"), QStringLiteral("tr_TR")}, {QStringLiteral("tracknum"), trackingNumber}});
    }
    return std::nullopt;
}

} // namespace ModuleShipments
