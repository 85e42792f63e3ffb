#pragma once

#include <ModuleDevices/Monitoring/DeviceCompactItem.h>

#include <QWidget>

#include <optional>

class QLabel;

namespace ModuleDevices {

class DeviceMonitor;
class DeviceSymbol;

// The devices item of the strip: the chosen device's symbol and, when known, its level, in the
// warning colours when low; nothing at all while no device is chosen.
class DevicesCompactView final : public QWidget {
    Q_OBJECT
public:
    explicit DevicesCompactView(DeviceMonitor& monitor, QWidget* parent = nullptr);

    // The item drawn now.
    const std::optional<DeviceCompactItem>& item() const { return m_item; }
    DeviceSymbol* symbol() const { return m_symbol; }
    QLabel* percentLabel() const { return m_percent; }

    QString accessibilityLabel() const;
    QString accessibilityValue() const;

private:
    void sync();

    DeviceMonitor& m_monitor;
    std::optional<DeviceCompactItem> m_item;
    DeviceSymbol* m_symbol;
    QLabel* m_percent;
};

} // namespace ModuleDevices
