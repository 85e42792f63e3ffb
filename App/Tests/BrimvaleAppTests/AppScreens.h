/*
 * Builds the application's real screens over fake services, so that tests can look at them in a
 * settled state. `AppScreens` comes first: it stores sample data, makes the registry with the
 * modules switched on and owns what the other two borrow. `IslandScreen` and `WelcomeScreen` each
 * take a reference to it, so it must outlive them. All three end their setup with `settle`, which
 * drives the manual scheduler, posted events and animations by hand instead of waiting for real
 * time.
 */
#pragma once

#include "FakePermissionEnvironment.h"

#include <App/LoginItem/XdgAutostartLoginItem.h>
#include <App/ModuleList.h>
#include <App/Onboarding/OnboardingModel.h>
#include <App/Onboarding/OnboardingView.h>
#include <App/Settings/SettingsRouter.h>
#include <App/Settings/SettingsView.h>

#include <ModuleServerMonitor/Models/ServerJson.h>
#include <ModuleServerMonitor/Storage/ServerStore.h>
#include <ModuleWindowLayouts/Models/LayoutJson.h>
#include <ModuleWindowLayouts/Storage/LayoutStore.h>

#include <NotchKit/State/NotchViewModel.h>
#include <NotchKit/Views/NotchRootView.h>
#include <NotchKit/Window/FullscreenMonitor.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubSize.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeFullscreenSource.h>
#include <TestSupport/FakeSystemStatusReader.h>
#include <TestSupport/TestServices.h>

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTimeZone>

#include <memory>

namespace Brimvale::Testing {

// Runs what is due and brings running animations to their end, a few rounds deep.
inline void settle(TestSupport::ManualScheduler& scheduler, QObject* root = nullptr)
{
    // One round can queue work for the next: a finished animation may post an event, whose handler
    // may schedule a task. Work nested deeper than four rounds is still pending on return.
    for (int round = 0; round < 4; ++round) {
        settlePermissions();
        scheduler.runDue();
        QCoreApplication::sendPostedEvents();
        if (root) {
            // Without a root no animation is touched; with one, only animations parented somewhere
            // below it are found.
            for (auto* animation : root->findChildren<QAbstractAnimation*>()) {
                // Qt reports -1 for an undefined duration, and such an animation has no end to
                // jump to. For the others, reaching the total duration ends them the normal way,
                // with their finished signals.
                if (animation->state() == QAbstractAnimation::Running && animation->duration() >= 0)
                    animation->setCurrentTime(animation->totalDuration());
            }
        }
        // Deferred deletions have to be asked for by type, since the plain call above does not
        // handle them when no event loop is running. Coming after the loop, this also keeps the
        // listed animations alive while it runs, even those that call `deleteLater` when they
        // stop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The application's real modules, every one on, over the tests' services, with two servers and a
// saved window layout stored so their pages and rows show what a user's do.
struct AppScreens {
    TestSupport::TestServices test;
    FakePermissionEnvironment permissions;
    QStringList ids;

    AppScreens()
    {
        // Has to precede `makeRegistry`, so that the modules are created with the fake permissions
        // already in place.
        test.permissions = permissions.environment();
        ModuleServerMonitor::Server web;
        web.id = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
        web.name = QStringLiteral("web-1");
        web.host = QStringLiteral("127.0.0.1");
        web.user = QStringLiteral("deploy");
        // Copied from `web`, so host and user are the same and only the id and name tell the two
        // servers apart.
        ModuleServerMonitor::Server db = web;
        db.id = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-000000000002}"));
        db.name = QStringLiteral("db-1");
        // Both stores are filled before the registry exists, so a module that loads its data on
        // creation finds it.
        test.defaults.setData(ModuleServerMonitor::ServerStore::serversKey(),
                              ModuleServerMonitor::ServerJson::encode({web, db}));
        ModuleWindowLayouts::SavedLayout layout;
        layout.id = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-000000000003}"));
        layout.name = QStringLiteral("Work");
        layout.windows = {
            {QStringLiteral("org.example.editor"), QStringLiteral("Editor"), QStringLiteral("notes"), 0, 0, 800, 600}};
        // A fixed instant instead of the current time keeps the stored layout identical from run
        // to run.
        layout.savedAt = QDateTime::fromSecsSinceEpoch(1767225600, QTimeZone::utc());
        if (const auto encoded = ModuleWindowLayouts::LayoutJson::encode({layout}))
            test.defaults.setData(ModuleWindowLayouts::LayoutStore::layoutsKey(), *encoded);
        // The ids are known only once the modules exist, so the factory collects them and writes
        // each switch before it returns the modules to the registry. The loop after this call
        // relies on `ids` being filled by then.
        test.makeRegistry([this](const NotchKit::AppServices& services) {
            auto modules = makeAllModules(services);
            for (const auto& module : modules) {
                ids.append(module->id());
                test.defaults.setBool(HubCore::ModuleRegistry::defaultsKey(module->id()), true);
            }
            return modules;
        });
        // The switches are read when the registry is made; these take effect on a fresh read.
        for (const QString& id : ids)
            test.registry->setEnabled(true, id);
        settle(test.scheduler);
    }
};

// The island of a pill screen over `screens`, shown.
struct IslandScreen {
    // The initialisers follow the order of the members: the model takes a reference to
    // `fullscreen`, so that one is built first. The root view comes last and is destroyed first,
    // while the model it shows still exists.
    explicit IslandScreen(AppScreens& screens)
        : m_screens(screens)
        , fullscreen(
              [] {
                  // Called on the spot, so the source already has its display when ownership
                  // passes to the monitor. It uses the same rectangle as the geometry given to the
                  // model.
                  auto source = std::make_unique<TestSupport::FakeFullscreenSource>();
                  source->displays = {{1, screen(), std::nullopt}};
                  return source;
              }(),
              screens.test.scheduler)
        , model(NotchKit::NotchGeometry(screen(), QSizeF(HubDesign::HubIsland::virtualNotchWidth, 24), false), 1,
                *screens.test.registry, screens.test.activityCenter, screens.test.islandSettings, fullscreen,
                {&screens.test.scheduler, [] { return false; },
                 [] { return std::make_unique<TestSupport::FakeSystemStatusReader>(); }})
    {
        model.startObserving();
        root = std::make_unique<NotchKit::NotchRootView>(model, screens.test.scheduler);
        root->show();
        settle(screens.test.scheduler, root.get());
    }

    // Static, because the initialiser list above calls it before the object is complete.
    static QRectF screen() { return {0, 0, 1512, 982}; }

    // Settles before it returns, so the caller sees the island after the transition and not
    // partway through it.
    void open(const QString& id)
    {
        model.send(NotchKit::NotchStateMachine::Event::openRequested(id));
        settle(m_screens.test.scheduler, root.get());
    }
    void dismiss()
    {
        model.send(NotchKit::NotchStateMachine::Event::dismissRequested());
        settle(m_screens.test.scheduler, root.get());
    }

    AppScreens& m_screens;
    NotchKit::FullscreenMonitor fullscreen;
    NotchKit::NotchViewModel model;
    std::unique_ptr<NotchKit::NotchRootView> root;
};

// The first-run window over `screens`, at its own size, shown.
struct WelcomeScreen {
    // The two empty callbacks make whatever the model reports through them do nothing here.
    explicit WelcomeScreen(AppScreens& screens)
        : loginItem(home.filePath(QStringLiteral("autostart/brimvale.desktop")), QStringLiteral("/usr/bin/brimvale"))
        , model(
              *screens.test.registry, OnboardingModel::Greeting::windowOnly, poster,
              OnboardingModel::Environment{&screens.test.scheduler, screens.test.permissions}, [] {}, [] {})
        , view(model, screens.test.services(), loginItem)
    {
        view.resize(HubDesign::HubSize::onboardingWindow.toSize());
        view.show();
        settle(screens.test.scheduler, &view);
    }

    // Declared first because the login item's path is taken from it. It is therefore destroyed
    // last, and its folder stays on disk as long as the members below exist.
    QTemporaryDir home;
    XdgAutostartLoginItem loginItem;
    TestSupport::FakeActivityPoster poster;
    OnboardingModel model;
    OnboardingView view;
};

} // namespace Brimvale::Testing
