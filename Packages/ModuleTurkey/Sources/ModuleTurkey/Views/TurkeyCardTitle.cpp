/*
 * Puts a symbol and a one-line title side by side in the same colour. The symbol is a character in
 * a label, so it needs the symbol font; only the title can change after construction.
 */
#include <ModuleTurkey/Views/TurkeyCardTitle.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>

#include <QHBoxLayout>
#include <QLabel>

namespace ModuleTurkey {

TurkeyCardTitle::TurkeyCardTitle(const QString& title, const QString& systemImage, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* symbol = new QLabel(HubDesign::SystemSymbol::text(systemImage), this);
    symbol->setFont(HubDesign::SystemSymbol::font(14));
    // name() gives the colour as #rrggbb, without its alpha, in a form the style sheet accepts.
    symbol->setStyleSheet(QStringLiteral("color: %1;").arg(HubDesign::HubColor::Notch::textPrimary().name()));
    m_title = new HubDesign::OneLineText(title, this);
    m_title->setFont(HubDesign::HubFont::cardTitle());
    m_title->setColor(HubDesign::HubColor::Notch::textPrimary());
    layout->addWidget(symbol);
    // The title takes all spare width.
    layout->addWidget(m_title, 1);
}

void TurkeyCardTitle::setTitle(const QString& title) { m_title->setText(title); }

} // namespace ModuleTurkey
