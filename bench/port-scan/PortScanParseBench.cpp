// Times LsofParser::parse on one saved lsof output: prints the ports found and the median of
// the runs in milliseconds.
#include <ModulePortManager/Scanning/LsofParser.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

// Reads the whole file first, then times repeated parses of the same decoded text, so neither disk
// access nor decoding is in the figures. It exits with 2 when the file argument is missing and
// with 1 when the file can't be opened.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: PortScanParseBench <lsof output file> [runs]\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QString output = QString::fromUtf8(file.readAll());
    // Without the argument there are 50 runs. Zero, a negative number or text that is no number
    // becomes 1, so the list of times is never empty below.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
    std::vector<double> times;
    std::size_t ports = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        ports = ModulePortManager::LsofParser::parse(output).size();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::ranges::sort(times);
    // After the sort the middle element is the median; for an even number of runs it is the upper
    // of the two middle ones, for 50 runs the 26th smallest.
    std::printf("parse: %zu ports from %lld bytes, median %.3f ms, min %.3f ms over %d runs\n", ports,
                static_cast<long long>(output.size()), times[times.size() / 2], times.front(), runs);
    return 0;
}
