/*
 * Builds a card heading from two labels in a row. The symbol is text too: a glyph in the symbol
 * font, sized to match the title font so that both look equally tall.
 */
#include <ModuleTools/Views/ToolCardTitle.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QHBoxLayout>
#include <QLabel>

namespace ModuleTools {

namespace {

QLabel* whiteLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text keeps Qt from reading markup into a title that contains tags.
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
    // The label's text is only a glyph, so the object name keeps the symbol's readable name.
    m_symbol->setObjectName(systemImage);
    HubDesign::hideFromAccessibility(m_symbol);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s6));
    row->addWidget(m_symbol);
    row->addWidget(m_title);
    // The stretch takes the spare width and keeps both labels at the start.
    row->addStretch(1);
}

} // namespace ModuleTools
