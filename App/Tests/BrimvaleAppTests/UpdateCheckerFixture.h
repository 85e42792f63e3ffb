/*
 * Runs an update checker against a local HTTP server, with virtual time for its timers and fakes
 * that record what it does. A test first writes the stored values it needs, then creates the
 * checker with make() or makeEnabled(), and queues a reply before the step that triggers a
 * request. Two clocks are at work: timers move only when the scheduler is advanced, while replies
 * arrive through the real event loop, and advance() joins the two.
 */
#pragma once

#include <App/Updates/UpdateChecker.h>

#include <HubCore/Platform/HttpSession.h>
#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Updates/GitHubReleaseFetcher.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeSleepWakeSource.h>
#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/ManualScheduler.h>

#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Brimvale::Testing {

using Kind = UpdateChecker::Status::Kind;

// In seconds, like the arguments of advance(), and taken from the checker so the expected waits
// follow its interval.
constexpr double day = UpdateChecker::checkInterval;
constexpr double hour = 3600;

// The tag goes into the JSON unescaped and twice, as the name and as the end of the page address,
// so it must not contain quotes or backslashes.
inline QByteArray releaseList(const QByteArray& tag)
{
    return R"([{"tag_name": ")" + tag + R"(", "html_url": "https://github.com/acme/brimvale/releases/tag/)" + tag
           + R"("}])";
}

inline QUrl releasePage(const QString& tag)
{
    return QUrl(QStringLiteral("https://github.com/acme/brimvale/releases/tag/") + tag);
}

// The checker as the application makes it, with the real fetcher talking to a canned release
// feed on 127.0.0.1; its timers run on virtual time.
struct CheckerFixture {
    TestSupport::LoopbackHttpServer feed;
    TestSupport::ManualScheduler scheduler;
    HubCore::HttpSession http{scheduler};
    HubCore::InMemoryDefaults defaults;
    TestSupport::FakeActivityPoster poster;
    TestSupport::FakeSleepWakeSource sleepWake;
    bool away = false;
    std::vector<QUrl> opened;
    // Declared last and therefore destroyed first, while the session, scheduler and fakes it was
    // given still exist.
    std::unique_ptr<UpdateChecker> checker;

    CheckerFixture()
    {
        // A fixed UTC start keeps stored dates and computed waits the same on every run and in
        // every time zone.
        scheduler.manualClock().setWallStart(QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc()));
    }

    QDateTime wallNow() const { return scheduler.clock().wallNow(); }

    UpdateChecker& make(const QString& version = QStringLiteral("1.2.0"), bool hasRepository = true)
    {
        auto repository = hasRepository ? HubCore::ReleaseRepository::parse(QStringLiteral("acme/brimvale"))
                                        : std::nullopt;
        // Stays null without a repository, so the checker then gets neither a repository nor a
        // fetcher.
        std::unique_ptr<HubCore::ReleaseFetching> fetcher;
        if (repository)
            fetcher = std::make_unique<HubCore::GitHubReleaseFetcher>(
                *repository, http, HubCore::ReleaseHosts{QStringLiteral("github.com"), feed.url()});
        // Both callbacks capture this fixture: a later change to away is seen at the next call,
        // and opened addresses collect in opened.
        checker = std::make_unique<UpdateChecker>(
            repository, std::move(fetcher), HubCore::ReleaseVersion::parse(version), defaults, poster, scheduler,
            &sleepWake,
            UpdateChecker::Environment{.isAway = [this] { return away; },
                                       .openURL = [this](const QUrl& url) { opened.push_back(url); }});
        return *checker;
    }
    UpdateChecker& makeEnabled()
    {
        defaults.setBool(QString(UpdateChecker::enabledKey), true);
        return make();
    }

    void serve(const QByteArray& tag) { feed.enqueue(TestSupport::HttpReply::make(200, releaseList(tag))); }

    // Virtual time runs on; a check that starts meanwhile is awaited on the real loop.
    void advance(double seconds)
    {
        scheduler.advance(seconds);
        finishCheck();
    }
    void finishCheck()
    {
        // The assertion leaves only this function, so after a timeout the calling test goes on and
        // its own expectations report the state.
        if (checker && checker->status().kind == Kind::checking) {
            ASSERT_TRUE(TestSupport::waitUntil([this] { return checker->status().kind != Kind::checking; }));
        }
    }
    std::optional<double> next() const { return checker->secondsUntilScheduledCheck(); }
};

} // namespace Brimvale::Testing
