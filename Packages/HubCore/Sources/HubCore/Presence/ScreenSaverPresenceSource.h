#pragma once

#include <HubCore/Presence/PresenceSource.h>

#include <QDBusConnection>
#include <QObject>

namespace HubCore {

// The freedesktop screen saver on the session bus: while it is active the displays count as asleep.
class ScreenSaverPresenceSource final : public QObject, public PresenceSource {
    Q_OBJECT
public:
    explicit ScreenSaverPresenceSource(QDBusConnection bus, QObject* parent = nullptr);
    void start(Report report) override;

private Q_SLOTS:
    void onActiveChanged(bool active);

private:
    QDBusConnection m_bus;
    Report m_report;
};

} // namespace HubCore
