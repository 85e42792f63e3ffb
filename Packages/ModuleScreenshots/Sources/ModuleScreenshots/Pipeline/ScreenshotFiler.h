#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <expected>

namespace ModuleScreenshots {

struct ScreenshotFilerError {
    enum class Kind {
        // The destination does not lie inside the root folder, by its path or by where its
        // existing folders really are.
        outsideFolder,
        // No file at the source path.
        sourceMissing,
        // The file system refused; `code` is its errno (EEXIST: the destination is taken, EXDEV:
        // another file system), `path` the path it refused.
        fileSystem,
    };
    Kind kind = Kind::fileSystem;
    int code = 0;
    QString path;
    bool operator==(const ScreenshotFilerError&) const = default;
};

// The guarded move of the screenshot pipeline: a file moves only to a place inside the given
// root folder, and never over an existing file.
namespace ScreenshotFiler {

struct MoveOptions {
    // False where the file system refuses RENAME_NOREPLACE; tests set it to take the other path.
    bool noReplaceRename = true;
};

// The components of `path` with "." and ".." resolved lexically ("/.." stays at the top).
QStringList normalizedComponents(QStringView path);
// Whether `path` lies strictly inside `root`, by their normalized components.
bool isInside(const QString& path, const QString& root);

// Moves `source` to `destination`, creating the destination's missing folders. Checks, in this
// order: the destination lies inside `root` by its path, then the source exists, then the
// destination's existing folders resolve inside the root's real path. The move itself is one
// rename that fails when the destination exists (where the file system has no such rename, a
// hard link and the source's removal); a move to another file system fails and is never a copy.
std::expected<void, ScreenshotFilerError> move(const QString& source, const QString& destination, const QString& root,
                                               MoveOptions options = {});

} // namespace ScreenshotFiler

} // namespace ModuleScreenshots
