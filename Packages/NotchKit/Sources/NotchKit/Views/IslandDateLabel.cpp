/*
 * Derives a short date pattern from the locale's long one by editing its fields, and shows today's
 * date with it. ClockText decides when to read the clock and calls textAt, which goes through the
 * static text and format; idealWidth takes the same path, so it measures the string that would be
 * shown.
 */
#include <NotchKit/Views/IslandDateLabel.h>

#include <HubCore/Text/ClockPattern.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubColor.h>

namespace NotchKit {

IslandDateLabel::IslandDateLabel(bool showsWeekday, HubCore::Scheduler& scheduler, QWidget* parent)
    : ClockText(scheduler, parent)
    , m_showsWeekday(showsWeekday)
{
    // The colour is looked up at each paint, so a repaint is enough here.
    HubDesign::IslandEnvironment::follow(this, [this] { update(); });
    // Called here because textAt is still pure virtual while the ClockText constructor runs.
    refresh();
}

void IslandDateLabel::setShowsWeekday(bool shows)
{
    if (m_showsWeekday == shows)
        return;
    m_showsWeekday = shows;
    refresh();
}

QString IslandDateLabel::format(bool showsWeekday, const QLocale& locale)
{
    return formatFrom(locale.dateFormat(QLocale::LongFormat), showsWeekday);
}

QString IslandDateLabel::formatFrom(const QString& longPattern, bool showsWeekday)
{
    HubCore::ClockPattern pattern = HubCore::ClockPattern::parse(longPattern);
    pattern.removeFields(u'y');
    bool hasDay = false;
    bool hasMonth = false;
    // Fields are rewritten in place, so their order and the literals between them stay: "dddd d
    // MMMM" becomes "ddd d MMM".
    for (HubCore::ClockPattern::Token& token : pattern.tokens) {
        if (!token.isField())
            continue;
        if (token.letter == u'M') {
            // A month by name is abbreviated; one by number (as in Japanese) stays a number.
            token.text = token.text.size() >= 3 ? QStringLiteral("MMM") : QStringLiteral("M");
            hasMonth = true;
        } else if (token.letter == u'd') {
            // One or two letters are the day, three or four the weekday.
            const bool weekday = token.text.size() >= 3;
            token.text = weekday ? QStringLiteral("ddd") : QStringLiteral("d");
            // Day and weekday share the letter d, so a pattern with only a weekday must not count
            // as having a day.
            hasDay = hasDay || !weekday;
        }
    }
    if (!hasDay || !hasMonth)
        return showsWeekday ? QStringLiteral("ddd d MMM") : QStringLiteral("d MMM");
    if (!showsWeekday)
        pattern.removeFields(u'd', 3);
    return pattern.joined();
}

QString IslandDateLabel::text(const QDate& date, bool showsWeekday, const QLocale& locale)
{
    return locale.toString(date, format(showsWeekday, locale));
}

int IslandDateLabel::idealWidth(const QDate& date, bool showsWeekday, const QLocale& locale)
{
    return IslandLabelParts::textWidth(text(date, showsWeekday, locale));
}

QString IslandDateLabel::textAt(const QDateTime& now) const { return text(now.date(), m_showsWeekday, locale()); }

QColor IslandDateLabel::color() const
{
    return HubDesign::HubColor::Notch::textSecondary(HubDesign::IslandEnvironment::increasesContrast(this));
}

} // namespace NotchKit
