#pragma once

#include <QString>

namespace ModulePortManager::PortTexts {

// Outside text (a command or application name) for a one-line label: line breaks and other
// control characters become blanks.
QString oneLine(const QString& text);

} // namespace ModulePortManager::PortTexts
