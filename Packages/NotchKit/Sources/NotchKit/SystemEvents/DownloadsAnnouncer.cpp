/*
 * Posts a peek for each item that finishes arriving in a folder, and asks the file manager to show
 * items. start() lists the folder once for a baseline, and only then starts the watch; each folder
 * event schedules a scan, whose listing goes through the tracker, and what the tracker returns is
 * announced. Listings answer later, so m_run and the scan counters decide which answers still
 * count.
 */
#include <NotchKit/SystemEvents/DownloadsAnnouncer.h>

#include <NotchKit/State/ActivityPosting.h>
#include <NotchKit/State/NotchActivity.h>
#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/SystemEvents/FolderWatching.h>
#include <NotchKit/Views/DownloadPeekView.h>

#include <HubCore/Platform/DBus/FileManager.h>
#include <HubDesign/Tokens/HubTiming.h>

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

namespace NotchKit {

void revealItem(const QDBusConnection& bus, const QString& path, std::function<void(const QUrl&)> openFolder)
{
    revealItems(bus, {path}, std::move(openFolder));
}

void revealItems(const QDBusConnection& bus, const QStringList& paths, std::function<void(const QUrl&)> openFolder)
{
    if (paths.isEmpty())
        return;
    if (!openFolder)
        openFolder = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    QStringList shown;
    QUrl folder;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // A name read from undecodable bytes no longer names the file on disk.
        const QString name = info.fileName();
        // Encoding and decoding again must give the same name, otherwise the URL would point at a
        // different file.
        const bool intact = !name.contains(QChar::ReplacementCharacter)
                            && QFile::decodeName(QFile::encodeName(name)) == name && info.exists();
        if (!intact)
            continue;
        shown.append(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded));
        folder = QUrl::fromLocalFile(info.absolutePath());
    }
    if (shown.isEmpty() || !bus.isConnected()) {
        // No item qualified, so the folder comes from the last path given, even though that item
        // may be gone.
        if (folder.isEmpty())
            folder = QUrl::fromLocalFile(QFileInfo(paths.constLast()).absolutePath());
        openFolder(folder);
        return;
    }
    // One request for all of them, so the file manager shows them together.
    auto* watcher = new QDBusPendingCallWatcher(HubCore::FileManager::Proxy(bus).showItems(shown, QString()));
    // The watcher is its own context and deletes itself after the reply, so the call needs no
    // owner.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, folder, openFolder = std::move(openFolder)] {
                         watcher->deleteLater();
                         if (watcher->isError())
                             openFolder(folder);
                     });
}

DownloadsAnnouncer::DownloadsAnnouncer(ActivityPosting& poster, NotchSettings& settings, FolderListing& folder,
                                       FolderWatching& watcher, QString folderPath, HubCore::Scheduler& scheduler,
                                       SystemEventTiming timing, Reveal reveal, QObject* parent)
    : QObject(parent)
    , m_poster(poster)
    , m_settings(settings)
    , m_folder(folder)
    , m_watcher(watcher)
    , m_folderPath(std::move(folderPath))
    , m_scheduler(scheduler)
    , m_timing(timing)
    , m_reveal(reveal ? std::move(reveal)
                      : Reveal([](const QString& path) { revealItem(QDBusConnection::sessionBus(), path); }))
{
}

DownloadsAnnouncer::~DownloadsAnnouncer()
{
    // The watch holds a handler that captures this, so it must end before the members go.
    if (m_isRunning) {
        m_isRunning = false;
        m_watcher.stop();
    }
}

void DownloadsAnnouncer::start()
{
    if (m_isRunning)
        return;
    m_isRunning = true;
    const quint64 run = ++m_run;
    m_folder.list(this, [this, run](FolderListing::Listing listing) {
        if (run == m_run && m_isRunning)
            begin(listing);
    });
}

void DownloadsAnnouncer::begin(const FolderListing::Listing& listing)
{
    // Without a baseline there is no tracker and no watch, yet m_isRunning stays true: trying
    // again takes stop() and then start().
    if (!listing) {
        setUnreadable(true);
        return;
    }
    // The tracker must exist before the watch starts, because apply() ignores listings without
    // one. Items already in the folder become known here and get no peek.
    m_tracker.emplace(*listing);
    const bool watching = m_watcher.start([this] { scheduleScan(m_timing.downloadSettle); });
    setUnreadable(!watching);
}

void DownloadsAnnouncer::stop()
{
    if (!m_isRunning)
        return;
    m_isRunning = false;
    // Listings still under way carry the old number and are dropped, even when start() follows
    // before they answer.
    ++m_run;
    m_scanTask.reset();
    m_watcher.stop();
    m_tracker.reset();
    setUnreadable(false);
}

void DownloadsAnnouncer::scheduleScan(double after)
{
    // Settle scans and rechecks share this one task, so a folder event takes the place of a
    // waiting recheck.
    m_scanTask = m_scheduler.after(after, [this] { scan(); });
}

void DownloadsAnnouncer::scan()
{
    const quint64 run = m_run;
    const quint64 asked = ++m_scansAsked;
    m_folder.list(this, [this, run, asked](FolderListing::Listing listing) {
        // If scans 1 and 2 are under way and 2 answers first, 1 is dropped since 1 < 2. Applying
        // it would take the tracker back to an older set of names, and an item already announced
        // would look new in scan 3.
        if (run != m_run || asked < m_scansApplied)
            return;
        m_scansApplied = asked;
        apply(listing);
    });
}

void DownloadsAnnouncer::apply(const FolderListing::Listing& listing)
{
    // A listing that fails here changes nothing; the next folder event lists again.
    if (!listing || !m_isRunning || !m_tracker)
        return;
    for (const FolderEntry& entry : m_tracker->update(*listing))
        announce(entry);
    // An item that stays empty or unreadable stops asking after the limit; the event of its
    // final write lists again.
    if (m_tracker->wantsRecheck() && !m_scanTask.isPending())
        scheduleScan(m_timing.downloadRecheck);
}

void DownloadsAnnouncer::announce(const FolderEntry& entry)
{
    const QString path = QDir(m_folderPath).filePath(entry.name);
    const QUrl url = QUrl::fromLocalFile(path);
    // The action and the view factory capture copies, not this, so neither refers back to the
    // announcer when the peek is used later.
    m_poster.post(NotchActivity(
        QUuid::createUuid(), moduleID, NotchActivity::Priority::normal,
        NotchActivity::Lifetime::fixed(HubDesign::HubTiming::peekDurationNormal), NotchActivity::Style::standard,
        tr("Downloaded"), entry.name, std::nullopt, false, false, [reveal = m_reveal, path] { reveal(path); },
        [url, entry](QWidget* parent) -> QWidget* { return new DownloadPeekView(url, entry, parent); }));
}

void DownloadsAnnouncer::setUnreadable(bool unreadable)
{
    if (m_settings.downloadsFolderUnreadable() != unreadable)
        m_settings.setDownloadsFolderUnreadable(unreadable);
}

} // namespace NotchKit
