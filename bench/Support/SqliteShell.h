#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

namespace BenchSupport {

// Median milliseconds of `statement` run `times` times by the sqlite3 shell on `path`: the peer
// the index's own figures are read beside.
inline std::optional<double> shellMilliseconds(const QString& shell, const QString& path, const QString& statement,
                                               int times)
{
    QString input = QStringLiteral(".timer on\n.output /dev/null\n");
    for (int i = 0; i < times; ++i)
        input += statement + QStringLiteral(";\n");
    QProcess process;
    process.start(shell, {path});
    process.write(input.toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(600'000))
        return std::nullopt;
    std::vector<double> runs;
    static const QRegularExpression runTime(QStringLiteral("Run Time: real ([0-9.]+)"));
    for (auto match = runTime.globalMatch(QString::fromUtf8(process.readAllStandardOutput())); match.hasNext();)
        runs.push_back(match.next().captured(1).toDouble() * 1000.0);
    if (runs.empty())
        return std::nullopt;
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

} // namespace BenchSupport
