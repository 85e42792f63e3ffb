// Reads a temporary vdir tree of 5,000 events twice: once with nothing parsed yet (full) and
// once after one file changed (incremental), and prints both times. Target for the
// incremental read: under 20 ms. Exits 1 when a read finds the wrong number of events or the
// incremental read parses more than the one changed file.
#include <ModuleCalendar/Store/IcsCalendarTree.h>

#include <QCoreApplication>
#include <QDateTime>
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
    IcsCalendarTree tree(std::make_shared<PosixVdirReader>());
    const IcsCalendarTree::Options options{root.path(), {}, QTimeZone::utc()};
    const CalendarSchedule::DateRange range{
        double(QDateTime(QDate(2026, 3, 1), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch()),
        double(QDateTime(QDate(2026, 3, 10), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch())};
    const QSet<QString> ids{QStringLiteral("account/calendar")};

    QElapsedTimer timer;
    timer.start();
    const qsizetype fullCount = tree.events(options, range, ids).size();
    const double full = timer.nsecsElapsed() / 1e6;

    if (!writeItem(folder, itemCount / 2, 7))
        return 1;
    const qint64 parsedBefore = tree.parsedFiles();
    timer.restart();
    const qsizetype incrementalCount = tree.events(options, range, ids).size();
    const double incremental = timer.nsecsElapsed() / 1e6;
    const qint64 parsed = tree.parsedFiles() - parsedBefore;

    std::printf("items: %d\nfull read: %.1f ms\nincremental read (one file changed): %.1f ms, %lld file(s) parsed\n"
                "target for the incremental read: under 20 ms\n",
                itemCount, full, incremental, static_cast<long long>(parsed));
    return fullCount == itemCount && incrementalCount == itemCount && parsed == 1 ? 0 : 1;
}
