/*
 * Moves a file into a root folder without ever replacing another one. The destination is tested
 * twice: first by its text, through isInside, then by where its existing folders really lead,
 * through existingFoldersInside. That second test runs before the missing folders are made and
 * again after, so it must stay on both sides of mkpath. Only then is the file renamed, or linked
 * and unlinked where the rename is not available.
 */
#include <ModuleScreenshots/Pipeline/ScreenshotFiler.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ModuleScreenshots::ScreenshotFiler {

namespace {

std::unexpected<ScreenshotFilerError> failure(ScreenshotFilerError::Kind kind, int code, const QString& path)
{
    return std::unexpected(ScreenshotFilerError{kind, code, path});
}

std::optional<QString> realPath(const QString& path)
{
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), resolved))
        return std::nullopt;
    return QFile::decodeName(resolved);
}

bool exists(const QString& path)
{
    // lstat does not follow a final link, so a dangling link counts as existing; realPath then
    // fails on it and existingFoldersInside refuses the destination.
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// A symbolic link among the destination's folders may lead out of the root: compare where the
// deepest existing one really is.
bool existingFoldersInside(const QString& folder, const QString& root)
{
    const std::optional<QString> realRoot = realPath(root);
    if (!realRoot)
        return false;
    QString existing = QDir::cleanPath(folder);
    // Climbs to the deepest folder that exists: with only /s present, /s/a/b goes to /s/a and then
    // /s. A path that is its own parent ends the climb.
    while (!exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            return false;
        existing = parent;
    }
    const std::optional<QString> real = realPath(existing);
    return real && (*real == *realRoot || isInside(*real, *realRoot));
}

} // namespace

QStringList normalizedComponents(QStringView path)
{
    QStringList parts;
    for (const QStringView part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        // A ".." with nothing left to remove is dropped: "/a/../../b" gives just "b".
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part.toString());
    }
    return parts;
}

bool isInside(const QString& path, const QString& root)
{
    const QStringList inner = normalizedComponents(path);
    const QStringList outer = normalizedComponents(root);
    // Equal length means the root itself or another folder, never something inside. The test also
    // keeps inner[i] in range below.
    if (inner.size() <= outer.size())
        return false;
    for (qsizetype i = 0; i < outer.size(); ++i) {
        if (inner[i] != outer[i])
            return false;
    }
    return true;
}

std::expected<void, ScreenshotFilerError> move(const QString& source, const QString& destination, const QString& root,
                                               MoveOptions options)
{
    using Kind = ScreenshotFilerError::Kind;
    if (!isInside(destination, root))
        return failure(Kind::outsideFolder, 0, destination);
    const QByteArray from = QFile::encodeName(source);
    struct stat info {};
    if (::lstat(from.constData(), &info) != 0)
        return failure(errno == ENOENT ? Kind::sourceMissing : Kind::fileSystem, errno == ENOENT ? 0 : errno, source);

    const QString folder = QFileInfo(destination).path();
    if (!existingFoldersInside(folder, root))
        return failure(Kind::outsideFolder, 0, destination);
    // mkpath reports only success or failure, so EIO fills in when errno holds zero.
    if (!QDir().mkpath(folder))
        return failure(Kind::fileSystem, errno ? errno : EIO, folder);
    // A folder made just now through a link swapped in meanwhile would still show here.
    if (!existingFoldersInside(folder, root))
        return failure(Kind::outsideFolder, 0, destination);

    const QByteArray to = QFile::encodeName(destination);
    if (options.noReplaceRename) {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return {};
        // Only EINVAL, the answer where RENAME_NOREPLACE is not supported, goes on to the link.
        // EEXIST and EXDEV are final.
        if (errno != EINVAL)
            return failure(Kind::fileSystem, errno, destination);
    }
    // No such rename here: a hard link cannot replace either.
    if (::link(from.constData(), to.constData()) != 0)
        return failure(Kind::fileSystem, errno, destination);
    if (::unlink(from.constData()) != 0) {
        // Saved first, because removing the new name again can overwrite errno.
        const int error = errno;
        ::unlink(to.constData());
        return failure(Kind::fileSystem, error, source);
    }
    return {};
}

} // namespace ModuleScreenshots::ScreenshotFiler
