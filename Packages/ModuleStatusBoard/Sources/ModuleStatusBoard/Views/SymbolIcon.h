#pragma once

#include <QColor>
#include <QIcon>
#include <QStringView>

namespace ModuleStatusBoard {

// A symbol as an icon for standard widgets (check boxes, tool buttons), drawn at the screen's
// pixel ratio so it stays sharp.
QIcon symbolIcon(QStringView name, const QColor& color, int pixelSize, qreal devicePixelRatio = 1.0);

} // namespace ModuleStatusBoard
