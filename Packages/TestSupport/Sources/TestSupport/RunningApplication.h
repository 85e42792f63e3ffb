#pragma once

// Header only, for the tests that run the built application: their target defines
// BRIMVALE_BINARY_DIR, the build folder.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace TestSupport {

// The built application on a bus of the test's own, with its settings in a folder of its own and
// the status board's log on its standard error. With a display it runs on that X server, else
// offscreen. `extra` variables are set on top; a QT_LOGGING_RULES among them adds its rules to
// the status board's.
class RunningApplication {
public:
    static constexpr int timeoutMilliseconds = 20'000;

    static QString executable() { return QStringLiteral(BRIMVALE_BINARY_DIR "/bin/brimvale"); }

    RunningApplication(const QString& busAddress, const QByteArray& defaultsJson, const QByteArray& display = {},
                       const QProcessEnvironment& extra = {})
    {
        const QString config = m_home.filePath(QStringLiteral("config"));
        QDir().mkpath(config + QStringLiteral("/brimvale"));
        QFile defaults(config + QStringLiteral("/brimvale/defaults.json"));
        if (defaults.open(QIODevice::WriteOnly))
            defaults.write(defaultsJson);
        defaults.close();
        m_defaultsPath = defaults.fileName();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (display.isEmpty()) {
            environment.remove(QStringLiteral("DISPLAY"));
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("com.tessmerrow.brimvale.statusBoard=true"));
        environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{message}"));
        environment.insert(QStringLiteral("BRIMVALE_LOG_PRIVATE"), QStringLiteral("1"));
        const QString rules = environment.value(QStringLiteral("QT_LOGGING_RULES"));
        environment.insert(extra);
        if (extra.contains(QStringLiteral("QT_LOGGING_RULES")))
            environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                               rules + QLatin1Char(';') + extra.value(QStringLiteral("QT_LOGGING_RULES")));
        m_process.setProcessEnvironment(environment);
        m_process.setReadChannel(QProcess::StandardError);
        m_process.start(executable(), {});
    }

    ~RunningApplication()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(timeoutMilliseconds);
    }

    // Reads the log until a line equal to `line` has arrived (or the time is up).
    bool waitForLine(const QString& line)
    {
        const QDeadlineTimer deadline(timeoutMilliseconds);
        while (!lines().contains(line)) {
            if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime())))
                return lines().contains(line);
        }
        return true;
    }

    QStringList lines()
    {
        m_log += QString::fromUtf8(m_process.readAllStandardError());
        return m_log.split(QLatin1Char('\n'));
    }

    // The log lines that begin with `prefix`.
    QStringList linesStartingWith(const QString& prefix)
    {
        QStringList found;
        for (const QString& line : lines()) {
            if (line.startsWith(prefix))
                found << line;
        }
        return found;
    }

    QJsonObject storedDefaults() const
    {
        QFile file(m_defaultsPath);
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }

    qint64 processId() const { return m_process.processId(); }
    const QString& defaultsPath() const { return m_defaultsPath; }

    // The exit status once the process has ended of itself (-1 on a crash or when the time is up).
    int waitForExit(int milliseconds = timeoutMilliseconds)
    {
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(milliseconds))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    // A quit request (SIGTERM) stops the modules and ends the process cleanly.
    int quit()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(timeoutMilliseconds) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }

private:
    QTemporaryDir m_home;
    QProcess m_process;
    QString m_log;
    QString m_defaultsPath;
};

} // namespace TestSupport
