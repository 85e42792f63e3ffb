/*
 * Shows a symbol above a short, fixed note. Fonts, text and layout are set once in the
 * constructor; only the colours are renewed, when changeEvent sees a new palette and runs
 * applyColors again.
 */
#include <HubDesign/Components/ModulePlaceholderView.h>

#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QEvent>
#include <QFontInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace HubDesign {

ModulePlaceholderView::ModulePlaceholderView(const QString& systemImage, QWidget* parent)
    : QWidget(parent)
    , m_systemImage(systemImage)
    , m_symbol(new QLabel(this))
    , m_note(new QLabel(this))
{
    // The symbol takes the size of title-2 text.
    m_symbol->setTextFormat(Qt::PlainText);
    // QFontInfo gives the resolved pixel size; QFont itself reports -1 when its size was set in
    // points.
    m_symbol->setFont(SystemSymbol::font(QFontInfo(SystemTextStyle::title2()).pixelSize()));
    m_symbol->setText(SystemSymbol::text(systemImage));
    m_symbol->setAlignment(Qt::AlignCenter);

    m_note->setTextFormat(Qt::PlainText);
    m_note->setFont(SystemTextStyle::callout());
    m_note->setText(tr("This module arrives in a later version."));
    m_note->setAlignment(Qt::AlignHCenter);
    m_note->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(static_cast<int>(HubSpacing::s8));
    layout->setContentsMargins(0, static_cast<int>(HubSpacing::s24), 0, static_cast<int>(HubSpacing::s24));
    layout->addWidget(m_symbol, 0, Qt::AlignHCenter);
    layout->addWidget(m_note);
    // The vertical Maximum policy lets the page shrink but keeps a layout from stretching it past
    // its size hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    applyColors();
}

void ModulePlaceholderView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void ModulePlaceholderView::applyColors()
{
    // Secondary text of whatever surface hosts the page: the island or the settings window.
    const QColor secondary = SystemTextStyle::secondary(palette());
    // Only the labels' palettes are set. Changing this widget's own would send PaletteChange back
    // to changeEvent and alter the palette the colour comes from. Once set on a label, the role no
    // longer follows the parent, so each palette change must apply it again.
    for (QLabel* label : {m_symbol, m_note}) {
        QPalette labelPalette = label->palette();
        labelPalette.setColor(QPalette::WindowText, secondary);
        label->setPalette(labelPalette);
    }
}

} // namespace HubDesign
