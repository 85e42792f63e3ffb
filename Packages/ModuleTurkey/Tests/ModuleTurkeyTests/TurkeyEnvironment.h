#pragma once

#include <ModuleTurkey/TurkeyModule.h>

#include <TestSupport/FakeTimeNotices.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>

#include <QUrl>

#include <memory>

namespace ModuleTurkeyTests {

// The module over a test's services, reading the bulletin from `origin` and hearing `notices`,
// which the module then owns.
inline ModuleTurkey::TurkeyModule::Environment turkeyEnvironment(const NotchKit::AppServices& services,
                                                                 const QUrl& origin,
                                                                 std::unique_ptr<HubCore::TimeNotices> notices)
{
    ModuleTurkey::TurkeyModule::Environment made;
    made.defaults = services.defaults;
    made.poster = services.activityCenter;
    made.scheduler = services.scheduler;
    made.http = services.http;
    made.fetcher = ModuleTurkey::BulletinFetcher::Options{origin, {}};
    made.notices = std::move(notices);
    return made;
}

} // namespace ModuleTurkeyTests
