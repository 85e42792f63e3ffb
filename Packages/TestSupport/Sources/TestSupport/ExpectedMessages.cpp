/*
 * Keeps a process-wide list of the living scopes and matches each Qt message passed to consume()
 * against their expectations. One mutex guards both the list and the expectations inside every
 * scope, since messages may arrive while the test's thread adds more.
 */
#include "ExpectedMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace TestSupport {

namespace {

// Messages come from any thread; the scopes live on the test's thread.
std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<ExpectedMessages*>& scopes()
{
    static std::vector<ExpectedMessages*> list;
    return list;
}

} // namespace

ExpectedMessages::ExpectedMessages()
{
    const std::lock_guard lock(registryMutex());
    scopes().push_back(this);
}

ExpectedMessages::~ExpectedMessages()
{
    // Failures are gathered under the lock and reported after it is released. The mutex is not
    // recursive, so a Qt message logged on this thread during reporting would deadlock in
    // consume().
    std::vector<Expectation> missed;
    {
        const std::lock_guard lock(registryMutex());
        // Once off the list, the scope can no longer be reached by a message from another thread
        // while it is destroyed.
        std::erase(scopes(), this);
        for (const Expectation& e : m_expectations) {
            if (e.required && e.seen == 0)
                missed.push_back(e);
        }
    }
    for (const Expectation& e : missed)
        ADD_FAILURE_AT(e.where.file_name(), static_cast<int>(e.where.line()))
            << "an expected Qt message never came: " << e.pattern.pattern().toStdString();
}

ExpectedMessages& ExpectedMessages::expectWarning(const QRegularExpression& pattern, std::source_location where)
{
    return expect(QtWarningMsg, pattern, true, where);
}

ExpectedMessages& ExpectedMessages::allowWarning(const QRegularExpression& pattern)
{
    return expect(QtWarningMsg, pattern, false);
}

ExpectedMessages& ExpectedMessages::expect(QtMsgType type, const QRegularExpression& pattern, bool required,
                                           std::source_location where)
{
    // An invalid pattern matches nothing. This check does not stop the test, so the expectation is
    // still added.
    EXPECT_TRUE(pattern.isValid()) << pattern.pattern().toStdString();
    const std::lock_guard lock(registryMutex());
    m_expectations.push_back({type, pattern, required, where});
    return *this;
}

int ExpectedMessages::matched() const
{
    const std::lock_guard lock(registryMutex());
    int total = 0;
    for (const Expectation& e : m_expectations)
        total += e.seen;
    return total;
}

bool ExpectedMessages::consume(QtMsgType type, const QString& message)
{
    const std::lock_guard lock(registryMutex());
    // The innermost scope first, so a nested expectation counts what it was written for.
    for (auto scope = scopes().rbegin(); scope != scopes().rend(); ++scope) {
        for (Expectation& e : (*scope)->m_expectations) {
            if (e.type == type && e.pattern.match(message).hasMatch()) {
                // Only the first match counts. With two required expectations of the same pattern
                // in one scope, the first takes every message and the second is reported as
                // missed.
                ++e.seen;
                return true;
            }
        }
    }
    return false;
}

} // namespace TestSupport
