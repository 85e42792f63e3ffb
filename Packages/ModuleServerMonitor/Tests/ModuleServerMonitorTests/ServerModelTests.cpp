#include "ServerFixtures.h"

#include <ModuleServerMonitor/Models/Server.h>

#include <gtest/gtest.h>

#include <optional>

using namespace ModuleServerMonitor;

TEST(Server, displayNameIsTheTrimmedNameOrTheHostAsStored)
{
    struct Row {
        const char* name;
        const char* host;
        const char* expected;
    };
    const Row rows[] = {
        {"  Web \n", "web.example", "Web"},
        {" \t\n ", "  db.example ", "  db.example "},
        {"", "10.0.0.2", "10.0.0.2"},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Server server;
        server.name = QString::fromUtf8(row.name);
        server.host = QString::fromUtf8(row.host);
        EXPECT_EQ(server.displayName(), QString::fromUtf8(row.expected));
    }
}

TEST(HTTPCheck, resolvesOnlyHttpAndHttpsURLsWithAHost)
{
    struct Row {
        const char* url;
        std::optional<const char*> expected;
    };
    const Row rows[] = {
        {"example.com/health", "https://example.com/health"},
        {"  http://example.com:8080/ok \n", "http://example.com:8080/ok"},
        {"HTTPS://Example.com/Up", "https://example.com/Up"},
        {"HtTp://example.com", "http://example.com"},
        {"ftp://example.com/file", std::nullopt},
        {"https://", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
        // "://" in the query only: no prefix is added, and the text has no scheme of its own.
        {"example.com/?next=https://other.example", std::nullopt},
        {"https://example.com/?next=http://other.example", "https://example.com/?next=http://other.example"},
        {"mailto:someone@example.com", "https://mailto:someone@example.com"},
        {"https://user:pass@example.com/", "https://user:pass@example.com/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        const HTTPCheck check{QUuid::createUuid(), QString::fromUtf8(row.url), 200};
        const auto resolved = check.resolvedURL();
        if (!row.expected) {
            EXPECT_FALSE(resolved.has_value()) << resolved->toString().toStdString();
            continue;
        }
        ASSERT_TRUE(resolved.has_value());
        EXPECT_EQ(resolved->toString(), QString::fromUtf8(*row.expected));
    }
}

TEST(MonitoredDomain, normalizesToTheBareLowerCaseHost)
{
    struct Row {
        const char* name;
        const char* expected;
    };
    const Row rows[] = {
        {"HTTPS://Shop.Example.COM/cart?x=1", "shop.example.com"},
        {"  Example.ORG  ", "example.org"},
        {"example.net/path/more", "example.net"},
        {"ftp://a.example://b", "a.example:"},
        {"https://", ""},
        {"/leading", ""},
        {"\t\n", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const MonitoredDomain domain{QUuid::createUuid(), QString::fromUtf8(row.name), std::nullopt};
        EXPECT_EQ(domain.normalizedName(), QString::fromUtf8(row.expected));
    }
}

TEST(Server, equalOnlyWhenEveryFieldAndNestedListMatchesInOrder)
{
    const Server server = ServerFixtures::fullServer();
    EXPECT_EQ(server, ServerFixtures::fullServer());

    Server reordered = server;
    std::swap(reordered.domains[0], reordered.domains[1]);
    EXPECT_NE(reordered, server);

    Server otherExpiry = server;
    otherExpiry.domains[0].manualExpiry = otherExpiry.domains[0].manualExpiry->addMSecs(1);
    EXPECT_NE(otherExpiry, server);

    Server noExpiry = server;
    noExpiry.domains[0].manualExpiry.reset();
    EXPECT_NE(noExpiry, server);

    Server otherStatus = server;
    otherStatus.httpChecks[0].expectedStatus = 200;
    EXPECT_NE(otherStatus, server);

    EXPECT_EQ(Server{}.port, 22);
    EXPECT_EQ(HTTPCheck{}.expectedStatus, 200);
}
