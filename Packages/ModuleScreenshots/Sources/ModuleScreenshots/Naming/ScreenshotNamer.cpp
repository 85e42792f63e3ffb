/*
 * Builds a suggested name from recognised text by one of two routes that meet in named(), which
 * makes the slug and appends the date stamp. The text is trimmed first; blank text ends in no
 * suggestion, and without an available generator the heuristic answers at once through the queue.
 * Otherwise the generator's title is tried, with the heuristic behind it.
 */
#include <ModuleScreenshots/Naming/ScreenshotNamer.h>

#include <ModuleScreenshots/Naming/FileNameSanitizer.h>
#include <ModuleScreenshots/Naming/HeuristicNamer.h>
#include <ModuleScreenshots/Naming/NamingText.h>

#include <QMetaObject>
#include <QPointer>

namespace ModuleScreenshots {

namespace {

// Limits the slug alone; the hyphen and the date stamp come on top of it.
constexpr int maximumSlugLength = 49;

QString trimmedAll(const QString& text)
{
    // Spaces and line breaks of every kind, from both ends.
    qsizetype begin = 0;
    qsizetype end = text.size();
    // trimSpaces() leaves line breaks in place, so both tests are needed to eat through a mixed
    // run such as "\n \n".
    const auto space = [&](qsizetype i) {
        const char32_t c = text[i].unicode();
        return NamingText::isLineBreak(c) || NamingText::trimSpaces(QString(text[i])).isEmpty();
    };
    while (begin < end && space(begin))
        ++begin;
    while (end > begin && space(end - 1))
        --end;
    return text.mid(begin, end - begin);
}

// Gives nothing when the sanitizer finds no usable slug, which lets the caller try another title.
std::optional<ScreenshotNamer::Suggestion> named(const QString& title, const QDateTime& date, const QCalendar& calendar)
{
    const std::optional<QString> slug = FileNameSanitizer::sanitize(title, maximumSlugLength);
    if (!slug)
        return std::nullopt;
    return ScreenshotNamer::Suggestion{*slug + QLatin1Char('-') + HeuristicNamer::dateStamp(date, calendar)};
}

} // namespace

std::optional<ScreenshotNamer::Suggestion>
ScreenshotNamer::heuristicSuggestion(const QString& trimmedText, const QDateTime& date, const QCalendar& calendar)
{
    const std::optional<QString> line = HeuristicNamer::firstMeaningfulLine(trimmedText);
    return line ? named(*line, date, calendar) : std::nullopt;
}

void ScreenshotNamer::suggestion(const QString& text, const QDateTime& date, const QCalendar& calendar,
                                 QObject* context, Answer answer) const
{
    const QString trimmed = trimmedAll(text);
    const auto reply = [context, answer](std::optional<Suggestion> suggestion) {
        QMetaObject::invokeMethod(
            context, [answer, suggestion] { answer(suggestion); }, Qt::QueuedConnection);
    };
    if (trimmed.isEmpty()) {
        reply(std::nullopt);
        return;
    }
    if (!m_generator || !m_generator->isAvailable()) {
        reply(heuristicSuggestion(trimmed, date, calendar));
        return;
    }
    // The generator already answers queued on the context, so the lambda calls answer directly
    // instead of going through reply.
    m_generator->title(trimmed, context,
                       [trimmed, date, calendar, answer](std::expected<QString, TitleGenerationError> title) {
                           if (title) {
                               if (auto suggestion = named(*title, date, calendar)) {
                                   answer(suggestion);
                                   return;
                               }
                           }
                           // Reached both when the model fails and when its title leaves no slug
                           // after sanitizing.
                           answer(heuristicSuggestion(trimmed, date, calendar));
                       });
}

} // namespace ModuleScreenshots
