#pragma once

#include <HubCore/Module/HubStatus.h>

#include <QString>

#include <optional>

namespace HubCore {

// The one answer of every module command: a Shortcuts action shows the sentence as its dialog,
// a reply peek shows the title and the detail. Commands never throw; they answer this.
struct CommandOutcome {
    QString sentence;
    QString title;
    QString detail;
    std::optional<HubStatus> status;

    CommandOutcome(QString sentenceText, QString titleText, QString detailText,
                   std::optional<HubStatus> severity = std::nullopt)
        : sentence(std::move(sentenceText))
        , title(std::move(titleText))
        , detail(std::move(detailText))
        , status(severity)
    {
    }

    friend bool operator==(const CommandOutcome&, const CommandOutcome&) = default;
};

} // namespace HubCore
