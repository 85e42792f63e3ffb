#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace TestSupport {

// Collects what the code under test logs while it lives (from any thread), the messages of one
// category and of some types only when the filter says so. What it does not take, and what it
// takes unless told otherwise, goes on to the handler installed before it: the test main's, which
// fails the test on an unexpected warning. Captures nest; the innermost sees a message first.
class LogCapture {
public:
    struct Filter {
        // The category's name ends with this ("com.tessmerrow.brimvale.calendar" with
        // ".calendar"); empty takes every category.
        QByteArray categoryEnding = {};
        // Only messages of these types; empty takes every type.
        QList<QtMsgType> types = {};
        // Logging rules set while the capture lives (cleared again after).
        QString filterRules = {};
        bool passesOnCaptured = true;
        bool passesOnOthers = true;
    };

    // Every message, each passed on.
    LogCapture();
    explicit LogCapture(Filter filter);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    int count(const QString& line) const;
    void clear();

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    void dispatch(QtMsgType type, const QMessageLogContext& context, const QString& message);
    bool takes(QtMsgType type, const QMessageLogContext& context) const;

    const Filter m_filter;
    LogCapture* m_outer = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

} // namespace TestSupport
