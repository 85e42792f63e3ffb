#pragma once

#include <QColor>
#include <QIcon>
#include <QStringView>

namespace Brimvale {

// A symbol of the icon font as an icon for menus and the tray, sharp at the screen's ratio.
QIcon symbolIcon(QStringView name, const QColor& color, int pixelSize);

} // namespace Brimvale
