#pragma once

#include <ModuleScreenshots/Naming/TitleGenerating.h>

#include <QCalendar>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace ModuleScreenshots {

// Proposes a new base name for a screenshot: a model's title when one is available, else the
// first meaningful line, as a slug followed by "-" and the date stamp.
class ScreenshotNamer {
public:
    struct Suggestion {
        QString name;
        bool operator==(const Suggestion&) const = default;
    };
    using Answer = std::function<void(std::optional<Suggestion>)>;

    // No generator: never ask a model. The generator must outlive every pending suggestion.
    explicit ScreenshotNamer(TitleGenerating* generator = nullptr) : m_generator(generator) {}

    // Answers once, queued to `context`'s thread (not during the call); not at all when
    // `context` is gone by then. Never fails: a failing model falls back to the heuristic.
    void suggestion(const QString& text, const QDateTime& date, const QCalendar& calendar, QObject* context,
                    Answer answer) const;

    static std::optional<Suggestion> heuristicSuggestion(const QString& trimmedText, const QDateTime& date,
                                                         const QCalendar& calendar);

private:
    TitleGenerating* m_generator = nullptr;
};

} // namespace ModuleScreenshots
