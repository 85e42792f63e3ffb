/*
 * Checks how a JSON list of releases becomes the newest usable release of one fixed repository,
 * acme/tool. The tests feed literal JSON to ReleaseFeed::newest, which has three outcomes: an
 * error, success without a release, or success with a version and a page address. The tables keep
 * these apart, so that an entry to be skipped does not become an error and a malformed one does
 * not pass as skipped. Where an entry has no acceptable page of its own, the repository's releases
 * page is expected instead.
 */
#include <HubCore/Updates/ReleaseFeed.h>

#include <gtest/gtest.h>

using namespace HubCore;

namespace {

ReleaseRepository acmeTool() { return *ReleaseRepository::parse(QStringLiteral("acme/tool")); }

// Flattens the two layers of the result for tests that expect a readable list. A refused list also
// comes back as nullopt, but EXPECT_TRUE has recorded a failure by then, so it cannot pass for a
// list without releases.
std::optional<AvailableRelease> newestIn(const char* json)
{
    const auto result = ReleaseFeed::newest(QByteArray(json), acmeTool());
    EXPECT_TRUE(result.has_value()) << json;
    return result ? *result : std::nullopt;
}

const QUrl releasesPage(QStringLiteral("https://github.com/acme/tool/releases"));

} // namespace

TEST(ReleaseFeed, listsWithoutUsableReleasesGiveNone)
{
    // Drafts and tags that do not parse as versions are passed over without an error, even when
    // nothing else is left.
    const char* lists[] = {
        "[]",
        R"([{"tag_name": "v2.0.0", "draft": true}, {"tag_name": "v1.0.0", "draft": true}])",
        R"([{"tag_name": "1.2.3-beta"}, {"tag_name": "nightly"}, {"tag_name": ""}])",
    };
    for (const char* list : lists) {
        SCOPED_TRACE(list);
        EXPECT_EQ(newestIn(list), std::nullopt);
    }
}

TEST(ReleaseFeed, picksTheHighestVersionAndTheFirstOfEqualOnes)
{
    struct Row {
        const char* json;
        const char* version;
        QUrl page;
    };
    // Version parts compare as numbers, so 1.10.0 beats 1.2.0 in either order. 2.0 and v2.0.0 are
    // equal, so the first entry's page and spelling win. A null draft counts as published, a null
    // html_url as absent, and a name of the wrong type does no harm.
    const Row rows[] = {
        {R"([{"tag_name": "v1.2.0"}, {"tag_name": "v1.10.0"}])", "1.10.0", releasesPage},
        {R"([{"tag_name": "v1.10.0"}, {"tag_name": "v1.2.0"}])", "1.10.0", releasesPage},
        {R"([{"tag_name": "2.0", "html_url": "https://github.com/acme/tool/releases/tag/2.0"},
             {"tag_name": "v2.0.0", "html_url": "https://github.com/acme/tool/releases/tag/v2.0.0"}])",
         "2.0", QUrl(QStringLiteral("https://github.com/acme/tool/releases/tag/2.0"))},
        {R"([{"tag_name": "v9.0.0", "draft": true}, {"tag_name": "v1.0.0", "draft": null, "html_url": null},
             {"tag_name": "junk"}])",
         "1.0.0", releasesPage},
        {R"([{"tag_name": "v1.0.0", "draft": false, "name": 7, "assets": [{}]}])", "1.0.0", releasesPage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        const auto release = newestIn(row.json);
        ASSERT_TRUE(release);
        EXPECT_EQ(release->version.description(), QString::fromLatin1(row.version));
        EXPECT_EQ(release->pageURL, row.page);
    }
}

TEST(ReleaseFeed, keepsOnlyPagesBelowTheRepositorysReleases)
{
    struct Row {
        const char* htmlURL;
        bool kept;
    };
    // A refused page does not cost the release, only its address. Letter case in owner and name is
    // ignored, and the address is then kept as it was spelled.
    const Row rows[] = {
        {"https://github.com/acme/tool/releases/tag/v3.0.0", true},
        {"https://github.com/Acme/Tool/releases/tag/v3.0.0", true},
        {"https://evil.example/acme/tool/releases/tag/v3.0.0", false},
        {"http://github.com/acme/tool/releases/tag/v3.0.0", false},
        {"https://github.com:8443/acme/tool/releases/tag/v3.0.0", false},
        {"https://github.com/acme/other/releases/tag/v3.0.0", false},
        {"https://github.com/acme/tool/releases/../../../evil/page", false},
        {"https://github.com/acme/tool/releases/%2E%2E/%2e%2e/x", false},
        {"not an address", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.htmlURL);
        const QByteArray json = QByteArray(R"([{"tag_name": "v3.0.0", "html_url": ")") + row.htmlURL + "\"}]";
        const auto result = ReleaseFeed::newest(json, acmeTool());
        // The first operand has to hold before the second may look inside the result.
        ASSERT_TRUE(result && *result);
        EXPECT_EQ((*result)->pageURL, row.kept ? QUrl(QString::fromLatin1(row.htmlURL)) : releasesPage);
    }
}

TEST(ReleaseFeed, refusesAnythingButAReleaseList)
{
    struct Row {
        const char* json;
        ReleaseFeedError error;
    };
    // The first two texts are not JSON at all; the others parse but have the wrong shape. One bad
    // entry refuses the whole list, even after a good one.
    const Row rows[] = {
        {"[{\"tag_name\": \"v1\"}", ReleaseFeedError::invalidJSON},
        {"", ReleaseFeedError::invalidJSON},
        {R"({"tag_name": "v1"})", ReleaseFeedError::notAReleaseList},
        {R"([{"tag_name": "v1.0.0"}, {"html_url": "https://github.com/acme/tool/releases/tag/x"}])",
         ReleaseFeedError::notAReleaseList},
        {R"([{"tag_name": null}])", ReleaseFeedError::notAReleaseList},
        {R"([{"tag_name": 1}])", ReleaseFeedError::notAReleaseList},
        {R"([{"tag_name": "v1", "html_url": 5}])", ReleaseFeedError::notAReleaseList},
        {R"([{"tag_name": "v1", "draft": "no"}])", ReleaseFeedError::notAReleaseList},
        {R"([{"tag_name": "v1"}, 3])", ReleaseFeedError::notAReleaseList},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        const auto result = ReleaseFeed::newest(QByteArray(row.json), acmeTool());
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), row.error);
    }
}
