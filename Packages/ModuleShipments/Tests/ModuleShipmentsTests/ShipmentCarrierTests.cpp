/*
 * Checks the carriers' fixed strings and the tracking page addresses built for them. pageForms()
 * is the table of expected addresses, and expectPageForm() compares a page with its entry part by
 * part, so one check serves both an ordinary number and the awkward texts from hostileTexts(). The
 * last test hands hosts straight to trackingPage to see which ones it refuses.
 */
#include <ModuleShipments/Models/ShipmentCarrier.h>
#include <ModuleShipments/Models/TrackingNumber.h>

#include <QUrlQuery>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace ModuleShipments;

namespace {

using QueryItems = std::vector<std::pair<QString, QString>>;

// The page form of each carrier; "#" in a query value or path stands for the number.
struct PageForm {
    ShipmentCarrier carrier;
    QString path;
    QueryItems query;
    bool includesNumber;
};

// One form for each of the nine carriers. Where includesNumber is false, neither path nor query
// has a "#", so the number must not show up in the address at all.
std::vector<PageForm> pageForms()
{
    const QString n = QStringLiteral("#");
    return {
        {ShipmentCarrier::yurtici,
         QStringLiteral("/tr/online-servisler/gonderi-sorgula"),
         {{QStringLiteral("code"), n}},
         true},
        {ShipmentCarrier::aras, QStringLiteral("/mainpage.aspx"), {{QStringLiteral("code"), n}}, true},
        {ShipmentCarrier::mng, QStringLiteral("/gonderitakip"), {}, false},
        {ShipmentCarrier::ptt, QStringLiteral("/"), {}, false},
        {ShipmentCarrier::surat, QStringLiteral("/KargoTakip/"), {}, false},
        {ShipmentCarrier::trendyolExpress, QStringLiteral("/"), {}, false},
        {ShipmentCarrier::hepsijet, QStringLiteral("/gonderi-takibi/#"), {}, true},
        {ShipmentCarrier::kolayGelsin, QStringLiteral("/tracking"), {}, false},
        {ShipmentCarrier::ups,
         QStringLiteral("/track"),
         {{QStringLiteral("loc"), QStringLiteral("tr_TR")}, {QStringLiteral("tracknum"), n}},
         true},
    };
}

// Keeps order and duplicates, so a number that broke out of its value into a second parameter
// would show as an extra pair.
QueryItems queryOf(const QUrl& url)
{
    QueryItems items;
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        items.emplace_back(name, value);
    return items;
}

QueryItems withNumber(QueryItems items, const QString& number)
{
    for (auto& item : items) {
        // Only a value that is exactly "#" is replaced. For UPS and 1Z999 the pairs become
        // loc=tr_TR and tracknum=1Z999.
        if (item.second == u'#')
            item.second = number;
    }
    return items;
}

// The page is on the carrier's site, over HTTPS, with exactly the form's path and query.
void expectPageForm(const PageForm& form, const TrackingPage& page, const QString& number)
{
    const QUrl& url = page.url;
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.host(), siteHost(form.carrier));
    // QUrl reports -1 when the address names no port.
    EXPECT_EQ(url.port(), -1);
    EXPECT_TRUE(url.userInfo().isEmpty());
    EXPECT_FALSE(url.hasFragment());
    // replace() changes the string in place, hence the copy of the path. HepsiJET with 1Z999-AA10
    // expects /gonderi-takibi/1Z999-AA10; a path without "#" stays as it is.
    EXPECT_EQ(url.path(QUrl::FullyDecoded), QString(form.path).replace(u'#', number));
    EXPECT_EQ(url.hasQuery(), !form.query.empty());
    EXPECT_EQ(queryOf(url), withNumber(form.query, number));
    EXPECT_EQ(page.includesNumber, form.includesNumber);
}

// Texts that climb the path, add query values, start a fragment, name another host, break the line
// or use invisible and look-alike characters, and one of 1,048,576 letters. They need not all be
// refused: some may normalise to a proper number, and then the page must still fit its form.
QStringList hostileTexts()
{
    return {
        QStringLiteral("../../evil"),
        QStringLiteral(".."),
        QStringLiteral("12345/../../x"),
        QStringLiteral("12345?tracknum=1&loc=en"),
        QStringLiteral("12345&code=666"),
        QStringLiteral("12345#fragment"),
        QStringLiteral("12345%2F%2E%2E"),
        QStringLiteral("%41%42%43%44%45"),
        QStringLiteral("//evil.example/12345"),
        QStringLiteral("https://evil.example/"),
        QStringLiteral("user@evil.example"),
        QStringLiteral("12345\r\nHost: evil"),
        QStringLiteral("123\u200B45"),
        QStringLiteral("\u202E12345"),
        QStringLiteral("\uFF21\uFF22\uFF23\uFF24\uFF25"),
        QStringLiteral("\u0661\u0662\u0663\u0664\u0665"),
        QStringLiteral("ab 12\n-34"),
        QStringLiteral("stra\u00DFe1"),
        QString(1 << 20, u'A'),
    };
}

} // namespace

TEST(ShipmentCarrier, namesAndRawValuesInOrder)
{
    const QStringList raw = {"yurtici",         "aras",     "mng",         "ptt", "surat",
                             "trendyolExpress", "hepsijet", "kolayGelsin", "ups"};
    const QStringList names = {"Yurtiçi Kargo",    "Aras Kargo", "DHL eCommerce (MNG)", "PTT Kargo", "Sürat Kargo",
                               "Trendyol Express", "HepsiJET",   "Kolay Gelsin",        "UPS"};
    // An ASSERT, because the loop uses the same index for raw and names, and a longer carrier list
    // would read past their ends.
    ASSERT_EQ(allShipmentCarriers.size(), 9u);
    for (std::size_t i = 0; i < allShipmentCarriers.size(); ++i) {
        SCOPED_TRACE(raw[i].toStdString());
        EXPECT_EQ(toString(allShipmentCarriers[i]), raw[i]);
        EXPECT_EQ(displayName(allShipmentCarriers[i]), names[i]);
        EXPECT_EQ(HubCore::fromString<ShipmentCarrier>(raw[i]), allShipmentCarriers[i]);
        EXPECT_TRUE(isBareHostName(siteHost(allShipmentCarriers[i])));
    }
    // Matching is exact: other case, a trailing space and empty text are all unknown, and so is
    // "dhl", although a display name contains it.
    for (const char* unknown : {"", "UPS", "Yurtici", "dhl", "ups "})
        EXPECT_EQ(HubCore::fromString<ShipmentCarrier>(QString::fromLatin1(unknown)), std::nullopt) << unknown;
}

TEST(ShipmentCarrier, formsEachCarriersPage)
{
    const QString number = QStringLiteral("1Z999-AA10");
    for (const PageForm& form : pageForms()) {
        SCOPED_TRACE(toString(form.carrier).toStdString());
        const auto page = trackingPage(form.carrier, number);
        ASSERT_TRUE(page);
        expectPageForm(form, *page, number);
    }
    // Two whole addresses, one with the number in the query and one in the path, pin the spelling
    // and parameter order that the comparison by parts sees only decoded.
    EXPECT_EQ(trackingPage(ShipmentCarrier::ups, QStringLiteral("1Z999"))->url.toString(),
              QStringLiteral("https://%1/track?loc=tr_TR&tracknum=1Z999").arg(siteHost(ShipmentCarrier::ups)));
    EXPECT_EQ(trackingPage(ShipmentCarrier::hepsijet, QStringLiteral("HJ12345"))->url.toString(),
              QStringLiteral("https://%1/gonderi-takibi/HJ12345").arg(siteHost(ShipmentCarrier::hepsijet)));
}

// Whether typed (normalised first) or read back as stored (taken as it is), no text yields a
// page off the carrier's form.
TEST(ShipmentCarrier, noNumberLeadsAPageOffItsForm)
{
    for (const PageForm& form : pageForms()) {
        for (const QString& text : hostileTexts()) {
            // Cut to 40 characters, since one of the texts is over a million letters long.
            SCOPED_TRACE(toString(form.carrier).toStdString() + " " + text.left(40).toStdString());
            if (const auto typed = TrackingNumber::normalized(text)) {
                const auto page = trackingPage(form.carrier, *typed);
                // Once a text normalises, every carrier must give a page, including those whose
                // page leaves the number out.
                ASSERT_TRUE(page);
                expectPageForm(form, *page, *typed);
            }
            // Not an alternative to the branch above: a text that gives a page after cleaning must
            // still give none as it stands.
            if (!TrackingNumber::isNormalized(text)) {
                EXPECT_EQ(trackingPage(form.carrier, text), std::nullopt);
            }
        }
    }
}

TEST(ShipmentCarrier, formsNoPageOnAHostThatIsNotBare)
{
    // The name with the two escaped bytes is "bücher" in UTF-8. It is split into two literals
    // because the following "c" is a hex digit and would be read as part of the escape.
    const struct {
        const char* host;
        bool bare;
    } rows[] = {
        {"www.ups.com", true},
        {"localhost", true},
        {"WWW.UPS.COM", true},
        {"a-b.example", true},
        {"", false},
        {"evil.example/track", false},
        {"evil.example:8443", false},
        {"user@evil.example", false},
        {"https://evil.example", false},
        {"-lead.example", false},
        {"trail-.example", false},
        {"double..dot", false},
        {"trailing.dot.", false},
        {"sp ace.example", false},
        {"b\xC3\xBC"
         "cher.example",
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.host);
        const QString host = QString::fromUtf8(row.host);
        EXPECT_EQ(isBareHostName(host), row.bare);
        // The third argument replaces the carrier's own host, so the host rule is tested with a
        // number that is known to be good.
        const auto page = trackingPage(ShipmentCarrier::aras, QStringLiteral("12345"), host);
        EXPECT_EQ(page.has_value(), row.bare);
        if (page) {
            EXPECT_EQ(page->url.host(), host.toLower());
        }
    }
    // A DNS label holds at most 63 characters; this one has 64.
    EXPECT_FALSE(isBareHostName(QString(64, u'a') + QStringLiteral(".example")));
}
