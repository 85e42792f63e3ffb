#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <optional>

namespace ModuleScreenshots::ScreenshotFolder {

// Extensions that count as images, lower case.
const QSet<QString>& imageExtensions();
// Name beginnings by which a file counts as a screenshot.
const QStringList& knownNamePrefixes();

// The folder GNOME Screenshot saves into ("auto-save-directory" of its settings), when its
// settings are installed and the value is set.
std::optional<QString> gnomeScreenshotFolder();
// The folder Spectacle saves into ("imageSaveLocation" of `spectaclerc` in `configFolder`, or
// the older "default-save-location"), when set.
std::optional<QString> spectacleFolder(const QString& configFolder);

// Where the desktop's screenshot tool saves: the folder set in the tool's own settings (the
// desktop's own tool first: Spectacle on KDE, GNOME Screenshot elsewhere), else the pictures
// folder's "Screenshots", where both save by default; nothing when neither is known.
std::optional<QString> screenshotToolLocation();

// The folder `location` names ("~" expanded) when it is an existing folder, else `home`'s
// Desktop. Never fails.
QString systemDefault(const std::optional<QString>& location, const QString& home);
QString systemDefault(const QString& home);

struct ListingError {
    int code = 0;
    bool operator==(const ListingError&) const = default;
};

// Whether a file is marked as written by a screen capture. No Linux screenshot tool marks its
// files, so the live rule answers false.
using CaptureMarkTest = std::function<bool(const QByteArray& path)>;
bool isMarkedAsScreenCapture(const QByteArray& path);

// Whether a file name (valid UTF-8, already decoded) names a screenshot: not hidden, an image
// extension, and a known prefix (canonically equal, case significant) or the capture mark.
bool isScreenshotName(const QString& name, bool markedAsCapture);

// The absolute paths of the screenshots directly in `folder`, in listing order: regular files
// only (a symbolic link is none), hidden names and names that are not UTF-8 skipped.
std::expected<QStringList, ListingError> screenshots(const QString& folder,
                                                     const CaptureMarkTest& isMarked = isMarkedAsScreenCapture);

// Polls the file's size every `pollInterval` seconds on `scheduler` and answers true once two
// reads in a row give the same non-zero size while `isSettled` says the writer has closed it;
// false at the deadline or as soon as the file cannot be read. The first read comes on a later
// turn, never inside this call. Resetting the handle cancels the wait: no answer comes then.
[[nodiscard]] HubCore::ScheduledTask waitUntilStable(const QString& path, HubCore::Scheduler& scheduler,
                                                     double pollInterval, double timeout,
                                                     std::function<bool()> isSettled, std::function<void(bool)> answer);

} // namespace ModuleScreenshots::ScreenshotFolder
