/*
 * Shows a drive symbol and the free space as a data size, in one row. setFreeBytes stores a
 * changed amount and calls refresh, which rewrites the text, then the accessible value taken from
 * that text, then the colours. A locale change takes the same way, and a change in the island's
 * environment only recolours.
 */
#include <NotchKit/Views/IslandDiskLabel.h>

#include <NotchKit/Status/IslandStripItem.h>
#include <NotchKit/Views/IslandLabelParts.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QEvent>
#include <QHBoxLayout>

namespace NotchKit {

namespace {

const QString symbol = QStringLiteral("internaldrive");
// Below 10 GB the free space warns.
constexpr std::int64_t plentyAbove = 9'999'999'999;

} // namespace

IslandDiskLabel::IslandDiskLabel(std::int64_t freeBytes, QWidget* parent)
    : QWidget(parent)
    , m_freeBytes(freeBytes)
    , m_symbol(new IslandLabelParts::SymbolPart(symbol, this))
    , m_text(new IslandLabelParts::TextPart(this))
{
    QHBoxLayout* row = IslandLabelParts::makeRow(this);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 0, Qt::AlignVCenter);

    const QString title = *IslandStripItem::disk().title();
    // Before anything asks for the accessible interface, which Qt then keeps.
    IslandLabelParts::presentAsOneElement(this);
    // The title serves as hover help and accessible name; the amount is given separately as the
    // accessible value.
    setToolTip(title);
    setAccessibleName(title);
    HubDesign::IslandEnvironment::follow(this, [this] { applyColors(); });
    refresh();
}

void IslandDiskLabel::setFreeBytes(std::int64_t freeBytes)
{
    if (m_freeBytes == freeBytes)
        return;
    m_freeBytes = freeBytes;
    refresh();
}

QString IslandDiskLabel::text() const { return m_text->text(); }

QString IslandDiskLabel::text(std::int64_t freeBytes, const QLocale& locale)
{
    // SI units step by 1000 and two decimals are kept: 12,340,000,000 bytes read "12.34 GB" in an
    // English locale.
    return locale.formattedDataSize(freeBytes, 2, QLocale::DataSizeSIFormat);
}

QColor IslandDiskLabel::textColor(std::int64_t freeBytes)
{
    // 9,999,999,999 bytes still warn; 10,000,000,000 is the first amount in the primary colour.
    return freeBytes > plentyAbove ? HubDesign::HubColor::Notch::textPrimary()
                                   : HubDesign::textColor(HubDesign::HubStatus::warning);
}

int IslandDiskLabel::idealWidth(std::int64_t freeBytes, const QLocale& locale)
{
    return IslandLabelParts::rowWidth(
        {IslandLabelParts::symbolWidth(symbol), IslandLabelParts::textWidth(text(freeBytes, locale))});
}

void IslandDiskLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        refresh();
    QWidget::changeEvent(event);
}

void IslandDiskLabel::refresh()
{
    m_text->setText(text(m_freeBytes, locale()));
    IslandLabelParts::setAccessibleValue(this, text());
    // The text's colour depends on the amount, so it is set again with each new one.
    applyColors();
}

void IslandDiskLabel::applyColors()
{
    m_symbol->setColor(HubDesign::HubColor::Notch::textTertiary(HubDesign::IslandEnvironment::increasesContrast(this)));
    m_text->setColor(textColor(m_freeBytes));
}

} // namespace NotchKit
