/*
 * Shows download and upload speed as one row of symbols and texts, and can work out the width of
 * such a row without building it. Both paths go through speed(), which rounds a rate to whole
 * bytes and lets the locale write it. A new rate, locale or language leads to refresh(), which
 * sets both texts, then the accessible value read back from them, then the colors. A contrast
 * change needs only the colors.
 */
#include <NotchKit/Views/IslandNetworkLabel.h>

#include <NotchKit/Status/IslandStripItem.h>
#include <NotchKit/Views/IslandLabelParts.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QEvent>
#include <QHBoxLayout>

#include <cmath>
#include <cstdint>

namespace NotchKit {

namespace {

const QString downSymbol = QStringLiteral("arrow.down");
const QString upSymbol = QStringLiteral("arrow.up");

// 2^63 is exactly representable; anything at or past it does not fit a signed 64-bit count.
constexpr double beyondRange = 9223372036854775808.0;

// std::round takes halves away from zero, so 1499.5 becomes 1500. The range is tested before the
// cast because converting a double that does not fit an integer type is undefined in C++. The
// lower bound itself passes: -2^63 fits a signed 64-bit count, while +2^63 does not.
std::int64_t wholeBytes(double bytesPerSecond)
{
    const double rounded = std::round(bytesPerSecond);
    if (!std::isfinite(rounded) || rounded >= beyondRange || rounded < -beyondRange)
        return 0;
    return static_cast<std::int64_t>(rounded);
}

// Uses the same width token that the two text parts are built with, so the estimate and the real
// row start from one figure.
int speedWidth(const QString& text)
{
    return IslandLabelParts::textWidth(text, HubDesign::HubSize::islandNetworkValueWidth);
}

} // namespace

IslandNetworkLabel::IslandNetworkLabel(NetworkRates rates, QWidget* parent)
    : QWidget(parent)
    , m_rates(rates)
    , m_downSymbol(new IslandLabelParts::SymbolPart(downSymbol, this))
    , m_down(new IslandLabelParts::TextPart(this, HubDesign::HubSize::islandNetworkValueWidth))
    , m_upSymbol(new IslandLabelParts::SymbolPart(upSymbol, this))
    , m_up(new IslandLabelParts::TextPart(this, HubDesign::HubSize::islandNetworkValueWidth))
{
    QHBoxLayout* row = IslandLabelParts::makeRow(this);
    // The casts give the braced list a single element type; without them the loop could not deduce
    // one from two different part classes.
    for (QWidget* part : {static_cast<QWidget*>(m_downSymbol), static_cast<QWidget*>(m_down),
                          static_cast<QWidget*>(m_upSymbol), static_cast<QWidget*>(m_up)})
        row->addWidget(part, 0, Qt::AlignVCenter);

    const QString title = *IslandStripItem::network().title();
    // Before anything asks for the accessible interface, which Qt then keeps.
    IslandLabelParts::presentAsOneElement(this);
    setToolTip(title);
    setAccessibleName(title);
    HubDesign::IslandEnvironment::follow(this, [this] { applyColors(); });
    refresh();
}

void IslandNetworkLabel::setRates(const NetworkRates& rates)
{
    if (m_rates == rates)
        return;
    m_rates = rates;
    refresh();
}

QString IslandNetworkLabel::downloadText() const { return m_down->text(); }

QString IslandNetworkLabel::uploadText() const { return m_up->text(); }

QString IslandNetworkLabel::speed(double bytesPerSecond, const QLocale& locale)
{
    // The SI format steps by 1000: in an English locale 1234567.4 is rounded to 1234567, written
    // as "1.23 MB" and returned as "1.23 MB/s".
    const QString count = locale.formattedDataSize(wholeBytes(bytesPerSecond), 2, QLocale::DataSizeSIFormat);
    //: A network speed: a byte count (such as "1.2 MB") per second.
    return tr("%1/s").arg(count);
}

int IslandNetworkLabel::idealWidth(const NetworkRates& rates, const QLocale& locale)
{
    // Lists the same four parts as the constructor's row; a part added there has to be counted
    // here too.
    return IslandLabelParts::rowWidth(
        {IslandLabelParts::symbolWidth(downSymbol), speedWidth(speed(rates.download, locale)),
         IslandLabelParts::symbolWidth(upSymbol), speedWidth(speed(rates.upload, locale))});
}

void IslandNetworkLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

void IslandNetworkLabel::refresh()
{
    m_down->setText(speed(m_rates.download, locale()));
    m_up->setText(speed(m_rates.upload, locale()));
    // Reads the texts back from the parts, so both must be set before this.
    IslandLabelParts::setAccessibleValue(this, locale().createSeparatedList({downloadText(), uploadText()}));
    applyColors();
}

void IslandNetworkLabel::applyColors()
{
    const QColor symbols = HubDesign::HubColor::Notch::textTertiary(
        HubDesign::IslandEnvironment::increasesContrast(this));
    m_downSymbol->setColor(symbols);
    m_upSymbol->setColor(symbols);
    m_down->setColor(HubDesign::HubColor::Notch::textPrimary());
    m_up->setColor(HubDesign::HubColor::Notch::textPrimary());
}

} // namespace NotchKit
