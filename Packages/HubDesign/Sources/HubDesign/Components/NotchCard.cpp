/*
 * Stacks a module page's content in a vertical box layout and fills a rounded rectangle behind it
 * with the island's surface colour.
 */
#include <HubDesign/Components/NotchCard.h>

#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubRadius.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace HubDesign {

NotchCard::NotchCard(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setSpacing(static_cast<int>(HubSpacing::s10));
    m_layout->setContentsMargins(static_cast<int>(HubSpacing::s16), static_cast<int>(HubSpacing::s14),
                                 static_cast<int>(HubSpacing::s16), static_cast<int>(HubSpacing::s14));
    // The Maximum policy makes the size hint the upper limit of the height, so spare height on a
    // page does not stretch the card.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
}

void NotchCard::addWidget(QWidget* widget)
{
    const bool fills = widget->sizePolicy().expandingDirections() & Qt::Horizontal;
    // With no alignment the box layout gives the widget the whole width, while an alignment flag
    // holds it to its size hint.
    m_layout->addWidget(widget, 0, fills ? Qt::Alignment() : Qt::AlignLeading);
}

void NotchCard::addLayout(QLayout* layout) { m_layout->addLayout(layout); }

void NotchCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), HubRadius::card, HubRadius::card);
    painter.fillPath(path, HubColor::Notch::surface());
}

} // namespace HubDesign
