// Reads a temporary vdir tree of 5,000 events: once with nothing parsed yet (full), then, in each
// of 21 rounds, after one file is rewritten in place, twice: by listing the tree (as without a
// folder watch) and with the folder watch's note of that file (inotify, as the module runs).
// Prints the full time and the median and least of the rounds. Target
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

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int itemCount = 5000;

QByteArray item(int index, int minute)
{
    const QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(8, 0), QTimeZone::utc()).addSecs(index * 60 + minute);
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VEVENT\r\nUID:item-"
           + QByteArray::number(index) + "\r\nSUMMARY:Item " + QByteArray::number(index) + "\r\nDTSTART:"
           + start.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1() + "\r\nDURATION:PT30M\r\nLOCATION:Room "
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
    LinuxCalendarSystemEvents watch(
        notices, scheduler, [path = root.path()] { return path; }, changes);
    bool heard = false;
    QObject::connect(&watch, &CalendarSystemEvents::storeChanged, &watch, [&heard] { heard = true; });
    watch.start();

    IcsCalendarTree listed(std::make_shared<PosixVdirReader>());
    IcsCalendarTree watched(std::make_shared<PosixVdirReader>(), changes);

    QElapsedTimer timer;
    timer.start();
    const qsizetype fullCount = listed.events(options, range, ids).size();
    const double full = timer.nsecsElapsed() / 1e6;
    const bool watchedFull = watched.events(options, range, ids).size() == itemCount;

    // Each round rewrites one file in place, lets the watch hear it, then reads both ways.
    constexpr int rounds = 21;
    std::vector<double> byListing;
    std::vector<double> byWatch;
    bool heardAll = true;
    bool oneParsed = true;
    qint64 foldersListed = 0;
    for (int round = 0; round < rounds; ++round) {
        heard = false;
        if (!writeItem(folder, itemCount / 2 + round, 7))
            return 1;
        const QDeadlineTimer deadline(5000);
        while (!heard && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        heardAll = heardAll && heard;

        qint64 parsedBefore = listed.parsedFiles();
        timer.restart();
        const qsizetype listedCount = listed.events(options, range, ids).size();
        byListing.push_back(timer.nsecsElapsed() / 1e6);
        oneParsed = oneParsed && listed.parsedFiles() - parsedBefore == 1 && listedCount == itemCount;

        parsedBefore = watched.parsedFiles();
        const qint64 listedBefore = watched.listedFolders();
        timer.restart();
        const qsizetype watchedCount = watched.events(options, range, ids).size();
        byWatch.push_back(timer.nsecsElapsed() / 1e6);
        oneParsed = oneParsed && watched.parsedFiles() - parsedBefore == 1 && watchedCount == itemCount;
        foldersListed += watched.listedFolders() - listedBefore;
    }
    const auto median = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    const auto least = [](const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); };

    std::printf("items: %d\nfull read: %.1f ms\n"
                "read after one file changed, by listing the tree: median %.1f ms, least %.1f ms\n"
                "read after one file changed, from the folder watch: median %.2f ms, least %.2f ms, %lld folder(s) "
                "listed\n(%d rounds, one file rewritten in place and parsed again in each)\n"
                "target for the read from the folder watch: under 5 ms\n",
                itemCount, full, median(byListing), least(byListing), median(byWatch), least(byWatch),
                static_cast<long long>(foldersListed), rounds);
    watch.stop();
    return fullCount == itemCount && watchedFull && heardAll && oneParsed && foldersListed == 0 ? 0 : 1;
}
