/*
 * Lists Qt's screens and turns their change signals into one delayed callback. Every signal only
 * starts a zero-interval timer, and its timeout calls the stored handler. All signal connections
 * hang on one context object, so replacing or dropping that object ends the watch.
 */
#include <NotchKit/Window/QtScreenListing.h>

#include <NotchKit/Geometry/QtScreenDescription.h>
#include <NotchKit/Window/DisplayIdentity.h>

#include <QGuiApplication>
#include <QScreen>

namespace NotchKit {

QtScreenListing::QtScreenListing()
{
    // Starting a single-shot timer that is already running restarts it, so five signals in one
    // turn still end in one report.
    m_report.setSingleShot(true);
    m_report.setInterval(0);
    QObject::connect(&m_report, &QTimer::timeout, &m_report, [this] {
        if (m_onChange)
            m_onChange();
    });
}

QtScreenListing::~QtScreenListing() { stopWatching(); }

std::vector<ListedScreen> QtScreenListing::screens()
{
    std::vector<ListedScreen> result;
    QScreen* primary = QGuiApplication::primaryScreen();
    const auto add = [&result](QScreen* screen) {
        result.push_back(ListedScreen{displayID(screen), std::make_shared<QtScreenDescription>(screen)});
    };
    if (primary)
        add(primary);
    // The primary screen was added above and is skipped here, or it would be listed twice.
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            add(screen);
    }
    return result;
}

void QtScreenListing::startWatching(std::function<void()> onChange)
{
    // Ends an earlier watch first, so a second call replaces the handler and leaves no doubled
    // connections.
    stopWatching();
    m_onChange = std::move(onChange);
    m_watch = std::make_unique<QObject>();
    QObject* context = m_watch.get();
    const auto changed = [this] { m_report.start(); };
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, context, [this, changed](QScreen* screen) {
        // A screen added later needs its own geometry connections, as the loop below covers only
        // those present now.
        watchScreen(screen);
        changed();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, context, changed);
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, context, changed);
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
}

void QtScreenListing::stopWatching()
{
    m_watch.reset();
    // Drops a report that is still pending, so no change from before the stop reaches a later
    // handler.
    m_report.stop();
    m_onChange = nullptr;
}

void QtScreenListing::watchScreen(QScreen* screen)
{
    const auto changed = [this] { m_report.start(); };
    // The visible area moves the top band, and with it a housing's island.
    QObject::connect(screen, &QScreen::geometryChanged, m_watch.get(), changed);
    QObject::connect(screen, &QScreen::availableGeometryChanged, m_watch.get(), changed);
}

} // namespace NotchKit
