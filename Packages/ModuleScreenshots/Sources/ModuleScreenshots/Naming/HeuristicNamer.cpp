/*
 * Supplies two independent ingredients for a name without any stored state: a line of the text
 * that is mostly letters, and a numeric date.
 */
#include <ModuleScreenshots/Naming/HeuristicNamer.h>

#include <ModuleScreenshots/Naming/NamingText.h>

namespace ModuleScreenshots::HeuristicNamer {

std::optional<QString> firstMeaningfulLine(QStringView text)
{
    for (const QString& raw : NamingText::lines(text)) {
        const QString line = NamingText::trimSpaces(raw);
        qsizetype letters = 0;
        qsizetype visible = 0;
        for (const QString& cluster : NamingText::graphemes(line)) {
            if (NamingText::isWhitespace(cluster))
                continue;
            ++visible;
            if (NamingText::isLetter(cluster))
                ++letters;
        }
        // `Fatura 2024` has 6 letters among 10 visible characters and passes, since 12 >= 10.
        // `12:45 Salı` has 4 among 9 and fails, since 8 < 9.
        if (letters >= 4 && letters * 2 >= visible)
            return line;
    }
    return std::nullopt;
}

QString dateStamp(const QDateTime& date, const QCalendar& calendar)
{
    const QCalendar::YearMonthDay parts = date.isValid() ? calendar.partsFromDate(date.date())
                                                         : QCalendar::YearMonthDay();
    // An invalid date leaves all parts `Unspecified`, which become zeros and give `0000-00-00`.
    const auto part = [](int value) { return value == QCalendar::Unspecified ? 0 : value; };
    return QString::asprintf("%04d-%02d-%02d", part(parts.year), part(parts.month), part(parts.day));
}

} // namespace ModuleScreenshots::HeuristicNamer
