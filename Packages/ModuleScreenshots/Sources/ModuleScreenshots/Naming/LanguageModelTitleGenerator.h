#pragma once

#include <ModuleScreenshots/Naming/LanguageModelStatus.h>
#include <ModuleScreenshots/Naming/TitleGenerating.h>

namespace ModuleScreenshots {

// Titles from an on-device language model. Linux offers none, so it is never available and
// the namer always uses the first meaningful line.
class LanguageModelTitleGenerator final : public TitleGenerating {
public:
    bool isAvailable() const override { return LanguageModelStatus::current() == LanguageModelStatus::Kind::available; }
    void title(const QString& text, QObject* context, Answer answer) override;

    // The first non-empty line of a model's reply, stripped of quotes, markup and end marks.
    static QString cleaned(QStringView reply);
};

} // namespace ModuleScreenshots
