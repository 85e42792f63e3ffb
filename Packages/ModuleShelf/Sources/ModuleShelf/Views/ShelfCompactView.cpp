/*
 * Draws a tray symbol and a number in one fixed-size row, and presents both to assistive
 * technology as a single text. The count is set at construction and does not change afterwards.
 */
#include <ModuleShelf/Views/ShelfCompactView.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

namespace ModuleShelf {

ShelfCompactView::ShelfCompactView(int count, QWidget* parent) : QWidget(parent), m_count(count)
{
    // The label is passed as a function, so its text is made when asked for and not stored here.
    HubDesign::presentAsOneElement(this, QAccessible::StaticText, {[this] { return accessibilityLabel(); }, {}});
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s4));
    // Holds the widget at its layout's size hint, so a wider number gets the room it needs.
    row->setSizeConstraint(QLayout::SetFixedSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const QFont font = HubDesign::HubFont::metricLabel();
    QPalette palette;
    palette.setColor(QPalette::WindowText, HubDesign::HubColor::Notch::textPrimary());

    auto* symbol = new QLabel(HubDesign::SystemSymbol::text(u"tray.full.fill"), this);
    // A font sized in points reports a pixel size of -1; the symbol then uses 11.
    symbol->setFont(HubDesign::SystemSymbol::font(font.pixelSize() > 0 ? font.pixelSize() : 11));
    symbol->setPalette(palette);
    m_label = new QLabel(QLocale().toString(count), this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(font);
    m_label->setPalette(palette);
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 0, Qt::AlignVCenter);
}

// The %n form lets a translation pick the plural for the count.
QString ShelfCompactView::accessibilityLabel() const { return tr("%n files on the shelf", nullptr, m_count); }

} // namespace ModuleShelf
