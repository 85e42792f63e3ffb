#pragma once

#include <QString>
#include <QStringView>

namespace ModulePortManager::PortTexts {

// Outside text (a command or application name) for a one-line label: line breaks and other
// control characters become blanks.
QString oneLine(const QString& text);

// Typed text without the blanks and tabs at either end; line breaks stay, so they still count.
QStringView withoutHorizontalSpace(QStringView text);

} // namespace ModulePortManager::PortTexts
