/*
 * Picks an icon for a MIME type by trying the theme's specific icon, then its generic one, then
 * the built-in folder or file icon, which depends on whether the type inherits inode/directory.
 */
#include <NotchKit/Views/FileIcon.h>

#include <QFileIconProvider>

namespace NotchKit {

QIcon fileIcon(const QMimeType& type)
{
    QIcon themed = QIcon::fromTheme(type.iconName());
    if (themed.isNull())
        themed = QIcon::fromTheme(type.genericIconName());
    if (!themed.isNull())
        return themed;
    const QFileIconProvider provider;
    return provider.icon(type.inherits(QStringLiteral("inode/directory")) ? QFileIconProvider::Folder
                                                                          : QFileIconProvider::File);
}

} // namespace NotchKit
