/*
 * Counts live QObjects by putting its own callbacks into Qt's hook table, and writes the total to
 * a file at an interval. The callbacks adjust one atomic counter from whichever thread makes or
 * destroys an object, then call the hook that was there before. When the environment names a file,
 * the hooks go in first and the reporting timer follows once there is an object to own it.
 */
#include <App/Diagnostics/ObjectCounter.h>

#include <QFile>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

// QtCore's table of debugging hooks (stable since Qt 5.4, the interface debuggers and object
// inspectors use): a version, the table size and the version of Qt, then the callbacks.
extern Q_DECL_IMPORT quintptr qtHookData[];

namespace Brimvale::ObjectCounter {

namespace {

enum HookIndex : std::size_t { hookDataVersion = 0, hookDataSize = 1, addQObject = 3, removeQObject = 4 };
using ObjectCallback = void (*)(QObject*);

std::atomic<std::int64_t> live{0};
std::atomic<bool> installed{false};
// Whatever another tool had hooked keeps being called.
ObjectCallback previousAdd = nullptr;
ObjectCallback previousRemove = nullptr;

void objectAdded(QObject* object)
{
    // Relaxed order is enough, because the number stands alone and no other data is read on the
    // strength of it.
    live.fetch_add(1, std::memory_order_relaxed);
    if (previousAdd)
        previousAdd(object);
}

void objectRemoved(QObject* object)
{
    live.fetch_sub(1, std::memory_order_relaxed);
    if (previousRemove)
        previousRemove(object);
}

constexpr int reportIntervalMs = 5000;

} // namespace

bool install()
{
    if (installed.load())
        return true;
    // The table must reach index 4, so a size of 4 is refused and 5 is the smallest accepted.
    if (qtHookData[hookDataVersion] < 1 || qtHookData[hookDataSize] <= removeQObject)
        return false;
    // The old entries are saved before they are replaced, so the first call of a new hook already
    // finds the one to pass on to.
    previousAdd = reinterpret_cast<ObjectCallback>(qtHookData[addQObject]);
    previousRemove = reinterpret_cast<ObjectCallback>(qtHookData[removeQObject]);
    qtHookData[addQObject] = reinterpret_cast<quintptr>(&objectAdded);
    qtHookData[removeQObject] = reinterpret_cast<quintptr>(&objectRemoved);
    installed.store(true);
    return true;
}

bool isInstalled() { return installed.load(); }

std::int64_t liveObjects() { return live.load(std::memory_order_relaxed); }

bool writeCount(const QString& path)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".tmp";
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%lld\n", static_cast<long long>(liveObjects()));
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // A short write counts as a failure, which leaves the target as it was and removes the
    // temporary file.
    const bool written = ::write(fd, line, length) == length;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

QString installFromEnvironment()
{
    const QString path = qEnvironmentVariable(environmentVariable);
    // The path is tested first, so without the variable Qt's table is left untouched.
    if (path.isEmpty() || !install())
        return {};
    return path;
}

void startReporting(const QString& path, QObject* context)
{
    // This first count is taken before the timer exists; later ones include the timer, itself a
    // QObject.
    writeCount(path);
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [path] { writeCount(path); });
    timer->start(reportIntervalMs);
}

} // namespace Brimvale::ObjectCounter
