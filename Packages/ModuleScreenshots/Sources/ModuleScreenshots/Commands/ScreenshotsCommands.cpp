/*
 * Answers the two screenshot requests from the assistant's index. Both first check that the
 * pipeline and index are there, then start an index query and finish in its callback, where
 * records whose file has gone are passed over. The caller hears through done; findLatest also
 * posts each of its answers as a reply, while search posts only when the index is unavailable.
 */
#include <ModuleScreenshots/Commands/ScreenshotsCommands.h>

#include <ModuleScreenshots/Commands/ScreenshotsAnswers.h>
#include <ModuleScreenshots/Pipeline/ScreenshotAssistant.h>

#include <NotchKit/State/PostReply.h>

#include <QFileInfo>
#include <QPointer>

namespace ModuleScreenshots {

namespace {

// False for a missing path and also for a folder.
bool fileExists(const QString& path) { return QFileInfo(path).isFile(); }

} // namespace

ScreenshotsCommands::ScreenshotsCommands(ScreenshotAssistant& assistant, QString moduleID,
                                         NotchKit::ActivityPosting* replies, Reveal reveal, QObject* parent)
    : QObject(parent)
    , m_assistant(assistant)
    , m_moduleID(std::move(moduleID))
    , m_replies(replies)
    , m_reveal(std::move(reveal))
{
}

void ScreenshotsCommands::findLatest(LatestDone done)
{
    // Without a posting target this does nothing, and done still answers the caller.
    const auto reply = [this](const HubCore::CommandOutcome& outcome, NotchKit::NotchActivity::Action action = {}) {
        if (m_replies)
            NotchKit::postReply(*m_replies, outcome, m_moduleID, std::move(action));
    };
    ScreenshotIndex* index = m_assistant.pipeline() ? m_assistant.index() : nullptr;
    if (!index) {
        reply(ScreenshotsAnswers::unavailable());
        done(ScreenshotsAnswers::unavailable(), std::nullopt);
        return;
    }
    QPointer<ScreenshotsCommands> self(this);
    // Only this many records are looked at. If the files of the first two are gone, the third is
    // the answer; if all ten are gone, the answer is that nothing was found.
    index->recent(latestCandidates, this,
                  [self, reply, done](ScreenshotIndex::Result<QList<ScreenshotRecord>> records) {
                      // A failed query is read as an empty list and so ends in the same answer as
                      // an empty index.
                      for (const ScreenshotRecord& record : records.value_or(QList<ScreenshotRecord>())) {
                          if (!fileExists(record.path))
                              continue;
                          const HubCore::CommandOutcome outcome = ScreenshotsAnswers::latest(
                              QFileInfo(record.path).fileName(), record.createdAt);
                          const QString path = record.path;
                          // The action may be chosen long after this callback, so it checks that
                          // the commands object still lives and copies the path.
                          reply(outcome, [self, path] {
                              if (self && self->m_reveal)
                                  self->m_reveal(path);
                          });
                          done(outcome, path);
                          return;
                      }
                      reply(ScreenshotsAnswers::nothingFound());
                      done(ScreenshotsAnswers::nothingFound(), std::nullopt);
                  });
}

void ScreenshotsCommands::search(const QString& text, SearchDone done)
{
    // Outside text: bounded before it is kept or searched.
    const QString query = text.left(maximumSearchLength).trimmed();
    ScreenshotIndex* index = m_assistant.pipeline() ? m_assistant.index() : nullptr;
    if (!index) {
        if (m_replies)
            NotchKit::postReply(*m_replies, ScreenshotsAnswers::unavailable(), m_moduleID);
        done(ScreenshotsAnswers::unavailable());
        return;
    }
    // This hands the query to the page; the search below is a separate one that serves the count
    // in the answer.
    m_assistant.setQuery(query);
    index->search(query, ScreenshotAssistant::resultLimit, this,
                  [query, done](ScreenshotIndex::Result<QList<ScreenshotRecord>> hits) {
                      // Only hits whose file still exists are counted, so with 5 hits and 2
                      // deleted files the answer says 3. A failed search counts as 0.
                      qsizetype existing = 0;
                      for (const ScreenshotRecord& record : hits.value_or(QList<ScreenshotRecord>())) {
                          if (fileExists(record.path))
                              ++existing;
                      }
                      done(ScreenshotsAnswers::searched(existing, query));
                  });
}

} // namespace ModuleScreenshots
