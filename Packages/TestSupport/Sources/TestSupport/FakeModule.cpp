/*
 * Start and stop write to the journal, then either call their completion at once or park it in one
 * queue they share, which finishPending() works through oldest first. With id "a", a held start
 * leaves "a:start" and later "a:finished"; a step that finishes immediately leaves no ":finished"
 * entry.
 */
#include <TestSupport/FakeModule.h>

#include <QLabel>

namespace TestSupport {

FakeModule::FakeModule(QString id, QStringList* journal) : m_id(std::move(id)), m_journal(journal) {}

void FakeModule::start(Done done)
{
    if (m_journal)
        m_journal->append(m_id + QStringLiteral(":start"));
    if (finishesImmediately)
        done();
    else
        m_pending.push_back(std::move(done));
}

void FakeModule::stop(Done done)
{
    if (m_journal)
        m_journal->append(m_id + QStringLiteral(":stop"));
    if (finishesImmediately)
        done();
    else
        m_pending.push_back(std::move(done));
}

bool FakeModule::finishPending()
{
    if (m_pending.empty())
        return false;
    // Moved out and erased before it runs, because done() may start or stop this module again and
    // so change m_pending.
    Done done = std::move(m_pending.front());
    m_pending.erase(m_pending.begin());
    if (m_journal)
        m_journal->append(m_id + QStringLiteral(":finished"));
    done();
    return true;
}

void FakeModule::setShowsIndicator(bool on)
{
    if (on == m_showsIndicator)
        return;
    m_showsIndicator = on;
    Q_EMIT compactIndicatorChanged();
}

QWidget* FakeModule::compactView(QWidget* parent)
{
    ++compactViewCalls;
    return m_showsIndicator ? new QLabel(m_id, parent) : nullptr;
}
QWidget* FakeModule::expandedView(QWidget* parent) { return new QLabel(m_id + QStringLiteral(" page"), parent); }
QWidget* FakeModule::settingsView(QWidget* parent) { return new QLabel(m_id + QStringLiteral(" settings"), parent); }

} // namespace TestSupport
