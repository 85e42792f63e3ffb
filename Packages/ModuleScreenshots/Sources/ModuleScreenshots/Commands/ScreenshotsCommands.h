#pragma once

#include <HubCore/Module/CommandOutcome.h>

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace NotchKit {
class ActivityPosting;
}

namespace ModuleScreenshots {

class ScreenshotAssistant;

// What the screenshot module can be asked: its newest screenshot and a search of the index.
// Main thread only.
class ScreenshotsCommands : public QObject {
    Q_OBJECT
public:
    static constexpr int latestCandidates = 10;
    // Search texts longer than this are cut before they reach the index.
    static constexpr qsizetype maximumSearchLength = 64 * 1024;

    using LatestDone = std::function<void(const HubCore::CommandOutcome& outcome, const std::optional<QString>& file)>;
    using SearchDone = std::function<void(const HubCore::CommandOutcome& outcome)>;
    // Shows a file selected in the file manager.
    using Reveal = std::function<void(const QString& path)>;

    // `assistant` and `replies` (none posts nothing) must outlive the commands; replies are
    // posted as `moduleID`'s.
    ScreenshotsCommands(ScreenshotAssistant& assistant, QString moduleID, NotchKit::ActivityPosting* replies,
                        Reveal reveal, QObject* parent = nullptr);

    // The newest indexed screenshot whose file still exists, posted as a reply that reveals it.
    void findLatest(LatestDone done);
    // Counts the screenshots matching the trimmed text and puts it on the page; posts a reply
    // only when the index is not available.
    void search(const QString& text, SearchDone done);

private:
    ScreenshotAssistant& m_assistant;
    QString m_moduleID;
    NotchKit::ActivityPosting* m_replies = nullptr;
    Reveal m_reveal;
};

} // namespace ModuleScreenshots
