/*
 * Lays out one status update as a peek, with the symbol and title on the leading side and the
 * detail and sender on the trailing side. The constructor does all the work: it measures the
 * trailing texts once and creates the detail only if detailFits() accepts it. Nothing is measured
 * again later, so a changed update needs a new view.
 */
#include <ModuleStatusBoard/Views/StatusPeekView.h>

#include <ModuleStatusBoard/Views/StatusStateSymbol.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QFontMetricsF>
#include <QVBoxLayout>

#include <cmath>

namespace ModuleStatusBoard {

namespace {

constexpr double symbolPixelSize = 14;

} // namespace

// The initializers below read m_update and m_sourceLabel, not the moved-from parameters, so those
// two members must stay declared before the widgets. `textWidth` is used only during construction
// and is not kept.
StatusPeekView::StatusPeekView(StatusUpdate update, QString sourceLabel, QWidget* parent, const TextWidth& textWidth)
    : QWidget(parent)
    , m_update(std::move(update))
    , m_sourceLabel(std::move(sourceLabel))
    , m_layout(new HubDesign::PeekLayout(this))
    , m_symbol(new StatusStateSymbol(m_update.state, symbolPixelSize))
    , m_title(HubDesign::PeekTextStyles::makeTitle(m_update.title))
    , m_source(HubDesign::PeekTextStyles::makeLabel(m_sourceLabel))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_layout);

    m_title->setMaximumWidth(static_cast<int>(HubDesign::HubSize::statusBoardPeekTitleWidth));
    m_layout->addLeading(m_symbol);
    m_layout->addLeading(m_title);

    // A detail that does not fit is left out; it still reaches the message and the board's row.
    if (m_update.detail && detailFits(*m_update.detail, m_sourceLabel, textWidth)) {
        m_detail = new HubDesign::OneLineText(*m_update.detail);
        m_detail->setFont(HubDesign::PeekTextStyles::labelFont());
        m_detail->setColor(HubDesign::HubColor::Notch::textPrimary());
        m_layout->addTrailing(m_detail);
    }
    m_source->setMaximumWidth(static_cast<int>(HubDesign::HubSize::statusBoardPeekTrailingWidth));
    m_source->setAlignment(Qt::AlignTrailing);
    m_layout->addTrailing(m_source);
}

// Uses the same labelFont() that the detail is drawn in; if the two differed, a detail could pass
// the check and still be cut off.
double StatusPeekView::measuredTextWidth(const QString& text)
{
    return QFontMetricsF(HubDesign::PeekTextStyles::labelFont()).horizontalAdvance(text);
}

bool StatusPeekView::detailFits(const QString& detail, const QString& sourceLabel, const TextWidth& textWidth)
{
    // Each width is rounded up on its own: 40.2 and 61.5 count as 41 + 62 = 103, plus the spacing.
    // A sum exactly equal to the side's width still fits.
    const double needed = std::ceil(textWidth(sourceLabel)) + std::ceil(textWidth(detail)) + HubDesign::HubSpacing::s8;
    return needed <= HubDesign::HubSize::statusBoardPeekTrailingWidth;
}

} // namespace ModuleStatusBoard
