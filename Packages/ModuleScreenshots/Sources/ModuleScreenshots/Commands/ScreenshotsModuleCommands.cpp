/*
 * Implements the module's own commands for finding the latest screenshot and searching the index,
 * together with the wording of their answers. Each command takes the index from the assistant,
 * gives up early with a warning when it is not there, and otherwise completes in the index's
 * callback. The helpers at the top turn dates, counts and paths into what those callbacks need and
 * hold no state.
 */
#include <ModuleScreenshots/ScreenshotsModule.h>

#include <NotchKit/State/PostReply.h>

#include <HubCore/Text/ShortTime.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>

namespace ModuleScreenshots {

namespace {

// Qt 6.4 has no abbreviated date style; the locale's short date and short time come closest.
QString dateText(const QDateTime& date)
{
    // Converted to local time first, so that a time stored in UTC near midnight shows the user's
    // own day.
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + HubCore::ShortTime::string(local.time(), locale);
}

HubCore::CommandOutcome nothingFound()
{
    return {QCoreApplication::translate("ScreenshotsModule", "No screenshots have been indexed yet."),
            QCoreApplication::translate("ScreenshotsModule", "Screenshots"),
            QCoreApplication::translate("ScreenshotsModule", "None yet")};
}

// Expects the number of hits after deleted files were dropped, and the query already trimmed,
// since it is quoted as it comes.
HubCore::CommandOutcome searchOutcome(qsizetype hits, const QString& query)
{
    const QString detail = QCoreApplication::translate("ScreenshotsModule", "%1 found").arg(hits);
    QString sentence;
    // The order matters: 0 and 1 are taken out first, so the plural sentences start at 2. From the
    // limit on the count is only a lower bound and is worded as one.
    if (hits == 0)
        sentence = QCoreApplication::translate("ScreenshotsModule", "No screenshot mentions “%1”.").arg(query);
    else if (hits == 1)
        sentence = QCoreApplication::translate("ScreenshotsModule", "One screenshot mentions “%1”.").arg(query);
    else if (hits < ScreenshotAssistant::resultLimit)
        sentence
            = QCoreApplication::translate("ScreenshotsModule", "%1 screenshots mention “%2”.").arg(hits).arg(query);
    else
        sentence = QCoreApplication::translate("ScreenshotsModule", "At least %1 screenshots mention “%2”.")
                       .arg(hits)
                       .arg(query);
    return {sentence, QCoreApplication::translate("ScreenshotsModule", "Screenshots"), detail};
}

// isFile() rather than exists(), so a folder now standing at the path does not pass for a
// screenshot.
bool fileExists(const QString& path) { return QFileInfo(path).isFile(); }

} // namespace

HubCore::CommandOutcome ScreenshotsModule::unavailable()
{
    return {tr("The screenshot index is not available right now."), tr("Screenshots"), tr("Not available"),
            HubCore::HubStatus::warning};
}

void ScreenshotsModule::findLatest(LatestDone done)
{
    // Posting is optional: with no replies target the outcome reaches the caller through done
    // alone.
    const auto reply = [this](const HubCore::CommandOutcome& outcome, NotchKit::NotchActivity::Action action = {}) {
        if (m_replies)
            NotchKit::postReply(*m_replies, outcome, QString(moduleID), std::move(action));
    };
    // The index is asked for only when there is a pipeline; either one missing leads to the same
    // warning.
    ScreenshotIndex* index = m_assistant->pipeline() ? m_assistant->index() : nullptr;
    if (!index) {
        reply(unavailable());
        done(unavailable(), std::nullopt);
        return;
    }
    QPointer<ScreenshotsModule> self(this);
    index->recent(latestCandidates, this, [self, reply, done](ScreenshotIndex::Result<QList<ScreenshotRecord>> records) {
        // Stops at the first record with a file on disk, in the order the index returns them. An
        // error from the index leaves the loop nothing to do and falls through to the "none"
        // answer.
        for (const ScreenshotRecord& record : records.value_or(QList<ScreenshotRecord>())) {
            if (!fileExists(record.path))
                continue;
            const QString name = QFileInfo(record.path).fileName();
            const QString date = dateText(record.createdAt);
            // Name and date are filled in by one arg call, which keeps a "%2" inside a file name
            // from being replaced.
            const HubCore::CommandOutcome outcome(
                tr("The latest screenshot is “%1”, from %2.").arg(name, date), name, date);
            const QString path = record.path;
            // The user may pick this action after the module has gone, and revealing is optional,
            // so both are checked when it runs.
            reply(outcome, [self, path] {
                if (self && self->m_reveal)
                    self->m_reveal(path);
            });
            done(outcome, path);
            // Without this return the next existing record would answer too, and done would be
            // called more than once.
            return;
        }
        reply(nothingFound());
        done(nothingFound(), std::nullopt);
    });
}

void ScreenshotsModule::search(const QString& text, SearchDone done)
{
    // Outside text: bounded before it is kept or searched.
    const QString query = text.left(maximumSearchLength).trimmed();
    ScreenshotIndex* index = m_assistant->pipeline() ? m_assistant->index() : nullptr;
    if (!index) {
        // The warning is the one answer search posts itself; its results go only to done.
        if (m_replies)
            NotchKit::postReply(*m_replies, unavailable(), QString(moduleID));
        done(unavailable());
        return;
    }
    // Set before the count is known, so the page has the same trimmed query that the answer will
    // quote.
    m_assistant->setQuery(query);
    index->search(query, ScreenshotAssistant::resultLimit, this, [query, done](ScreenshotIndex::Result<QList<ScreenshotRecord>> hits) {
        // Counted from the files on disk: 4 hits with 3 files deleted give 1, and so the singular
        // sentence.
        qsizetype existing = 0;
        for (const ScreenshotRecord& record : hits.value_or(QList<ScreenshotRecord>())) {
            if (fileExists(record.path))
                ++existing;
        }
        done(searchOutcome(existing, query));
    });
}

} // namespace ModuleScreenshots
