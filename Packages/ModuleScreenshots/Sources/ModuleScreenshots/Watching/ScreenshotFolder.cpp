#include <ModuleScreenshots/Watching/ScreenshotFolder.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace ModuleScreenshots::ScreenshotFolder {

namespace {

std::optional<QString> decodedName(const char* raw)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = decoder.decode(QByteArrayView(raw));
    if (decoder.hasError())
        return std::nullopt;
    return name;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

const QSet<QString>& imageExtensions()
{
    static const QSet<QString> extensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                          QStringLiteral("heic"), QStringLiteral("tiff"), QStringLiteral("tif"),
                                          QStringLiteral("gif"), QStringLiteral("bmp")};
    return extensions;
}

const QStringList& knownNamePrefixes()
{
    static const QStringList prefixes{
        QStringLiteral("Screenshot"), QStringLiteral("Screen Shot"), QStringLiteral("Ekran Resmi"),
        QString(QStringLiteral("Ekran G\u00f6r\u00fcnt\u00fcs\u00fc")).normalized(QString::NormalizationForm_C)};
    return prefixes;
}

std::optional<QString> screenshotToolLocation()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        return std::nullopt;
    return QDir(pictures).filePath(QStringLiteral("Screenshots"));
}

QString systemDefault(const std::optional<QString>& location, const QString& home)
{
    if (location && !location->isEmpty()) {
        QString expanded = *location;
        if (expanded == QLatin1String("~"))
            expanded = QDir::homePath();
        else if (expanded.startsWith(QLatin1String("~/")))
            expanded = QDir::homePath() + expanded.mid(1);
        if (QFileInfo(expanded).isDir())
            return QDir::cleanPath(expanded);
    }
    return QDir(home).filePath(QStringLiteral("Desktop"));
}

QString systemDefault(const QString& home) { return systemDefault(screenshotToolLocation(), home); }

bool isMarkedAsScreenCapture(const QByteArray& /*path*/) { return false; }

bool isScreenshotName(const QString& name, bool markedAsCapture)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || !imageExtensions().contains(name.mid(dot + 1).toLower()))
        return false;
    if (markedAsCapture)
        return true;
    const QString composed = name.normalized(QString::NormalizationForm_C);
    for (const QString& prefix : knownNamePrefixes()) {
        if (!prefix.isEmpty() && composed.startsWith(prefix, Qt::CaseSensitive))
            return true;
    }
    return false;
}

std::expected<QStringList, ListingError> screenshots(const QString& folder, const CaptureMarkTest& isMarked)
{
    const QByteArray folderPath = QFile::encodeName(folder);
    const int fd = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(ListingError{errno});
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return std::unexpected(ListingError{error});
    }
    QStringList found;
    int readError = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            readError = errno;
            break;
        }
        const char* raw = entry->d_name;
        if (raw[0] == '.')
            continue;
        // The type from the listing where the file system gives one; a stat only otherwise.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            if (::fstatat(::dirfd(dir.get()), raw, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
                continue;
        } else if (entry->d_type != DT_REG) {
            continue;
        }
        const std::optional<QString> name = decodedName(raw);
        if (!name)
            continue;
        const QByteArray path = folderPath + '/' + raw;
        // The mark is only asked of image files, as reading it costs a system call.
        const qsizetype dot = name->lastIndexOf(QLatin1Char('.'));
        if (dot <= 0 || !imageExtensions().contains(name->mid(dot + 1).toLower()))
            continue;
        if (isScreenshotName(*name, isMarked && isMarked(path)))
            found.append(QFile::decodeName(path));
    }
    if (readError != 0)
        return std::unexpected(ListingError{readError});
    return found;
}

namespace {

struct StabilityWait {
    QByteArray path;
    HubCore::Scheduler* scheduler = nullptr;
    double pollInterval = 0;
    double deadline = 0;
    std::optional<qint64> lastSize;
    std::function<bool()> isSettled;
    std::function<void(bool)> answer;
    HubCore::ScheduledTask next;
    std::weak_ptr<HubCore::Detail::ScheduledState> handle;
};

void finish(const std::shared_ptr<StabilityWait>& wait, bool stable)
{
    if (auto handle = wait->handle.lock())
        handle->fired = true;
    auto answer = std::move(wait->answer);
    wait->answer = nullptr;
    if (answer)
        answer(stable);
}

void poll(const std::shared_ptr<StabilityWait>& wait);

void schedule(const std::shared_ptr<StabilityWait>& wait, double delay)
{
    std::weak_ptr<StabilityWait> weak = wait;
    wait->next = wait->scheduler->after(delay, [weak] {
        if (auto alive = weak.lock())
            poll(alive);
    });
}

void poll(const std::shared_ptr<StabilityWait>& wait)
{
    if (wait->scheduler->clock().now() >= wait->deadline) {
        finish(wait, false);
        return;
    }
    struct stat info {};
    if (::stat(wait->path.constData(), &info) != 0) {
        finish(wait, false);
        return;
    }
    const qint64 size = info.st_size;
    if (wait->lastSize && *wait->lastSize == size && size >= 1 && (!wait->isSettled || wait->isSettled())) {
        finish(wait, true);
        return;
    }
    wait->lastSize = size;
    schedule(wait, wait->pollInterval);
}

} // namespace

HubCore::ScheduledTask waitUntilStable(const QString& path, HubCore::Scheduler& scheduler, double pollInterval,
                                       double timeout, std::function<bool()> isSettled,
                                       std::function<void(bool)> answer)
{
    auto wait = std::make_shared<StabilityWait>();
    wait->path = QFile::encodeName(path);
    wait->scheduler = &scheduler;
    wait->pollInterval = pollInterval;
    wait->deadline = scheduler.clock().now() + timeout;
    wait->isSettled = std::move(isSettled);
    wait->answer = std::move(answer);

    auto state = std::make_shared<HubCore::Detail::ScheduledState>();
    wait->handle = state;
    state->onCancel = [wait] {
        wait->answer = nullptr;
        wait->next.reset();
    };
    schedule(wait, 0);
    return HubCore::ScheduledTask(state);
}

} // namespace ModuleScreenshots::ScreenshotFolder
