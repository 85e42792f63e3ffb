#include <ModulePortManager/Scanning/PortScanner.h>

#include <ModulePortManager/Scanning/LsofParser.h>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStandardPaths>

namespace ModulePortManager {

LsofScanner::LsofScanner(HubCore::ProcessRunner& runner, QString executable)
    : m_runner(runner), m_executable(std::move(executable))
{
}

QString LsofScanner::installedExecutable()
{
    static const QString found = QStandardPaths::findExecutable(QStringLiteral("lsof"));
    return found;
}

QStringList LsofScanner::arguments()
{
    return {QStringLiteral("-w"), QStringLiteral("-nP"), QStringLiteral("-iTCP"), QStringLiteral("-sTCP:LISTEN"),
            QStringLiteral("-F"), QStringLiteral("pcun"), QStringLiteral("+c"), QStringLiteral("0")};
}

PortScanResult LsofScanner::interpret(const HubCore::ProcessOutput& output)
{
    if (output.standardOutputTruncated)
        return std::unexpected(PortScanError::outputTruncated());
    if (output.succeeded() || !output.standardOutput.isEmpty())
        return LsofParser::parse(output.standardOutput);
    const QString message = output.standardError.trimmed();
    if (!message.isEmpty())
        return std::unexpected(PortScanError::failed(message));
    return std::vector<ListeningPort>{};
}

HubCore::ProcessRun LsofScanner::scan(QObject* context, Handler done)
{
    if (m_executable.isEmpty()) {
        QMetaObject::invokeMethod(
            context,
            [done = std::move(done)] {
                done(std::unexpected(HubCore::ProcessRunnerError::launchFailed(QStringLiteral("lsof was not found on PATH"))));
            },
            Qt::QueuedConnection);
        return {};
    }
    return m_runner.run(m_executable, arguments(), timeout, context,
                        [done = std::move(done)](HubCore::ProcessResult result) {
                            if (!result)
                                done(std::unexpected(result.error()));
                            else
                                done(interpret(*result));
                        });
}

} // namespace ModulePortManager
