// Cost of finding the links of a large event text: `mebibytes` MiB holding 10,000 "http"
// fragments per MiB, most of which are no link (a bare scheme, a scheme with nothing after it,
// "http" inside a word) and one in ten a real https link. Run with 1 and 2 MiB: the second
// should take at most twice the first (the "BigO" line fits the time to N).
#include <ModuleCalendar/Links/MeetingLinkParser.h>

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

namespace {

constexpr qsizetype mebibyte = 1 << 20;
constexpr qsizetype fragmentsPerMebibyte = 10'000;

QString textOf(qsizetype mebibytes)
{
    const QStringList fragments = {
        QStringLiteral("http"),       QStringLiteral("https:"),
        QStringLiteral("http:/"),     QStringLiteral("https://"),
        QStringLiteral("HTTP://. "),  QStringLiteral("xhttpsy"),
        QStringLiteral("(https://)"), QStringLiteral("https:// "),
        QStringLiteral("Http"),       QStringLiteral("https://zoom.us/j/123456789?pwd=a&amp;b=c.")};
    const qsizetype size = mebibytes * mebibyte;
    const qsizetype count = mebibytes * fragmentsPerMebibyte;
    const qsizetype gap = size / count;
    QString text;
    text.reserve(size);
    for (qsizetype i = 0; i < count; ++i) {
        const QString& fragment = fragments[i % fragments.size()];
        text += fragment;
        text += QString(gap - fragment.size() - 1, u'a');
        text += u' ';
    }
    text.resize(size, u' ');
    return text;
}

void scanText(benchmark::State& state)
{
    const QString text = textOf(state.range(0));
    qsizetype found = 0;
    for (auto _ : state) {
        const auto links = ModuleCalendar::MeetingLinkParser::links(text);
        found = links.size();
        benchmark::DoNotOptimize(found);
    }
    if (found != state.range(0) * fragmentsPerMebibyte / 10)
        state.SkipWithError("unexpected number of links");
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(scanText)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
