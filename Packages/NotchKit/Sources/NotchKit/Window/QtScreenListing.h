#pragma once

#include <NotchKit/Window/ScreenListing.h>

#include <QObject>
#include <QTimer>

#include <memory>

class QScreen;

namespace NotchKit {

// Qt's screens, the primary one first. A change comes as a burst of signals (a screen added, the
// primary one moved, geometries changed), so they are gathered into one report a turn later.
class QtScreenListing final : public ScreenListing {
public:
    QtScreenListing();
    ~QtScreenListing() override;

    std::vector<ListedScreen> screens() override;
    void startWatching(std::function<void()> onChange) override;
    void stopWatching() override;

private:
    void watchScreen(QScreen* screen);

    std::function<void()> m_onChange;
    // Context of every connection while watching.
    std::unique_ptr<QObject> m_watch;
    QTimer m_report;
};

} // namespace NotchKit
