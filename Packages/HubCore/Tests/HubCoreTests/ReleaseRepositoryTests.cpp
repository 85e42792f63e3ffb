/*
 * Checks the two value types behind the update feed: a repository parsed from "owner/name" text
 * and a version parsed from a tag. The repository builds its web page and API addresses and
 * decides whether a given address lies below its releases page; the versions are ordered, compared
 * and hashed. Both parsers return an optional, so bad text gives no value rather than a partial
 * one. Equality differs between them: repositories that differ in letter case are unequal, while
 * versions that differ only in trailing zero parts are equal.
 */
#include <HubCore/Updates/ReleaseRepository.h>
#include <HubCore/Updates/ReleaseVersion.h>

#include <QSet>

#include <gtest/gtest.h>

using namespace HubCore;

TEST(ReleaseRepository, parsesOnlyPlainOwnerAndName)
{
    struct Row {
        QString text;
        bool parses;
    };
    // A name of 100 characters is the longest that these rows accept; the row that appends one
    // more must fail.
    const QString hundred(100, QLatin1Char('a'));
    // Spaces, tabs and no-break spaces around the text are trimmed, but a line break is not, so
    // "acme/tool\n" fails. Exactly one slash must separate two non-empty parts. A dot may occur
    // inside a name, as in tool.js, but a part that is only "." or ".." is refused, since it would
    // act as a path step once placed in an address.
    const Row rows[] = {
        {QStringLiteral(" \tacme/tool\u00A0 "), true},
        {QStringLiteral("acme/tool.js"), true},
        {QStringLiteral("Acme-1/tool_2"), true},
        {QStringLiteral("acme/") + hundred, true},
        {QStringLiteral("acme/") + hundred + QLatin1Char('a'), false},
        {QStringLiteral("acme/tool/extra"), false},
        {QStringLiteral("acme"), false},
        {QStringLiteral("/tool"), false},
        {QStringLiteral("acme/"), false},
        {QStringLiteral("acme//tool"), false},
        {QStringLiteral("./tool"), false},
        {QStringLiteral("../tool"), false},
        {QStringLiteral("acme/.."), false},
        {QStringLiteral("ac me/tool"), false},
        {QStringLiteral("acmé/tool"), false},
        {QStringLiteral("acme/to+ol"), false},
        {QStringLiteral("acme/tool\n"), false},
        {QString(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(ReleaseRepository::parse(row.text).has_value(), row.parses);
    }
    const auto repository = ReleaseRepository::parse(QStringLiteral(" acme/tool\t"));
    ASSERT_TRUE(repository);
    EXPECT_EQ(repository->owner(), QStringLiteral("acme"));
    EXPECT_EQ(repository->name(), QStringLiteral("tool"));
    EXPECT_EQ(repository, ReleaseRepository::parse(QStringLiteral("acme/tool")));
    // Parsing keeps the letter case and equality respects it, although isReleasePage accepts
    // either spelling.
    EXPECT_NE(repository, ReleaseRepository::parse(QStringLiteral("Acme/tool")));
}

TEST(ReleaseRepository, formsThePageAndTheListingAddress)
{
    const auto repository = ReleaseRepository::parse(QStringLiteral("acme/tool"));
    ASSERT_TRUE(repository);
    EXPECT_EQ(repository->releasesPageURL(), QUrl(QStringLiteral("https://github.com/acme/tool/releases")));
    EXPECT_EQ(repository->releasesAPIURL(),
              QUrl(QStringLiteral("https://api.github.com/repos/acme/tool/releases?per_page=10")));

    // The API host is a whole base address with its own scheme and port, so the listing can come
    // from a local HTTP server. The web host is a bare name.
    const ReleaseHosts loopback{QStringLiteral("github.com"), QUrl(QStringLiteral("http://127.0.0.1:8123"))};
    EXPECT_EQ(repository->releasesAPIURL(loopback),
              QUrl(QStringLiteral("http://127.0.0.1:8123/repos/acme/tool/releases?per_page=10")));

    // Without usable hosts both builders return nullopt instead of a half-formed address.
    const ReleaseHosts broken{QString(), QUrl()};
    EXPECT_EQ(repository->releasesPageURL(broken), std::nullopt);
    EXPECT_EQ(repository->releasesAPIURL(broken), std::nullopt);
}

TEST(ReleaseRepository, recognisesOnlyPagesBelowItsReleases)
{
    struct Row {
        const char* url;
        bool isReleasePage;
    };
    // The scheme must be https, the host must match as a whole, and a user name or an explicit
    // port is refused, even the default 443. The path must go on below "/releases/", so the list
    // page itself and "releases-old" do not count. Dot segments are refused in plain and
    // percent-encoded form, even a single dot that would stay inside, and so are encoded slashes
    // and backslashes.
    const Row rows[] = {
        {"https://github.com/acme/tool/releases/tag/v1.2.0", true},
        {"https://github.com/ACME/Tool/releases/tag/v1.2.0", true},
        {"https://GitHub.com/acme/tool/releases/tag/v1", true},
        {"https://github.com/acme/tool/releases", false},
        {"https://github.com/acme/tool/releases-old/x", false},
        {"https://github.com/acme/other/releases/tag/v1", false},
        {"http://github.com/acme/tool/releases/tag/v1", false},
        {"https://github.com:443/acme/tool/releases/tag/v1", false},
        {"https://user@github.com/acme/tool/releases/tag/v1", false},
        {"https://evil.example/acme/tool/releases/tag/v1", false},
        {"https://github.com.evil.example/acme/tool/releases/tag/v1", false},
        // A browser resolves these to pages outside the repository.
        {"https://github.com/acme/tool/releases/../../evil/repo", false},
        {"https://github.com/acme/tool/releases/%2e%2E/x", false},
        {"https://github.com/acme/tool/releases/./tag/v1", false},
        {"https://github.com/acme%2Ftool/releases/tag/v1", false},
        {"https://github.com/acme/tool/releases/a%2fb", false},
        {"https://github.com/acme/tool/releases/..%5C..%5Cevil", false},
    };
    const auto repository = ReleaseRepository::parse(QStringLiteral("acme/tool"));
    ASSERT_TRUE(repository);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(repository->isReleasePage(QUrl(QString::fromLatin1(row.url))), row.isReleasePage);
    }
}

TEST(ReleaseVersion, parsesTagsAndBundleVersions)
{
    struct Row {
        QString text;
        std::optional<std::vector<qint64>> components;
    };
    using C = std::vector<qint64>;
    // The accepted form is an optional v or V followed directly by one to four groups of ASCII
    // digits joined by dots. Leading zeros vanish in the number, so "01.002" gives 1 and 2.
    // 9223372036854775807 is the largest qint64, and one more is refused rather than wrapped.
    // Digits of other scripts, signs, suffixes and empty groups give no version.
    const Row rows[] = {
        {QStringLiteral("1.2.3"), C{1, 2, 3}},
        {QStringLiteral("v1.2.3"), C{1, 2, 3}},
        {QStringLiteral("V1"), C{1}},
        {QStringLiteral(" \t2.0 "), C{2, 0}},
        {QStringLiteral("01.002"), C{1, 2}},
        {QStringLiteral("1.2.3.4"), C{1, 2, 3, 4}},
        {QStringLiteral("9223372036854775807"), C{9223372036854775807LL}},
        {QStringLiteral("9223372036854775808"), std::nullopt},
        {QStringLiteral("99999999999999999999"), std::nullopt},
        {QStringLiteral("1.2.3.4.5"), std::nullopt},
        {QStringLiteral("1..2"), std::nullopt},
        {QStringLiteral(".1"), std::nullopt},
        {QStringLiteral("1."), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("v"), std::nullopt},
        {QStringLiteral("vv1"), std::nullopt},
        {QStringLiteral("v 1"), std::nullopt},
        {QStringLiteral("1.2.3-beta"), std::nullopt},
        {QStringLiteral("1.2.3\n"), std::nullopt},
        {QStringLiteral("+1"), std::nullopt},
        {QStringLiteral("-1"), std::nullopt},
        {QStringLiteral("١.٢"), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        const auto version = ReleaseVersion::parse(row.text);
        // This has to stop the test on a mismatch, because the comparison below reads the expected
        // components whenever a version was parsed.
        ASSERT_EQ(version.has_value(), row.components.has_value());
        if (version) {
            EXPECT_EQ(version->components(), *row.components);
        }
    }
    // The description is written from the parsed numbers, which drops the v and the leading zeros
    // but keeps the count of parts. Equal versions can therefore read differently, such as 1.2 and
    // 1.2.0.
    EXPECT_EQ(ReleaseVersion::parse(QStringLiteral("01.002.0"))->description(), QStringLiteral("1.2.0"));
    EXPECT_EQ(ReleaseVersion::parse(QStringLiteral("v1.2"))->description(), QStringLiteral("1.2"));
}

TEST(ReleaseVersion, comparesWithMissingPartsAsZero)
{
    // The result is dereferenced unchecked, so this helper may only be given text that parses.
    const auto v = [](const char* text) { return *ReleaseVersion::parse(QString::fromLatin1(text)); };
    struct Row {
        const char* lower;
        const char* higher;
    };
    const Row ordered[] = {
        {"1.2", "1.2.1"}, {"1.9", "1.10"}, {"1.99.99.99", "2"}, {"0.9", "1"}, {"1.2.3", "1.3"},
    };
    for (const Row& row : ordered) {
        SCOPED_TRACE(std::string(row.lower) + " < " + row.higher);
        EXPECT_TRUE(v(row.lower) < v(row.higher));
        EXPECT_FALSE(v(row.higher) < v(row.lower));
        EXPECT_TRUE(v(row.higher) > v(row.lower));
        EXPECT_TRUE(v(row.lower) <= v(row.higher));
        EXPECT_FALSE(v(row.lower) >= v(row.higher));
        EXPECT_NE(v(row.lower), v(row.higher));
    }

    EXPECT_EQ(v("1.2"), v("1.2.0"));
    EXPECT_EQ(v("1.0.0.0"), v("1"));
    EXPECT_FALSE(v("1.2") < v("1.2.0"));
    EXPECT_TRUE(v("1.2") <= v("1.2.0"));
    EXPECT_TRUE(v("1.2") >= v("1.2.0"));
    // Equal values must have equal hashes, or a QSet could hold the same version twice. The hash
    // therefore has to disregard trailing zero parts just as equality does.
    EXPECT_EQ(qHash(v("1.2")), qHash(v("1.2.0")));
    EXPECT_EQ(qHash(v("1")), qHash(v("1.0.0.0")));
    EXPECT_EQ(QSet<ReleaseVersion>({v("1.2"), v("1.2.0"), v("v1.2.0.0")}).size(), 1);
    // 0 and 0.0 fall together and 1 stays apart, which leaves two elements.
    EXPECT_EQ(QSet<ReleaseVersion>({v("0"), v("0.0"), v("1")}).size(), 2);
}
