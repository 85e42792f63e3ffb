#include <ModuleTools/Views/ToolCardTitle.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ModuleTools {

namespace {

QLabel* whiteLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, HubDesign::HubColor::Notch::textPrimary());
    label->setPalette(palette);
    return label;
}

} // namespace

ToolCardTitle::ToolCardTitle(const QString& title, const QString& systemImage, QWidget* parent)
    : QWidget(parent)
    , m_symbol(whiteLabel(HubDesign::SystemSymbol::text(systemImage),
                          HubDesign::SystemSymbol::font(HubDesign::HubFont::cardTitle().pixelSize()), this))
    , m_title(whiteLabel(title, HubDesign::HubFont::cardTitle(), this))
{
    m_symbol->setObjectName(systemImage);
    HubDesign::hideFromAccessibility(m_symbol);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s6));
    row->addWidget(m_symbol);
    row->addWidget(m_title);
    row->addStretch(1);
}

ToolProgressBar::ToolProgressBar(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(static_cast<int>(HubDesign::HubSize::playbackProgressHeight));
}

void ToolProgressBar::setFraction(double fraction)
{
    const double clamped = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    if (clamped == m_fraction)
        return;
    m_fraction = clamped;
    update();
}

void ToolProgressBar::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize ToolProgressBar::sizeHint() const { return {100, height()}; }

void ToolProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const double radius = box.height() / 2;
    QPainterPath track;
    track.addRoundedRect(box, radius, radius);
    painter.fillPath(track, HubDesign::HubColor::Notch::surfaceElevated());
    if (m_fraction <= 0)
        return;
    QPainterPath fill;
    fill.addRoundedRect(QRectF(box.left(), box.top(), box.width() * m_fraction, box.height()), radius, radius);
    painter.fillPath(fill, m_color);
}

} // namespace ModuleTools
