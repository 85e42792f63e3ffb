/*
 * Lays the modules' indicators out on both sides of a spacer that keeps the camera's gap free.
 * Data runs in a loop with the model: its module list fills the sides, its geometry sets the
 * spacer, and the measured width of the sides goes back to it.
 */
#include <NotchKit/Views/CompactView.h>

#include <NotchKit/State/NotchViewModel.h>

#include <HubCore/Module/HubModule.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/SideRow.h>
#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QHBoxLayout>

#include <cmath>

namespace NotchKit {

namespace {

constexpr int indicatorSpacing = static_cast<int>(HubDesign::HubSpacing::s8);

using HubDesign::CompactSideWidthKey;

} // namespace

CompactView::CompactView(NotchViewModel& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    auto* row = new QHBoxLayout(this);
    const int inset = static_cast<int>(HubDesign::HubIsland::compactInset);
    row->setContentsMargins(inset, 0, inset, 0);
    row->setSpacing(0);
    // Both sides have stretch 1 and the spacer has none, so the space beside the camera is shared
    // by stretch and not by the number of indicators.
    row->addWidget(HubDesign::SideRow::makeFramedSide(this, Qt::AlignLeading, indicatorSpacing, QSizePolicy::Ignored,
                                                      m_leadingSide, m_leadingItems),
                   1);
    m_spacer = new QWidget(this);
    row->addWidget(m_spacer, 0);
    row->addWidget(HubDesign::SideRow::makeFramedSide(this, Qt::AlignTrailing, indicatorSpacing, QSizePolicy::Ignored,
                                                      m_trailingSide, m_trailingItems),
                   1);

    // Can only follow the makeFramedSide calls, which set the side pointers. A change on either
    // side reports the combined width again.
    HubDesign::readSize(m_leadingSide, [this](QSizeF size) {
        m_leadingWidth = size.width();
        sideMeasured();
    });
    HubDesign::readSize(m_trailingSide, [this](QSizeF size) {
        m_trailingWidth = size.width();
        sideMeasured();
    });
    connect(&model, &NotchViewModel::modulesChanged, this, &CompactView::rebuild);
    connect(&model, &NotchViewModel::geometryChanged, this, &CompactView::applyGeometry);
    applyGeometry();
    rebuild();
}

double CompactView::sideWidth() const
{
    return CompactSideWidthKey::reduce(CompactSideWidthKey::reduce(CompactSideWidthKey::defaultValue, m_leadingWidth),
                                       m_trailingWidth);
}

void CompactView::rebuild()
{
    HubDesign::SideRow::clearRow(m_leadingItems);
    HubDesign::SideRow::clearRow(m_trailingItems);
    m_leadingIDs.clear();
    m_trailingIDs.clear();
    const auto& indicators = m_model.compactIndicators();
    // Five indicators split 3 and 2, four split 2 and 2, and a single one goes left. The split
    // counts modules that return no view, so such a module leaves its side shorter without moving
    // others across the camera.
    const std::size_t leadingCount = (indicators.size() + 1) / 2;
    for (std::size_t index = 0; index < indicators.size(); ++index) {
        const bool leading = index < leadingCount;
        QWidget* side = leading ? m_leadingSide : m_trailingSide;
        QWidget* view = indicators[index].module->compactView(side);
        if (!view)
            continue;
        view->setParent(side);
        (leading ? m_leadingItems : m_trailingItems)->addWidget(view, 0, Qt::AlignVCenter);
        (leading ? m_leadingIDs : m_trailingIDs).append(indicators[index].id);
    }
}

void CompactView::applyGeometry()
{
    // Rounded up so the spacer is not narrower than the gap: 179.2 becomes 180.
    m_spacer->setFixedWidth(static_cast<int>(std::ceil(m_model.geometry().cameraGap())));
}

void CompactView::sideMeasured() { m_model.setCompactSideWidth(sideWidth()); }

} // namespace NotchKit
