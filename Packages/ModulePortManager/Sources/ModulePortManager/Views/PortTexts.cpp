/*
 * Prepares outside text for a single-line label and trims typed text: one function replaces
 * characters in a copy, the other only narrows a view.
 */
#include <ModulePortManager/Views/PortTexts.h>

namespace ModulePortManager::PortTexts {

namespace {

bool isHorizontalSpace(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

} // namespace

QString oneLine(const QString& text)
{
    QString line = text;
    // Each character is replaced by one blank, so the length stays the same: a carriage return and
    // line feed become two blanks.
    for (QChar& c : line) {
        const auto category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph || category == QChar::Other_Format)
            c = QLatin1Char(' ');
    }
    return line;
}

// The result points into the caller's characters, which must outlive it. Text made only of blanks
// and tabs ends with begin equal to end and gives an empty view.
QStringView withoutHorizontalSpace(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace ModulePortManager::PortTexts
