#pragma once

#include <HubCore/Platform/DBus/DesktopPortal.h>

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>

#include <optional>

namespace HubDesign {
class IslandEnvironment;
}

namespace NotchKit {

// The desktop's reduce-motion and contrast settings, read from the settings portal. Without a
// portal, or where it does not know a setting, motion is not reduced and contrast not increased.
class DesktopAppearance final : public QObject {
    Q_OBJECT
public:
    explicit DesktopAppearance(const QDBusConnection& bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // Reads the settings and follows their changes; does nothing the second time.
    void start();

    bool reducesMotion() const;
    bool increasedContrast() const;
    // Gives `environment` the desktop's reduce-motion and contrast settings, now and whenever
    // they change, for windows outside the island (settings, first run) and their views.
    void bind(HubDesign::IslandEnvironment& environment);
    // True until every first read has been answered.
    bool isReading() const { return m_pendingReads > 0; }

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    // One portal setting: its value once read, and whether a change already overtook the read.
    struct Setting {
        const char* group;
        const char* key;
        std::optional<bool> value;
        bool changedBeforeRead = false;
    };
    void read(Setting& setting);
    void store(Setting& setting, const QVariant& raw);

    QDBusConnection m_bus;
    bool m_isStarted = false;
    int m_pendingReads = 0;
    // The portal's own keys first; GNOME's, which its portal also serves, where those are unknown.
    Setting m_reducedMotion{HubCore::DesktopPortal::appearanceNamespace.data(), "reduced-motion", {}};
    Setting m_contrast{HubCore::DesktopPortal::appearanceNamespace.data(), "contrast", {}};
    Setting m_animations{"org.gnome.desktop.interface", "enable-animations", {}};
    Setting m_highContrast{"org.gnome.desktop.a11y.interface", "high-contrast", {}};
};

} // namespace NotchKit
