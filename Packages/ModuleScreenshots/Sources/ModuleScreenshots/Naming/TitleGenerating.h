#pragma once

#include <QObject>
#include <QString>

#include <expected>
#include <functional>

namespace ModuleScreenshots {

enum class TitleGenerationError {
    unavailable,
    emptyResult,
    // The model itself failed.
    modelFailed,
};

// Writes a short title for a screenshot's text.
class TitleGenerating {
public:
    using Answer = std::function<void(std::expected<QString, TitleGenerationError>)>;
    virtual ~TitleGenerating() = default;
    // Whether `title` can be asked now.
    virtual bool isAvailable() const = 0;
    // Answers once, queued to `context`'s thread; not at all when `context` is gone by then.
    virtual void title(const QString& text, QObject* context, Answer answer) = 0;
};

} // namespace ModuleScreenshots
