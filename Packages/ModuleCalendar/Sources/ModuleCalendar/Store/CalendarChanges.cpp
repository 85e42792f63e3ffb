#include <ModuleCalendar/Store/CalendarChanges.h>

#include <QMutexLocker>

namespace ModuleCalendar {

namespace {
// Past this many files a listing is no dearer than reading each named one.
constexpr qsizetype fileLimit = 4096;
} // namespace

void CalendarChanges::fileChanged(const QString& path)
{
    const QMutexLocker lock(&m_mutex);
    if (m_everything)
        return;
    m_files.insert(path);
    if (m_files.size() > fileLimit) {
        m_everything = true;
        m_files.clear();
    }
}

void CalendarChanges::everythingChanged()
{
    const QMutexLocker lock(&m_mutex);
    m_everything = true;
    m_files.clear();
}

void CalendarChanges::setWatching(bool complete, const QString& root)
{
    const QMutexLocker lock(&m_mutex);
    if (complete == m_watching && root == m_root)
        return;
    m_watching = complete;
    m_root = root;
    // What changed while nothing (or not everything) was watched is unknown.
    m_everything = true;
    m_files.clear();
}

CalendarChanges::Taken CalendarChanges::take()
{
    const QMutexLocker lock(&m_mutex);
    Taken taken{m_everything || !m_watching, std::move(m_files), m_root};
    if (taken.everything)
        taken.files.clear();
    m_files = {};
    m_everything = false;
    return taken;
}

} // namespace ModuleCalendar
