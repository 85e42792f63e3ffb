#pragma once

#include <ModuleTools/Power/LogindSleepBlocker.h>

#include <TestSupport/PrivateBus.h>

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <vector>

namespace ModuleToolsTests {

// A private system bus with dbusmock's logind, whose Inhibit hands out a real pipe end and
// drops the inhibitor once every copy of it is closed; and a private session bus for the
// desktop's portal and screen saver, each started only when a test asks for it.
class PowerBuses {
public:
    static inline const QString login1 = QStringLiteral("org.freedesktop.login1");
    static inline const QString portal = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString screenSaver = QStringLiteral("org.freedesktop.ScreenSaver");

    struct Inhibitor {
        QString what, who, why, mode;
    };

    TestSupport::PrivateBus system;
    TestSupport::PrivateBus session;

    bool isValid() const { return system.isValid() && session.isValid(); }

    // Logind whose Inhibit also records how many inhibitors were held when it was called.
    bool startLogind();
    // Replaces logind's Inhibit by `code` (dbusmock method code) answering `outSignature`.
    bool replaceInhibit(const QString& outSignature, const QString& code);
    std::vector<Inhibitor> inhibitors();
    // Waits (a few seconds at most) until logind holds `count` inhibitors; answers whether it did.
    bool waitForInhibitors(std::size_t count);
    // For each Inhibit call, the number of inhibitors held at that moment.
    std::vector<std::uint32_t> heldAtInhibit();

    // A portal whose Inhibit grants (recording its flags) or refuses, after `delaySeconds`
    // (the mock answers nothing else meanwhile).
    bool startPortal(bool grants = true, double delaySeconds = 0);
    std::vector<std::uint32_t> portalFlags();
    // The request objects the portal handed out that were closed since.
    int closedPortalRequests();

    bool startScreenSaver(double delaySeconds = 0);
    // The cookies handed out and not yet given back.
    std::vector<std::uint32_t> screenSaverHeld();
    bool waitForScreenSaverHeld(std::size_t count);

    ModuleTools::LogindSleepBlocker::Environment
    environment(std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));
};

} // namespace ModuleToolsTests
