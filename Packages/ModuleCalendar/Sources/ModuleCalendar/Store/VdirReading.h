#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>
#include <expected>
#include <functional>

namespace ModuleCalendar {

// The calendar folder's file-system edge: listing a folder and reading one file, both bounded.
// Called only on the calendar source's worker thread.
class VdirReading {
public:
    struct Entry {
        enum class Kind { folder, file, other };
        QString name;
        Kind kind = Kind::other; // of what a symbolic link points at
        qint64 size = 0;
        qint64 modified = 0; // nanoseconds since 1970
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
    };
    enum class Error {
        missing,
        refused,
        notAFolder,
        tooLarge, // more entries, or more bytes, than the limit
        changed,  // the file vanished or changed while it was read
        failed,
    };

    virtual ~VdirReading() = default;
    // The entries of `folder` (without "." and ".."), or tooLarge past `limit` of them.
    virtual std::expected<QList<Entry>, Error> list(const QString& folder, qsizetype limit) const = 0;
    // One entry as a listing of its folder would give it (`name` is the last part of `path`).
    virtual std::expected<Entry, Error> entry(const QString& path) const = 0;
    // The whole regular file, or tooLarge past `limit` bytes; never waits on a pipe or device.
    virtual std::expected<QByteArray, Error> read(const QString& file, qint64 limit) const = 0;
    // Hands the regular file to `consume` a piece at a time, so it is never held whole; a false
    // answer ends the read early (and successfully). tooLarge past `limit` bytes; never waits on
    // a pipe or device.
    using Consumer = std::function<bool(QByteArrayView piece)>;
    static constexpr qsizetype pieceSize = 64 * 1024;
    virtual std::expected<void, Error> stream(const QString& file, qint64 limit, const Consumer& consume) const = 0;
};

// The live edge: POSIX directory streams and a non-blocking open.
class PosixVdirReader final : public VdirReading {
public:
    std::expected<QList<Entry>, Error> list(const QString& folder, qsizetype limit) const override;
    std::expected<Entry, Error> entry(const QString& path) const override;
    std::expected<QByteArray, Error> read(const QString& file, qint64 limit) const override;
    std::expected<void, Error> stream(const QString& file, qint64 limit, const Consumer& consume) const override;
};

} // namespace ModuleCalendar
