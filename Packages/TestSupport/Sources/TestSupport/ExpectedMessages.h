#pragma once

#include <QRegularExpression>
#include <QString>
#include <QtGlobal>

#include <source_location>
#include <vector>

namespace TestSupport {

// The test main fails the running test on any Qt warning, critical or fatal message. A test
// that provokes one on purpose says so with this, for as long as it lives:
//
//     TestSupport::ExpectedMessages expected;
//     expected.expectWarning(QRegularExpression(QStringLiteral("could not read")));
//
// Matching messages (from any thread) are swallowed. When it goes out of scope, an expectation
// that never matched fails the test, unless it was only allowed.
class ExpectedMessages {
public:
    ExpectedMessages();
    ~ExpectedMessages();
    ExpectedMessages(const ExpectedMessages&) = delete;
    ExpectedMessages& operator=(const ExpectedMessages&) = delete;

    // A warning matching `pattern` must come (at least once).
    ExpectedMessages& expectWarning(const QRegularExpression& pattern,
                                    std::source_location where = std::source_location::current());
    // A warning matching `pattern` may come.
    ExpectedMessages& allowWarning(const QRegularExpression& pattern);
    ExpectedMessages& expect(QtMsgType type, const QRegularExpression& pattern, bool required = true,
                             std::source_location where = std::source_location::current());

    // How many messages the expectations swallowed so far.
    int matched() const;

    // For the test main: whether a scope expects this message; counts it if so.
    static bool consume(QtMsgType type, const QString& message);

private:
    struct Expectation {
        QtMsgType type;
        QRegularExpression pattern;
        bool required;
        std::source_location where;
        int seen = 0;
    };
    std::vector<Expectation> m_expectations;
};

} // namespace TestSupport
