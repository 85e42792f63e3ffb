#include <HubDesign/Components/ElidedLines.h>

#include <QFontMetricsF>
#include <QStringList>
#include <QTextLayout>

#include <utility>
#include <vector>

namespace HubDesign {

namespace {

// Where each line of `text` starts and how long it is, wrapped at word boundaries (inside a word
// only when it is wider than a line).
std::vector<std::pair<qsizetype, qsizetype>> lineRanges(const QString& text, const QFont& font, double width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<std::pair<qsizetype, qsizetype>> ranges;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ranges.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return ranges;
}

} // namespace

QString elidedLines(const QString& text, const QFont& font, double width, int lines)
{
    if (lines < 1 || width <= 0)
        return {};
    const auto ranges = lineRanges(text, font, width);
    QStringList shown;
    for (const auto& [start, length] : ranges) {
        if (shown.size() + 1 == lines) {
            // The last line takes the rest of the text, cut to fit.
            const QString rest = text.mid(start);
            shown << QFontMetricsF(font).elidedText(rest.simplified(), Qt::ElideRight, width);
            break;
        }
        shown << text.mid(start, length).trimmed();
    }
    return shown.join(QLatin1Char('\n'));
}

QStringList wrappedLines(const QString& text, const QFont& font, double width)
{
    QStringList lines;
    for (const auto& [start, length] : lineRanges(text, font, width))
        lines << text.mid(start, length).trimmed();
    return lines;
}

} // namespace HubDesign
