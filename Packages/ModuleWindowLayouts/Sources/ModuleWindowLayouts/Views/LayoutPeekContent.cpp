/*
 * Lays out a peek with a symbol and two lines of text on the leading side and an Undo button on
 * the trailing side. Everything is set up in the constructor: the texts are fixed there, and the
 * button takes over the callback and runs it on a click.
 */
#include <ModuleWindowLayouts/Views/LayoutPeekContent.h>

#include <ModuleWindowLayouts/Views/LayoutSymbol.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ModuleWindowLayouts {

// The button's label names its translation context by hand, so translations must be filed under
// "LayoutPeekContent".
LayoutPeekContent::LayoutPeekContent(const QString& title, const QString& layoutName, std::function<void()> undo,
                                     QWidget* parent)
    : QWidget(parent)
    , m_layout(new HubDesign::PeekLayout(this))
    ,
    // The peek's symbol keeps the standard grey, whatever the contrast.
    m_symbol(new LayoutSymbol(QStringLiteral("rectangle.split.2x1"), symbolSize,
                              HubDesign::HubColor::Notch::textSecondary(false)))
    , m_title(HubDesign::PeekTextStyles::makeTitle(title))
    , m_name(HubDesign::PeekTextStyles::makeLabel(layoutName))
    , m_undo(new HubDesign::PillButton(HubDesign::PillButton::Kind::accent,
                                       QCoreApplication::translate("LayoutPeekContent", "Undo"), std::nullopt,
                                       std::move(undo)))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_layout);

    auto* texts = new QWidget;
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(HubDesign::HubSpacing::s2));
    // Both labels and their column share one width limit, so a long layout name cannot widen the
    // text and crowd the button.
    m_title->setMaximumWidth(maximumTextWidth);
    m_name->setMaximumWidth(maximumTextWidth);
    column->addWidget(m_title);
    column->addWidget(m_name);
    texts->setMaximumWidth(maximumTextWidth);

    // The order of the calls matters: the symbol is added to the leading side before the texts.
    m_layout->addLeading(m_symbol);
    m_layout->addLeading(texts);
    m_layout->addTrailing(m_undo);
}

} // namespace ModuleWindowLayouts
