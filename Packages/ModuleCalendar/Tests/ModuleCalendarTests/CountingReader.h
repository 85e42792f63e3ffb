#pragma once

#include <ModuleCalendar/Store/VdirReading.h>

#include <atomic>

// The real file system, counting the folders listed and the files looked at or read.
class CountingReader final : public ModuleCalendar::VdirReading {
public:
    std::expected<QList<Entry>, Error> list(const QString& folder, qsizetype limit) const override
    {
        ++lists;
        // The access check looks at one entry, and the walk at none of the root's first.
        if (limit > 1)
            ++listings;
        return m_real.list(folder, limit);
    }
    std::expected<Entry, Error> entry(const QString& path) const override
    {
        ++entries;
        return m_real.entry(path);
    }
    std::expected<QByteArray, Error> read(const QString& file, qint64 limit) const override
    {
        return m_real.read(file, limit);
    }
    std::expected<void, Error> stream(const QString& file, qint64 limit, const Consumer& consume) const override
    {
        ++streams;
        return m_real.stream(file, limit, consume);
    }

    mutable std::atomic<int> lists{0};
    mutable std::atomic<int> listings{0}; // of whole folders
    mutable std::atomic<int> entries{0};
    mutable std::atomic<int> streams{0};

private:
    ModuleCalendar::PosixVdirReader m_real;
};
