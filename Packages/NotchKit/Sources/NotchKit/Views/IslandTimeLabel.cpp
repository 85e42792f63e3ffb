/*
 * Supplies the text, color and time format for a clock label whose refreshing is left to
 * ClockText. The format starts from the locale's short pattern, drops any seconds and puts them
 * back in a uniform way when wanted. The drawn text and the width estimate share that path, so
 * they agree for the same time and locale.
 */
#include <NotchKit/Views/IslandTimeLabel.h>

#include <HubCore/Text/ClockPattern.h>
#include <HubCore/Text/ShortTime.h>

#include <HubDesign/Tokens/HubColor.h>

namespace NotchKit {

IslandTimeLabel::IslandTimeLabel(bool showsSeconds, HubCore::Scheduler& scheduler, QWidget* parent)
    : ClockText(scheduler, parent)
    , m_showsSeconds(showsSeconds)
{
    // Called from this constructor because during the base class's own the overrides here are not
    // yet in reach.
    refresh();
}

void IslandTimeLabel::setShowsSeconds(bool shows)
{
    if (m_showsSeconds == shows)
        return;
    m_showsSeconds = shows;
    refresh();
}

QString IslandTimeLabel::format(bool showsSeconds, const QLocale& locale)
{
    return formatFrom(locale.timeFormat(QLocale::ShortFormat), showsSeconds);
}

// Works on tokens, so "HH:mm" becomes "HH:mm:ss" and "h.mm AP" becomes "h.mm.ss AP", with the day
// period still last. A pattern without minutes comes back without seconds.
QString IslandTimeLabel::formatFrom(const QString& shortPattern, bool showsSeconds)
{
    const QString withoutSeconds = HubCore::ShortTime::withoutSeconds(shortPattern);
    if (!showsSeconds)
        return withoutSeconds;
    HubCore::ClockPattern pattern = HubCore::ClockPattern::parse(withoutSeconds);
    const int minute = pattern.indexOfField(u'm');
    if (minute < 0)
        return pattern.joined();
    // Seconds follow the minutes with the separator the locale puts between hours and minutes.
    QString separator = QStringLiteral(":");
    // Takes the text before the minutes only if it stands between two fields and has no quotes. In
    // "HH'h'mm" it is a quoted word, so the colon stays and the result is "HH'h'mm:ss".
    if (minute >= 2 && !pattern.tokens.at(minute - 1).isField() && pattern.tokens.at(minute - 2).isField()
        && !pattern.tokens.at(minute - 1).text.contains(u'\''))
        separator = pattern.tokens.at(minute - 1).text;
    // The separator goes in first and pushes the rest along, which is why the seconds then belong
    // at minute + 2.
    pattern.tokens.insert(minute + 1, HubCore::ClockPattern::Token{QChar(), separator});
    pattern.tokens.insert(minute + 2, HubCore::ClockPattern::Token{u's', QStringLiteral("ss")});
    return pattern.joined();
}

QString IslandTimeLabel::text(const QTime& time, bool showsSeconds, const QLocale& locale)
{
    return locale.toString(time, format(showsSeconds, locale));
}

int IslandTimeLabel::idealWidth(const QTime& time, bool showsSeconds, const QLocale& locale)
{
    return IslandLabelParts::textWidth(text(time, showsSeconds, locale));
}

QString IslandTimeLabel::textAt(const QDateTime& now) const { return text(now.time(), m_showsSeconds, locale()); }

QColor IslandTimeLabel::color() const { return HubDesign::HubColor::Notch::textPrimary(); }

} // namespace NotchKit
