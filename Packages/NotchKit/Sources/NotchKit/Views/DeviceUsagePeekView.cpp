/*
 * Builds a peek from a device, its on or off state and the names of the apps using it. Title and
 * detail are worked out once in the constructor, whereas the symbol asks its owner for name and
 * colour at each paint. That lets a change in the island's environment recolour the symbol by a
 * repaint alone.
 */
#include <NotchKit/Views/DeviceUsagePeekView.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace NotchKit {

namespace {

constexpr double symbolPixelSize = 14;

// Drawn still: the symbol never animates. The icon font has a single weight.
class SymbolView final : public QWidget {
public:
    // The owner is kept as a plain pointer and read during painting, so it must outlive this view.
    SymbolView(const DeviceUsagePeekView* owner, QWidget* parent) : QWidget(parent), m_owner(owner)
    {
        const int side = static_cast<int>(std::ceil(symbolPixelSize));
        // Whole pixels are needed for the widget's size; a fractional symbol size would round up
        // so the symbol is not cut.
        setFixedSize(side, side);
        HubDesign::IslandEnvironment::follow(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        HubDesign::SystemSymbol::paint(painter, QRectF(rect()),
                                       DeviceUsagePeekView::symbolName(m_owner->device(), m_owner->isOn()),
                                       symbolPixelSize, m_owner->symbolColor());
    }

private:
    const DeviceUsagePeekView* m_owner;
};

} // namespace

DeviceUsagePeekView::DeviceUsagePeekView(Device device, bool isOn, QStringList apps, QWidget* parent)
    : QWidget(parent)
    , m_device(device)
    , m_isOn(isOn)
    , m_apps(std::move(apps))
    , m_layout(new HubDesign::PeekLayout(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_layout);

    m_symbol = new SymbolView(this, this);
    m_title = HubDesign::PeekTextStyles::makeTitle(titleText(m_device));
    m_detail = HubDesign::PeekTextStyles::makeLabel(detailText(m_isOn, m_apps));
    // The order of the calls matters: symbol first, then title, both on the leading side.
    m_layout->addLeading(m_symbol);
    m_layout->addLeading(m_title);
    m_layout->addTrailing(m_detail);
}

QString DeviceUsagePeekView::titleText(Device device)
{
    return device == Device::camera ? QCoreApplication::translate("NotchKit::DeviceUsagePeekView", "Camera")
                                    : QCoreApplication::translate("NotchKit::DeviceUsagePeekView", "Microphone");
}

QString DeviceUsagePeekView::detailText(bool isOn, const QStringList& apps)
{
    // The state is tested before the names, so a list passed along with an off device is ignored.
    // When on, an empty list gives "In use", a single "Recorder" gives "Recorder", and "Recorder"
    // with "Chat" gives "Recorder and others". The empty test also guards the front() calls below
    // it.
    if (!isOn)
        return QCoreApplication::translate("NotchKit::DeviceUsagePeekView", "Off");
    if (apps.isEmpty())
        return QCoreApplication::translate("NotchKit::DeviceUsagePeekView", "In use");
    if (apps.size() == 1)
        return apps.front();
    //: %1 is the first of several applications using the microphone.
    return QCoreApplication::translate("NotchKit::DeviceUsagePeekView", "%1 and others").arg(apps.front());
}

QString DeviceUsagePeekView::symbolName(Device device, bool isOn)
{
    if (device == Device::camera)
        return isOn ? QStringLiteral("video.fill") : QStringLiteral("video.slash.fill");
    return isOn ? QStringLiteral("mic.fill") : QStringLiteral("mic.slash.fill");
}

QColor DeviceUsagePeekView::symbolColor() const
{
    if (m_isOn)
        return m_device == Device::camera ? HubDesign::HubColor::Privacy::camera()
                                          : HubDesign::HubColor::Privacy::microphone();
    // Contrast is looked up at each call and not cached, and it affects just the off colour.
    return HubDesign::HubColor::Notch::textSecondary(HubDesign::IslandEnvironment::increasesContrast(this));
}

} // namespace NotchKit
