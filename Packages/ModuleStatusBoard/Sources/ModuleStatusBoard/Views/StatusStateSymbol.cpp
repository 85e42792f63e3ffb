/*
 * Paints the symbol of one status state at a fixed size. The state is set at construction and has
 * no setter, so the accessible name is set just once. The colour is not stored: a change in the
 * environment only asks for a repaint, and paintEvent() then works out the colour from the current
 * contrast setting.
 */
#include <ModuleStatusBoard/Views/StatusStateSymbol.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QPainter>

#include <cmath>

namespace ModuleStatusBoard {

using HubDesign::HubStatus;

StatusStateSymbol::StatusStateSymbol(StatusUpdate::State state, double pixelSize, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_pixelSize(pixelSize)
{
    setAccessibleName(displayName(state));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    HubDesign::IslandEnvironment::follow(this, [this] { update(); });
}

// The switch has no default, so a compiler can warn when a new state is not handled. The empty
// name after it is reached only by a value outside the enumeration.
QString StatusStateSymbol::symbolName(StatusUpdate::State state)
{
    switch (state) {
    case StatusUpdate::State::running: return QStringLiteral("circle.dotted");
    case StatusUpdate::State::waiting: return QStringLiteral("hand.raised.fill");
    case StatusUpdate::State::done: return QStringLiteral("checkmark.circle.fill");
    case StatusUpdate::State::failed: return QStringLiteral("xmark.octagon.fill");
    case StatusUpdate::State::info: return QStringLiteral("info.circle.fill");
    }
    return {};
}

// The contrast flag matters only for running and info; the other states take their status colour
// whatever its value.
QColor StatusStateSymbol::color(StatusUpdate::State state, bool increasedContrast)
{
    switch (state) {
    case StatusUpdate::State::waiting: return HubDesign::color(HubStatus::warning);
    case StatusUpdate::State::done: return HubDesign::color(HubStatus::ok);
    case StatusUpdate::State::failed: return HubDesign::color(HubStatus::critical);
    case StatusUpdate::State::running:
    case StatusUpdate::State::info: break;
    }
    return HubDesign::HubColor::Notch::textSecondary(increasedContrast);
}

bool StatusStateSymbol::increasedContrast() const { return HubDesign::IslandEnvironment::increasesContrast(this); }

// Rounded up so that a fractional size is not cut off: 13.5 gives a side of 14. With the Fixed
// policy from the constructor, layouts keep the widget at this size.
QSize StatusStateSymbol::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(m_pixelSize));
    return {side, side};
}

void StatusStateSymbol::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    HubDesign::SystemSymbol::paint(painter, QRectF(rect()), symbolName(m_state), m_pixelSize, currentColor());
}

} // namespace ModuleStatusBoard
