// Reads a temporary vdir tree of 5,000 events: once with nothing parsed yet (full), then after
// one file is rewritten in place, twice: by listing the tree (as without a folder watch) and with
// the folder watch's note of that file (inotify, as the module runs). Prints the times. Target
// for the read after the watch's note: under 5 ms. Exits 1 when a read finds the wrong number of
// events, a read after one change parses more than that file, or the watched read lists a folder.
#include <ModuleCalendar/CalendarSystemEvents.h>
#include <ModuleCalendar/Store/CalendarChanges.h>
#include <ModuleCalendar/Store/IcsCalendarTree.h>

#include <HubCore/Platform/SystemClock.h>
#include <HubCore/Platform/SystemTimeNotices.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int itemCount = 5000;

QByteArray item(int index, int minute)
{
    const QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(8, 0), QTimeZone::utc()).addSecs(index * 60 + minute);
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VEVENT\r\nUID:item-" + QByteArray::number(index)
           + "\r\nSUMMARY:Item " + QByteArray::number(index) + "\r\nDTSTART:"
           + start.toString("yyyyMMdd'T'HHmmss'Z'").toLatin1() + "\r\nDURATION:PT30M\r\nLOCATION:Room "
           + QByteArray::number(index % 40) + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Rewritten where it lies: the same file, truncated and written again.
bool writeItem(const QString& folder, int index, int minute)
{
    QFile file(folder + QStringLiteral("/item-%1.ics").arg(index));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(item(index, minute)) > 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("account/calendar"));
    QDir().mkpath(folder);
    for (int i = 0; i < itemCount; ++i)
        if (!writeItem(folder, i, 0))
            return 1;

    using namespace ModuleCalendar;
    const IcsCalendarTree::Options options{root.path(), {}, QTimeZone::utc()};
    const CalendarSchedule::DateRange range{
        double(QDateTime(QDate(2026, 3, 1), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch()),
        double(QDateTime(QDate(2026, 3, 10), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch())};
    const QSet<QString> ids{QStringLiteral("account/calendar")};

    // The module's folder watch, noting what changed for the watched tree.
    HubCore::SystemClock clock;
    HubCore::QtScheduler scheduler(clock);
    HubCore::TimeNotices notices;
    auto changes = std::make_shared<CalendarChanges>();
    LinuxCalendarSystemEvents watch(notices, scheduler, [path = root.path()] { return path; }, changes);
    bool heard = false;
    QObject::connect(&watch, &CalendarSystemEvents::storeChanged, [&heard] { heard = true; });
    watch.start();

    IcsCalendarTree listed(std::make_shared<PosixVdirReader>());
    IcsCalendarTree watched(std::make_shared<PosixVdirReader>(), changes);

    QElapsedTimer timer;
    timer.start();
    const qsizetype fullCount = listed.events(options, range, ids).size();
    const double full = timer.nsecsElapsed() / 1e6;
    const bool watchedFull = watched.events(options, range, ids).size() == itemCount;

    if (!writeItem(folder, itemCount / 2, 7))
        return 1;
    // The watch hears the close of the write.
    const QDeadlineTimer deadline(5000);
    while (!heard && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    qint64 parsedBefore = listed.parsedFiles();
    timer.restart();
    const qsizetype listedCount = listed.events(options, range, ids).size();
    const double byListing = timer.nsecsElapsed() / 1e6;
    const qint64 parsedByListing = listed.parsedFiles() - parsedBefore;

    parsedBefore = watched.parsedFiles();
    const qint64 listedBefore = watched.listedFolders();
    timer.restart();
    const qsizetype watchedCount = watched.events(options, range, ids).size();
    const double byWatch = timer.nsecsElapsed() / 1e6;
    const qint64 parsedByWatch = watched.parsedFiles() - parsedBefore;
    const qint64 foldersListed = watched.listedFolders() - listedBefore;

    std::printf("items: %d\nfull read: %.1f ms\n"
                "read after one file changed, by listing the tree: %.1f ms, %lld file(s) parsed\n"
                "read after one file changed, from the folder watch: %.2f ms, %lld file(s) parsed, %lld folder(s) "
                "listed\ntarget for the read from the folder watch: under 5 ms\n",
                itemCount, full, byListing, static_cast<long long>(parsedByListing), byWatch,
                static_cast<long long>(parsedByWatch), static_cast<long long>(foldersListed));
    watch.stop();
    const bool counts = fullCount == itemCount && listedCount == itemCount && watchedCount == itemCount && watchedFull;
    return counts && heard && parsedByListing == 1 && parsedByWatch == 1 && foldersListed == 0 ? 0 : 1;
}
