#include <ModulePortManager/Views/PortTexts.h>

namespace ModulePortManager::PortTexts {

QString oneLine(const QString& text)
{
    QString line = text;
    for (QChar& c : line) {
        const auto category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph || category == QChar::Other_Format)
            c = QLatin1Char(' ');
    }
    return line;
}

} // namespace ModulePortManager::PortTexts
