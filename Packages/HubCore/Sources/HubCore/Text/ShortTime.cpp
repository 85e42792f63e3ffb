/*
 * Turns a locale's short time pattern into one without seconds: the pattern is parsed into fields,
 * fractions and seconds are removed, and what remains is joined again for formatting.
 */
#include <HubCore/Text/ShortTime.h>

#include <HubCore/Text/ClockPattern.h>

namespace HubCore::ShortTime {

QString withoutSeconds(const QString& timePattern)
{
    ClockPattern pattern = ClockPattern::parse(timePattern);
    pattern.removeFields(u'z');
    pattern.removeFields(u's');
    return pattern.joined();
}

QString format(const QLocale& locale) { return withoutSeconds(locale.timeFormat(QLocale::ShortFormat)); }

QString string(const QTime& time, const QLocale& locale) { return locale.toString(time, format(locale)); }

} // namespace HubCore::ShortTime
