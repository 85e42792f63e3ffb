/*
 * Builds an island controller from a test's services and fakes, starts it and hands it to the
 * caller. The test then drives it through the scheduler, pointer and other services it already
 * holds.
 */
#pragma once

#include <NotchKit/Window/NotchWindowController.h>
#include <TestSupport/FakeFullscreenSource.h>
#include <TestSupport/FakeScreenListing.h>
#include <TestSupport/TestServices.h>

#include <memory>

namespace TestSupport {

// A real island, started, on one fake 1440 × 900 screen, run by the test's scheduler, pointer and
// presence, over the modules of the test's registry.
inline std::unique_ptr<NotchKit::NotchWindowController> islandOnOneScreen(TestServices& test,
                                                                          NotchKit::DisplayID screen)
{
    NotchKit::NotchWindowController::Environment environment;
    // The environment takes the addresses of members of `test`, here and for the pointer and view
    // model, so `test` must outlive the returned controller.
    environment.scheduler = &test.scheduler;
    environment.makeSystemEvents = NotchKit::NotchWindowController::Environment::systemEvents(
        test.presence, test.scheduler, test.http);
    auto listing = std::make_unique<FakeScreenListing>();
    // The screen is plugged in before the listing is moved into the environment, because `listing`
    // is null afterwards. It is also there before start() runs.
    listing->plug(screen, QRectF(0, 0, 1440, 900));
    environment.screens = std::move(listing);
    environment.pointer = &test.pointer;
    environment.fullscreenSource = std::make_unique<FakeFullscreenSource>();
    environment.viewModel = NotchKit::NotchViewModel::Environment{&test.scheduler, [] { return false; }, {}};
    auto controller = std::make_unique<NotchKit::NotchWindowController>(*test.registry, test.activityCenter,
                                                                        test.islandSettings, std::move(environment));
    // Started here, so callers must not start it again themselves.
    controller->start();
    return controller;
}

} // namespace TestSupport
