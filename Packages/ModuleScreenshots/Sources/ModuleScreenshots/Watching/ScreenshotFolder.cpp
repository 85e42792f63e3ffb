/*
 * Finds the folder screenshots are saved to, lists the screenshots in a folder, and waits for a
 * new file to stop growing. The folder comes from the desktop tools' own settings through
 * screenshotToolLocation(), and systemDefault() turns that into an existing folder or falls back
 * to Desktop. Listing works on raw file name bytes and leaves the name rule to isScreenshotName().
 * The wait is a chain of scheduled polls sharing one StabilityWait, which ends in finish() or by
 * cancelling the handle.
 */
#include <ModuleScreenshots/Watching/ScreenshotFolder.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QUrl>

#include <HubCore/Platform/OpenedLibrary.h>

// GLib names a struct member "signals", which Qt's keyword macro would rewrite.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace ModuleScreenshots::ScreenshotFolder {

namespace {

// Strict decoding: Stateless makes a sequence cut off at the end an error instead of being kept
// for a next call, so such names are refused rather than altered.
std::optional<QString> decodedName(const char* raw)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = decoder.decode(QByteArrayView(raw));
    if (decoder.hasError())
        return std::nullopt;
    return name;
}

// A tool's folder value: a file URL or a path ("~" is expanded later); nothing when empty or
// another kind of URL.
std::optional<QString> folderFrom(const QString& value)
{
    if (value.isEmpty())
        return std::nullopt;
    if (value.startsWith(QLatin1String("file:"))) {
        const QString local = QUrl(value).toLocalFile();
        if (local.isEmpty())
            return std::nullopt;
        return QDir::cleanPath(local);
    }
    if (value.contains(QLatin1String("://")))
        return std::nullopt;
    // One trailing slash is dropped, so "/data/shots/" becomes "/data/shots"; the size check keeps
    // the root "/" whole.
    return value.size() > 1 && value.endsWith(QLatin1Char('/')) ? value.chopped(1) : value;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

const QSet<QString>& imageExtensions()
{
    static const QSet<QString> extensions{QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                          QStringLiteral("heic"), QStringLiteral("tiff"), QStringLiteral("tif"),
                                          QStringLiteral("gif"),  QStringLiteral("bmp")};
    return extensions;
}

// Kept in composed form because isScreenshotName() composes the file name before comparing; a
// decomposed prefix here would never match.
const QStringList& knownNamePrefixes()
{
    static const QStringList prefixes{
        QStringLiteral("Screenshot"), QStringLiteral("Screen Shot"), QStringLiteral("Ekran Resmi"),
        QString(QStringLiteral("Ekran G\u00f6r\u00fcnt\u00fcs\u00fc")).normalized(QString::NormalizationForm_C)};
    return prefixes;
}

// GSettings, opened only when the folder is looked up: linked, libgio and what it brings would be
// loaded into every start of the application.
struct Gio {
    // decltype takes each exact signature from the GLib headers without evaluating the expression,
    // so no link to the library arises.
    decltype(&g_settings_schema_source_get_default) defaultSource = nullptr;
    decltype(&g_settings_schema_source_lookup) lookup = nullptr;
    decltype(&g_settings_schema_has_key) hasKey = nullptr;
    decltype(&g_settings_new_full) settingsFor = nullptr;
    decltype(&g_settings_get_string) stringOf = nullptr;
    decltype(&g_settings_schema_unref) unrefSchema = nullptr;
    decltype(&g_object_unref) unref = nullptr;
    decltype(&g_free) free = nullptr;

    static const Gio* get()
    {
        // Initialised once for the process, and a failure is remembered too: without the library,
        // later calls return null without trying again.
        static const std::optional<Gio> gio = []() -> std::optional<Gio> {
            // Kept open: GLib's types, once registered, stay for the process's life.
            void* handle = HubCore::OpenedLibrary::open("libgio-2.0.so.0");
            if (!handle)
                return std::nullopt;
            using HubCore::OpenedLibrary::resolve;
            // All or nothing: one missing function gives no table at all, so callers need to check
            // only the pointer and never a single member.
            Gio functions;
            if (!resolve(handle, "g_settings_schema_source_get_default", functions.defaultSource)
                || !resolve(handle, "g_settings_schema_source_lookup", functions.lookup)
                || !resolve(handle, "g_settings_schema_has_key", functions.hasKey)
                || !resolve(handle, "g_settings_new_full", functions.settingsFor)
                || !resolve(handle, "g_settings_get_string", functions.stringOf)
                || !resolve(handle, "g_settings_schema_unref", functions.unrefSchema)
                || !resolve(handle, "g_object_unref", functions.unref) || !resolve(handle, "g_free", functions.free))
                return std::nullopt;
            return functions;
        }();
        return gio ? &*gio : nullptr;
    }
};

std::optional<QString> gnomeScreenshotFolder()
{
    const Gio* gio = Gio::get();
    if (!gio)
        return std::nullopt;
    GSettingsSchemaSource* source = gio->defaultSource();
    if (!source)
        return std::nullopt;
    // The schema is looked up first because GSettings aborts the process when asked for a schema
    // that is not installed. TRUE searches the parent sources as well.
    GSettingsSchema* schema = gio->lookup(source, "org.gnome.gnome-screenshot", TRUE);
    if (!schema)
        return std::nullopt;
    std::optional<QString> folder;
    // Reading a key the schema lacks would abort too, hence this test before
    // g_settings_get_string.
    if (gio->hasKey(schema, "auto-save-directory")) {
        GSettings* settings = gio->settingsFor(schema, nullptr, nullptr);
        gchar* value = gio->stringOf(settings, "auto-save-directory");
        folder = folderFrom(QString::fromUtf8(value));
        // The string belongs to the caller and is freed only after QString has copied it. The
        // schema is released below on both paths, with or without the key.
        gio->free(value);
        gio->unref(settings);
    }
    gio->unrefSchema(schema);
    return folder;
}

std::optional<QString> spectacleFolder(const QString& configFolder)
{
    QFile file(QDir(configFolder).filePath(QStringLiteral("spectaclerc")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    // Today's key first, then the one older versions wrote.
    const struct {
        QLatin1StringView group;
        QLatin1StringView key;
    } keys[] = {{QLatin1StringView("ImageSave"), QLatin1StringView("imageSaveLocation")},
                {QLatin1StringView("General"), QLatin1StringView("default-save-location")}};
    // One slot per entry of `keys`, so the preferred key wins wherever it stands in the file. If a
    // key occurs twice, its last line counts, even when that value yields no folder.
    std::optional<QString> found[2];
    QString group;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" as well as those with nothing before it.
        if (equals <= 0)
            continue;
        QString key = line.left(equals).trimmed();
        // "key[$e]" asks for $HOME and the like to be expanded.
        const bool expands = key.endsWith(QLatin1String("[$e]"));
        if (expands)
            key.chop(4);
        QString value = line.mid(equals + 1).trimmed();
        // Must happen before folderFrom(), which would not know the variable. With home /home/a,
        // "imageSaveLocation[$e]=$HOME/Shots" is read as key "imageSaveLocation" and value
        // "/home/a/Shots".
        if (expands)
            value.replace(QLatin1String("$HOME"), QDir::homePath());
        for (int i = 0; i < 2; ++i) {
            if (group == keys[i].group && key == keys[i].key)
                found[i] = folderFrom(value);
        }
    }
    return found[0] ? found[0] : found[1];
}

std::optional<QString> screenshotToolLocation()
{
    // The variable is a colon-separated list, so "KDE" must match a whole entry. Unset, it gives
    // no match and GNOME Screenshot is asked first.
    const bool kde = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':')).contains(QLatin1String("KDE"));
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // A lambda, so the file is read only when its turn comes: a folder found by the first tool
    // leaves the second unasked.
    const auto spectacle = [&] { return spectacleFolder(config); };
    if (auto set = kde ? spectacle() : gnomeScreenshotFolder())
        return set;
    if (auto set = kde ? gnomeScreenshotFolder() : spectacle())
        return set;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        return std::nullopt;
    return QDir(pictures).filePath(QStringLiteral("Screenshots"));
}

// "~" stands for the process's own home, while `home` serves only the fallback. For "~/Shots",
// mid(1) keeps the slash, giving "/home/a" + "/Shots". The fallback is returned without checking
// that it exists.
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
    // Position 0 or -1 means no base name or no extension. Only the last dot counts, so
    // "Screenshot 12.30.PNG" is tested as "png".
    if (dot <= 0 || !imageExtensions().contains(name.mid(dot + 1).toLower()))
        return false;
    if (markedAsCapture)
        return true;
    // Some systems store accents as separate marks; composing lets such a name match the "Ekran
    // Görüntüsü" prefix.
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
    // O_DIRECTORY makes the open itself fail for anything but a folder, so the caller gets that
    // error code.
    const int fd = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(ListingError{errno});
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
    if (!dir) {
        // errno is saved first because close() may overwrite it. The descriptor is closed by hand
        // here only; once fdopendir() succeeds, the DIR owns it and closedir() closes it.
        const int error = errno;
        ::close(fd);
        return std::unexpected(ListingError{error});
    }
    QStringList found;
    int readError = 0;
    for (;;) {
        // readdir() returns null both at the end and on failure, and only errno tells them apart.
        // It is cleared on each turn because the calls further down may have set it.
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
            // Resolved relative to the open folder and without following links, so a symbolic link
            // is rejected here just as the type check rejects it below.
            if (::fstatat(::dirfd(dir.get()), raw, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
                continue;
        } else if (entry->d_type != DT_REG) {
            continue;
        }
        const std::optional<QString> name = decodedName(raw);
        if (!name)
            continue;
        // Built from the raw bytes, so the mark test gets the exact name on disk, not a decoded
        // and encoded one.
        const QByteArray path = folderPath + '/' + raw;
        // The mark is only asked of image files, as reading it costs a system call.
        const qsizetype dot = name->lastIndexOf(QLatin1Char('.'));
        if (dot <= 0 || !imageExtensions().contains(name->mid(dot + 1).toLower()))
            continue;
        // The mark is evaluated before isScreenshotName() runs, which is why the extension is
        // tested above although that function tests it again. An empty `isMarked` counts as
        // unmarked.
        if (isScreenshotName(*name, isMarked && isMarked(path)))
            found.append(QFile::decodeName(path));
    }
    // A failure midway discards what was found, so callers never take a partial list for a full
    // one.
    if (readError != 0)
        return std::unexpected(ListingError{readError});
    return found;
}

namespace {

// State of one wait. The handle's cancel callback owns it, while `handle` points back only weakly,
// so the two do not keep each other alive. `scheduler` is a plain pointer and must outlive the
// wait.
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

// Ends the wait with at most one answer. The callback is moved out and the member cleared before
// the call, so a second finish() or a cancel from inside the answer finds nothing to run.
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
    // Captured weakly: a poll due after the wait has gone does nothing. `alive` then holds the
    // state through poll(), even if the answer drops the handle.
    wait->next = wait->scheduler->after(delay, [weak] {
        if (auto alive = weak.lock())
            poll(alive);
    });
}

void poll(const std::shared_ptr<StabilityWait>& wait)
{
    // Checked before the file is read, so at the deadline the answer is false even for a file that
    // has just become stable. A timeout of 0 therefore fails on the first poll.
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
    // Sizes 0, 4096, 4096 give true on the third read, provided `isSettled` agrees; while it does
    // not, polling goes on. The first read can never succeed, as lastSize is still empty, and an
    // empty file never counts. Without an `isSettled` callback, size alone decides.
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
    // Cancelling drops both the answer and the pending poll.
    state->onCancel = [wait] {
        wait->answer = nullptr;
        wait->next.reset();
    };
    // Goes through the scheduler even with no delay, so the caller holds its handle before an
    // answer can arrive.
    schedule(wait, 0);
    return HubCore::ScheduledTask(state);
}

} // namespace ModuleScreenshots::ScreenshotFolder
