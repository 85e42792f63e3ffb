/*
 * Shows a symbol and a load as a whole percentage whose digits roll to each new value. The digits
 * are drawn by a RollingCountText that sits in a LiveArea, which can paint a roll's frames itself
 * or ahead of time through the callbacks set in the constructor. setValue starts the roll, passes
 * on a changed width, and then updates the accessible value and the colour. idealWidth uses the
 * same format, font and minimum width as the widget.
 */
#include <NotchKit/Views/IslandLoadLabel.h>

#include <NotchKit/Views/IslandLabelParts.h>
#include <NotchKit/Views/LiveArea.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/PercentText.h>
#include <HubDesign/Components/RollingCountText.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>

#include <cmath>
#include <limits>

namespace NotchKit {

namespace {

// Loads are fractions of 1, so this is 90 percent, and the limit itself already warns.
constexpr double warningLoad = 0.9;

// Turns the count's whole number back into the fraction that percentText is given: 43 becomes
// 0.43.
QString percentOf(int wholePercent, const QLocale& locale)
{
    return HubDesign::percentText(wholePercent / 100.0, locale);
}

} // namespace

IslandLoadLabel::IslandLoadLabel(const QString& systemImage, const QString& title, double value, QWidget* parent)
    : QWidget(parent)
    , m_systemImage(systemImage)
    , m_value(value)
    , m_symbol(new IslandLabelParts::SymbolPart(systemImage, this))
    , m_count(new HubDesign::RollingCountText(wholePercent(value), this))
{
    m_count->setFont(IslandLabelParts::textFont());
    m_count->setFormat(percentOf);
    m_count->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // Keeps the row from changing width while the percentage is short; idealWidth applies the same
    // floor.
    m_count->setMinimumWidth(static_cast<int>(HubDesign::HubSize::islandStatusValueWidth));
    // Lifted onto the island's black, the digits still let the pointer through to this label,
    // whose hover help they carry.
    m_count->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_countArea = new LiveArea(m_count, this);
    // A roll's frames go straight to the island's window, past Qt's repaint of it.
    m_countArea->drawOnChange(m_count, &HubDesign::RollingCountText::drawingChanged,
                              [count = m_count](QPainter& painter) { count->paint(painter); });
    // And where the server can, a roll's frames go to it at once when the roll begins.
    const QPointer<HubDesign::RollingCountText> count = m_count;
    // The callbacks hold a guarded pointer, so once the count is gone they report no roll and no
    // changes, and paint nothing.
    m_countArea->drawAhead({
        .running = [count] { return count && count->isRolling(); },
        .changesBetween = [count](double from, double until,
                                  double) { return count ? count->changesBetween(from, until) : std::vector<double>(); },
        .paintAt =
            [count](QPainter& painter, double moment) {
                if (count)
                    count->paintAt(painter, moment);
            },
        .setShownAhead =
            [count](bool ahead) {
                if (count)
                    count->setDrawnAhead(ahead);
            },
    });
    QHBoxLayout* row = IslandLabelParts::makeRow(this);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addWidget(m_countArea, 0, Qt::AlignVCenter);

    // Before anything asks for the accessible interface, which Qt then keeps.
    IslandLabelParts::presentAsOneElement(this);
    setToolTip(title);
    setAccessibleName(title);
    IslandLabelParts::setAccessibleValue(this, text());
    HubDesign::IslandEnvironment::follow(this, [this] { applyColors(); });
    applyColors();
}

void IslandLoadLabel::setValue(double value)
{
    if (m_value == value)
        return;
    m_value = value;
    const bool reduce = HubDesign::IslandEnvironment::reducesMotion(this);
    // Taken before the new value is set, as the comparison below needs the old size.
    const QSize before = m_count->sizeHint();
    m_count->setValue(wholePercent(value), HubDesign::HubMotion::resolved(HubDesign::HubMotion::value, reduce));
    // Lifted, the digits are not this label's descendants: their new width is passed on here.
    if (m_count->sizeHint() != before)
        m_countArea->updateGeometry();
    IslandLabelParts::setAccessibleValue(this, text());
    // Needed even when the digits stay the same: 0.896 and 0.9 both round to 90, but only the
    // second warns.
    applyColors();
}

QString IslandLoadLabel::text() const { return m_count->text(); }

QColor IslandLoadLabel::textColor() const { return textColor(m_value); }

QColor IslandLoadLabel::textColor(double value)
{
    return value >= warningLoad ? HubDesign::textColor(HubDesign::HubStatus::warning)
                                : HubDesign::HubColor::Notch::textPrimary();
}

int IslandLoadLabel::wholePercent(double value)
{
    const double percent = std::round(value * 100.0);
    // Checked before the cast, since converting NaN or a number outside int's range is undefined
    // in C++. Such values count as 0; a load of 0.426 gives 43.
    if (!std::isfinite(percent) || std::abs(percent) > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(percent);
}

int IslandLoadLabel::idealWidth(const QString& systemImage, double value, const QLocale& locale)
{
    const double count = HubDesign::RollingCountText::textWidth(percentOf(wholePercent(value), locale),
                                                                IslandLabelParts::textFont(), locale);
    return IslandLabelParts::rowWidth(
        {IslandLabelParts::symbolWidth(systemImage),
         static_cast<int>(std::ceil(std::max(count, HubDesign::HubSize::islandStatusValueWidth)))});
}

void IslandLoadLabel::changeEvent(QEvent* event)
{
    // Another locale can write the percentage differently and so change its width, which has to be
    // passed on by hand as in setValue.
    if (event->type() == QEvent::LocaleChange) {
        IslandLabelParts::setAccessibleValue(this, text());
        m_countArea->updateGeometry();
    }
    QWidget::changeEvent(event);
}

void IslandLoadLabel::applyColors()
{
    const bool increased = HubDesign::IslandEnvironment::increasesContrast(this);
    // The symbol's colour follows only the contrast setting, the digits' colour only the load.
    m_symbol->setColor(HubDesign::HubColor::Notch::textTertiary(increased));
    m_count->setColor(textColor());
}

} // namespace NotchKit
