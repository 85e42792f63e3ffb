/*
 * Routes Qt's log messages through a chain of nested captures. Qt calls the static handle(), which
 * finds the innermost capture through a global pointer; dispatch() stores the message if the
 * filter takes it, then may pass it outwards along m_outer and finally to the handler that was
 * there before. Captures must end in the reverse order of their creation, because each destructor
 * puts back the pointer and handler it found.
 */
#include <TestSupport/LogCapture.h>

#include <QLoggingCategory>
#include <QMutexLocker>

#include <atomic>

namespace TestSupport {

namespace {
std::atomic<LogCapture*> innermost{nullptr};
} // namespace

LogCapture::LogCapture() : LogCapture(Filter{}) {}

LogCapture::LogCapture(Filter filter) : m_filter(std::move(filter)), m_outer(innermost.load())
{
    if (!m_filter.filterRules.isEmpty())
        QLoggingCategory::setFilterRules(m_filter.filterRules);
    // Set before the handler is installed, since handle() drops a message when it finds no
    // capture.
    innermost = this;
    m_previous = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    innermost = m_outer;
    if (!m_filter.filterRules.isEmpty())
        QLoggingCategory::setFilterRules(QString());
}

QStringList LogCapture::lines() const
{
    const QMutexLocker lock(&m_mutex);
    return m_lines;
}

int LogCapture::count(const QString& line) const
{
    const QMutexLocker lock(&m_mutex);
    return static_cast<int>(m_lines.count(line));
}

void LogCapture::clear()
{
    const QMutexLocker lock(&m_mutex);
    m_lines.clear();
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (LogCapture* capture = innermost.load())
        capture->dispatch(type, context, message);
}

void LogCapture::dispatch(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool taken = takes(type, context);
    if (taken) {
        // Held only for the append, so the next handler runs unlocked.
        const QMutexLocker lock(&m_mutex);
        m_lines.append(message);
    }
    if (!(taken ? m_filter.passesOnCaptured : m_filter.passesOnOthers))
        return;
    // The handler before an inner capture is the outer capture's own.
    if (m_outer)
        m_outer->dispatch(type, context, message);
    else if (m_previous)
        m_previous(type, context, message);
}

bool LogCapture::takes(QtMsgType type, const QMessageLogContext& context) const
{
    if (!m_filter.types.isEmpty() && !m_filter.types.contains(type))
        return false;
    // A message without a category matches only an empty ending.
    return m_filter.categoryEnding.isEmpty()
           || (context.category && QByteArrayView(context.category).endsWith(m_filter.categoryEnding));
}

} // namespace TestSupport
