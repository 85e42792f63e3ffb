/*
 * Picks the newest usable release from a JSON list in two stages. The body is first decoded
 * strictly into plain entries, and then one pass keeps the highest version seen and the page that
 * belongs to it. Broken input gives an error, whereas a readable list with nothing suitable gives
 * an empty success.
 */
#include <HubCore/Updates/ReleaseFeed.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <vector>

namespace HubCore::ReleaseFeed {

namespace {

struct Entry {
    QString tagName;
    std::optional<QString> htmlURL;
    bool draft = false;
};

// One malformed element fails the whole list, even if it is a draft that would be skipped later.
// An empty array decodes to no entries.
std::expected<std::vector<Entry>, ReleaseFeedError> decode(const QByteArray& body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return std::unexpected(ReleaseFeedError::invalidJSON);
    if (!document.isArray())
        return std::unexpected(ReleaseFeedError::notAReleaseList);

    std::vector<Entry> entries;
    for (const QJsonValue& element : document.array()) {
        if (!element.isObject())
            return std::unexpected(ReleaseFeedError::notAReleaseList);
        const QJsonObject object = element.toObject();
        const QJsonValue tag = object.value(QLatin1String("tag_name"));
        const QJsonValue page = object.value(QLatin1String("html_url"));
        const QJsonValue draft = object.value(QLatin1String("draft"));
        if (!tag.isString())
            return std::unexpected(ReleaseFeedError::notAReleaseList);
        // Missing and null both count as absent.
        const bool hasPage = !page.isUndefined() && !page.isNull();
        const bool hasDraft = !draft.isUndefined() && !draft.isNull();
        if ((hasPage && !page.isString()) || (hasDraft && !draft.isBool()))
            return std::unexpected(ReleaseFeedError::notAReleaseList);
        entries.push_back(
            {tag.toString(), hasPage ? std::optional(page.toString()) : std::nullopt, hasDraft && draft.toBool()});
    }
    return entries;
}

} // namespace

std::expected<std::optional<AvailableRelease>, ReleaseFeedError>
newest(const QByteArray& body, const ReleaseRepository& repository, const ReleaseHosts& hosts)
{
    const auto entries = decode(body);
    if (!entries)
        return std::unexpected(entries.error());

    std::optional<ReleaseVersion> bestVersion;
    std::optional<QUrl> bestPage;
    for (const Entry& entry : *entries) {
        if (entry.draft)
            continue;
        const std::optional<ReleaseVersion> version = ReleaseVersion::parse(entry.tagName);
        if (!version)
            continue;
        // Only a strictly higher version replaces the best one, so after 1.2 a later v1.2.0 is
        // passed over.
        if (bestVersion && !(*bestVersion < *version))
            continue;
        bestVersion = version;
        // Page and version must come from the same entry. If 1.1 had a good page and 1.2 links
        // elsewhere, keeping the old page would pair 1.2 with the page of 1.1.
        bestPage.reset();
        if (entry.htmlURL) {
            // Strict parsing makes a malformed address invalid, which the page check refuses.
            const QUrl page(*entry.htmlURL, QUrl::StrictMode);
            if (repository.isReleasePage(page, hosts))
                bestPage = page;
        }
    }
    if (!bestVersion)
        return std::optional<AvailableRelease>();
    const std::optional<QUrl> page = bestPage ? bestPage : repository.releasesPageURL(hosts);
    if (!page)
        return std::optional<AvailableRelease>();
    return std::optional(AvailableRelease{*bestVersion, *page});
}

} // namespace HubCore::ReleaseFeed
