#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace HubDesign {
class OneLineText;
class PeekLayout;
} // namespace HubDesign

namespace NotchKit {

// The body of the camera and microphone peeks: symbol and device left of the camera, what is
// happening right of it.
class DeviceUsagePeekView : public QWidget {
    Q_OBJECT
public:
    enum class Device { camera, microphone };

    DeviceUsagePeekView(Device device, bool isOn, QStringList apps, QWidget* parent = nullptr);

    // "Camera" or "Microphone".
    static QString titleText(Device device);
    // "Off"; "In use" when on with no name; the one name; or the first name and others.
    static QString detailText(bool isOn, const QStringList& apps);
    static QString symbolName(Device device, bool isOn);

    Device device() const { return m_device; }
    bool isOn() const { return m_isOn; }
    const QStringList& apps() const { return m_apps; }
    // The privacy colour while on; the secondary grey of the island's contrast while off.
    QColor symbolColor() const;

    HubDesign::PeekLayout* layoutView() const { return m_layout; }
    QWidget* symbolView() const { return m_symbol; }
    HubDesign::OneLineText* titleLabel() const { return m_title; }
    HubDesign::OneLineText* detailLabel() const { return m_detail; }

private:
    Device m_device;
    bool m_isOn;
    QStringList m_apps;
    HubDesign::PeekLayout* m_layout;
    QWidget* m_symbol;
    HubDesign::OneLineText* m_title;
    HubDesign::OneLineText* m_detail;
};

} // namespace NotchKit
