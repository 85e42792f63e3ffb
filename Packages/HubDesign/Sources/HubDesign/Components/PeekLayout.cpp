/*
 * Places two sides with equal stretch around a spacer of fixed width. Size readings from the sides
 * feed setSideWidths(), which announces the wider one when it changes, and environment changes run
 * applyCameraGap() again to resize the spacer.
 */
#include <HubDesign/Components/PeekLayout.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/SideRow.h>

#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace HubDesign {

namespace {

constexpr int itemSpacing = static_cast<int>(HubSpacing::s8);

} // namespace

PeekLayout::PeekLayout(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    const int padding = static_cast<int>(horizontalPadding);
    row->setContentsMargins(padding, 0, padding, 0);
    row->setSpacing(0);
    // Hands back the side and its item row through the last two arguments; readSize() and
    // addLeading() depend on them, so this has to come first.
    row->addWidget(SideRow::makeFramedSide(this, Qt::AlignLeading, itemSpacing, QSizePolicy::Expanding, m_leadingSide,
                                           m_leadingItems),
                   1);
    m_spacer = new QWidget(this);
    row->addWidget(m_spacer, 0);
    row->addWidget(SideRow::makeFramedSide(this, Qt::AlignTrailing, itemSpacing, QSizePolicy::Expanding, m_trailingSide,
                                           m_trailingItems),
                   1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // A reading replaces one side's width and passes on the other's last value unchanged.
    readSize(m_leadingSide, [this](QSizeF size) { setSideWidths(size.width(), m_trailingWidth); });
    readSize(m_trailingSide, [this](QSizeF size) { setSideWidths(m_leadingWidth, size.width()); });
    applyCameraGap();
    IslandEnvironment::follow(this, [this] { applyCameraGap(); });
}

// Delegating first builds both item rows, so the items have a layout to go into. They keep the
// order of their lists.
PeekLayout::PeekLayout(const QList<QWidget*>& leading, const QList<QWidget*>& trailing, QWidget* parent)
    : PeekLayout(parent)
{
    for (QWidget* item : leading)
        addLeading(item);
    for (QWidget* item : trailing)
        addTrailing(item);
}

void PeekLayout::addLeading(QWidget* item) { m_leadingItems->addWidget(item, 0, Qt::AlignVCenter); }

void PeekLayout::addTrailing(QWidget* item) { m_trailingItems->addWidget(item, 0, Qt::AlignVCenter); }

double PeekLayout::sideWidth() const
{
    return PeekSideWidthKey::reduce(PeekSideWidthKey::reduce(PeekSideWidthKey::defaultValue, m_leadingWidth),
                                    m_trailingWidth);
}

double PeekLayout::cameraSpacerWidth() const { return m_spacer->minimumWidth(); }

double PeekLayout::spacerWidth(double cameraGap)
{
    return cameraGap > 0 ? cameraGap + 2 * cameraSpacing : pillSpacerWidth;
}

void PeekLayout::setSideWidths(double leading, double trailing)
{
    const double before = sideWidth();
    m_leadingWidth = leading;
    m_trailingWidth = trailing;
    // Listeners hear only of a new maximum: with sides of 80 and 120, the first growing to 100
    // emits nothing.
    if (sideWidth() != before)
        Q_EMIT sideWidthChanged(sideWidth());
}

void PeekLayout::applyCameraGap()
{
    // Rounded up so a fractional gap is never short: 200.4 becomes 201.
    m_spacer->setFixedWidth(static_cast<int>(std::ceil(spacerWidth(IslandEnvironment::cameraGap(this)))));
}

} // namespace HubDesign
