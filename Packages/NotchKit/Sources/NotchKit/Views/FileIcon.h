#pragma once

#include <QIcon>
#include <QMimeType>

namespace NotchKit {

// The icon theme's icon for a file of `type` (its own, then its kind's), else the generic file
// or folder icon that ships with the toolkit, so a file never shows without an icon.
QIcon fileIcon(const QMimeType& type);

} // namespace NotchKit
