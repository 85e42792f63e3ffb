/*
 * Checks that elidedLines breaks text into newline-separated lines that each fit a pixel width,
 * and that the last one ends with an ellipsis when text is left over. The width is measured with
 * the font that is passed in, so the limit follows whatever font the platform supplies.
 */
#include <HubDesign/Components/ElidedLines.h>

#include <QFontMetricsF>
#include <QStringList>

#include <gtest/gtest.h>

using namespace HubDesign;

TEST(ElidedLines, wrapsIntoAtMostTheGivenLinesAndCutsTheLastWithAnEllipsis)
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetricsF metrics(font);
    // One pixel more than the two words need, so they fit on a line while "Processor load average"
    // does not.
    const double width = metrics.horizontalAdvance(QStringLiteral("Processor load")) + 1;
    struct Case {
        const char* name;
        QString text;
        int lines;
        int expectedLines;
        bool cut;
    } cases[] = {
        {"fits on one", QStringLiteral("Memory"), 2, 1, false},
        {"wraps onto two", QStringLiteral("Processor load average"), 2, 2, false},
        {"longer than two", QStringLiteral("Processor load average of the last fifteen minutes"), 2, 2, true},
        {"one long word", QString(80, QLatin1Char('w')), 2, 2, true},
        {"one line only", QStringLiteral("Processor load average"), 1, 1, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QString shown = elidedLines(row.text, font, width, row.lines);
        const QStringList lines = shown.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.size(), row.expectedLines) << shown.toStdString();
        EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), row.cut) << shown.toStdString();
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
        // Uncut text must come back whole: a break takes the place of one space.
        if (!row.cut) {
            EXPECT_EQ(lines.join(QLatin1Char(' ')), row.text);
        }
    }
    // Without width or lines the result is empty, not a lone ellipsis.
    EXPECT_EQ(elidedLines(QStringLiteral("Memory"), font, 0, 2), QString());
    EXPECT_EQ(elidedLines(QStringLiteral("Memory"), font, width, 0), QString());
}
