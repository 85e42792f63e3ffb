/*
 * Places a list row's content side by side in a horizontal box layout and paints a rounded surface
 * behind it. The add methods pass straight to that layout, so items appear in the order of the
 * calls.
 */
#include <HubDesign/Components/NotchRow.h>

#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubRadius.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace HubDesign {

NotchRow::NotchRow(QWidget* parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    m_layout->setSpacing(static_cast<int>(HubSpacing::s10));
    m_layout->setContentsMargins(static_cast<int>(HubSpacing::s14), static_cast<int>(HubSpacing::s10),
                                 static_cast<int>(HubSpacing::s14), static_cast<int>(HubSpacing::s10));
    // Without expanding content the items keep their widths and sit at the leading edge.
    m_layout->setAlignment(Qt::AlignLeading);
    // The row takes the page's full width but grows no taller than its size hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
}

void NotchRow::addWidget(QWidget* widget) { m_layout->addWidget(widget, 0, Qt::AlignVCenter); }

void NotchRow::addLayout(QLayout* layout) { m_layout->addLayout(layout); }

// With a single stretch, all spare width collects at this point; several stretches share it
// equally.
void NotchRow::addStretch() { m_layout->addStretch(1); }

void NotchRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), HubRadius::row, HubRadius::row);
    painter.fillPath(path, HubColor::Notch::surface());
}

} // namespace HubDesign
