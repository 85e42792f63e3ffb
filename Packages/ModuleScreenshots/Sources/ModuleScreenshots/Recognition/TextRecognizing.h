#pragma once

#include <QObject>
#include <QString>

#include <expected>
#include <functional>

namespace ModuleScreenshots {

enum class TextRecognitionError {
    // Missing, undecodable, or larger than the decoder may allocate.
    unreadableImage,
    // Stopped by cancelAll(); never reaches an answer.
    cancelled,
};

// Reads the text of one image file.
class TextRecognizing {
public:
    using Answer = std::function<void(std::expected<QString, TextRecognitionError>)>;
    virtual ~TextRecognizing() = default;
    // The recognised lines joined with "\n", possibly empty. Answers once, queued to `context`'s
    // thread (never during the call); not at all when `context` is gone by then.
    virtual void recognizeText(const QString& path, QObject* context, Answer answer) = 0;
    // Drops every file asked for so far, running or waiting; none of them answers.
    virtual void cancelAll() {}
};

} // namespace ModuleScreenshots
