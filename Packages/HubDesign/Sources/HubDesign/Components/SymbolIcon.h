#pragma once

#include <QColor>
#include <QIcon>
#include <QStringView>

namespace HubDesign {

// A symbol as an icon for standard widgets, menus and the tray (check boxes, tool buttons, menu
// entries), drawn at the given pixel ratio so it stays sharp.
QIcon symbolIcon(QStringView name, const QColor& color, int pixelSize, qreal devicePixelRatio = 1.0);

} // namespace HubDesign
