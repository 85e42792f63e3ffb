#pragma once

#include <NotchKit/SystemEvents/DownloadTracker.h>
#include <NotchKit/SystemEvents/FolderListing.h>
#include <NotchKit/SystemEvents/SystemEventTiming.h>

#include <HubCore/Platform/Scheduler.h>

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace NotchKit {

class ActivityPosting;
class FolderWatching;
class NotchActivity;
class NotchSettings;

// Shows the item at `path` selected in the file manager on `bus`; opens its folder through
// `openFolder` when the name cannot be handed over intact or no file manager answers.
void revealItem(const QDBusConnection& bus, const QString& path, std::function<void(const QUrl&)> openFolder = {});
// Shows the items at `paths` selected together, in one request. Items that are gone (or whose
// name cannot be handed over intact) are left out; when none is left, or no file manager
// answers, opens one folder: that of the last item shown, else that of the last item.
void revealItems(const QDBusConnection& bus, const QStringList& paths,
                 std::function<void(const QUrl&)> openFolder = {});

// Posts a peek for every item that finishes arriving in the watched folder, with an action that
// reveals it. A burst of folder events leads to one listing after the settle; while items are
// still arriving the folder is listed again after each recheck. Raises the settings' unreadable
// flag when the folder cannot be listed or watched. Posts under the module id "downloads".
// Main thread.
class DownloadsAnnouncer final : public QObject {
    Q_OBJECT
public:
    static inline const QString moduleID = QStringLiteral("downloads");
    // Reveals the item at the given path.
    using Reveal = std::function<void(const QString& path)>;

    // Everything given must outlive it. Without `reveal` the session bus's file manager is asked.
    DownloadsAnnouncer(ActivityPosting& poster, NotchSettings& settings, FolderListing& folder, FolderWatching& watcher,
                       QString folderPath, HubCore::Scheduler& scheduler,
                       SystemEventTiming timing = SystemEventTiming(), Reveal reveal = {}, QObject* parent = nullptr);
    ~DownloadsAnnouncer() override;

    // Both do nothing when already in that state.
    void start();
    void stop();
    bool isRunning() const { return m_isRunning; }
    const std::optional<DownloadTracker>& tracker() const { return m_tracker; }
    bool isScanScheduled() const { return m_scanTask.isPending(); }

private:
    void begin(const FolderListing::Listing& listing);
    void scheduleScan(double after);
    void scan();
    void apply(const FolderListing::Listing& listing);
    void announce(const FolderEntry& entry);
    void setUnreadable(bool unreadable);

    ActivityPosting& m_poster;
    NotchSettings& m_settings;
    FolderListing& m_folder;
    FolderWatching& m_watcher;
    QString m_folderPath;
    HubCore::Scheduler& m_scheduler;
    SystemEventTiming m_timing;
    Reveal m_reveal;
    std::optional<DownloadTracker> m_tracker;
    HubCore::ScheduledTask m_scanTask;
    bool m_isRunning = false;
    // Bumped on every start and stop, so answers to listings of an earlier run are dropped.
    quint64 m_run = 0;
    // Listings answered out of order: only the newest request's answer and later ones count.
    quint64 m_scansAsked = 0;
    quint64 m_scansApplied = 0;
};

} // namespace NotchKit
