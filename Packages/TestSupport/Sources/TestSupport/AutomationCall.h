/*
 * Runs the gdbus command-line tool against the application on a given bus and picks text out of
 * what it prints. A test calls gdbus(), checks the exit code, then passes the output to
 * firstString(). The call blocks until the tool ends or the timeout passes, and nothing is kept
 * between calls.
 */
#pragma once

// Header only, for the tests that drive the built application as a script would.

#include <TestSupport/RunningApplication.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace TestSupport {

// An exitCode still at -1 means gdbus did not start, did not finish in time or crashed; the texts
// then hold whatever had arrived.
struct GdbusAnswer {
    int exitCode = -1;
    QString output;
    QString error;
};

// The real gdbus, as a script would call it: `gdbus call` on the application's automation object.
inline GdbusAnswer gdbus(const QString& busAddress, const QString& method, const QStringList& arguments = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Changes the child's environment only, replacing an inherited address, so that --session
    // leads to the test's bus.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("gdbus"),
                  QStringList{"call", "--session", "--dest", QStringLiteral("com.tessmerrow.brimvale"), "--object-path",
                              "/com/tessmerrow/brimvale/Automation", "--method",
                              "com.tessmerrow.brimvale.Automation." + method}
                      + arguments);
    GdbusAnswer answer;
    if (process.waitForFinished(RunningApplication::timeoutMilliseconds)
        && process.exitStatus() == QProcess::NormalExit)
        answer.exitCode = process.exitCode();
    answer.output = QString::fromUtf8(process.readAllStandardOutput());
    answer.error = QString::fromUtf8(process.readAllStandardError());
    return answer;
}

// The first string of a printed GVariant tuple, such as ('It\'s done.', @a{sv} {}), unescaped.
inline QString firstString(const QString& printed)
{
    const qsizetype start = printed.indexOf(QLatin1Char('\''));
    if (!printed.startsWith(QLatin1Char('(')) || start < 0)
        return QStringLiteral("<not a tuple: %1>").arg(printed);
    QString text;
    for (qsizetype index = start + 1; index < printed.size(); ++index) {
        const QChar c = printed[index];
        if (c == QLatin1Char('\''))
            return text;
        // A backslash at the very end has nothing to escape, so it is kept as text, and the result
        // is then reported as unterminated.
        if (c != QLatin1Char('\\') || index + 1 >= printed.size()) {
            text += c;
            continue;
        }
        // Stepping past the backslash keeps an escaped quote from ending the string: It\'s becomes
        // It's.
        const QChar escaped = printed[++index];
        if (escaped == QLatin1Char('u') || escaped == QLatin1Char('U')) {
            const int digits = escaped == QLatin1Char('u') ? 4 : 8;
            const char32_t code = printed.mid(index + 1, digits).toUInt(nullptr, 16);
            text += QString::fromUcs4(&code, 1);
            index += digits;
        } else if (escaped == QLatin1Char('n')) {
            text += QLatin1Char('\n');
        } else if (escaped == QLatin1Char('t')) {
            text += QLatin1Char('\t');
        } else {
            text += escaped;
        }
    }
    return QStringLiteral("<unterminated: %1>").arg(printed);
}

} // namespace TestSupport
