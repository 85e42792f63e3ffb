#include <NotchKit/SystemEvents/DownloadsFolder.h>

#include <QDir>
#include <QStandardPaths>

namespace NotchKit {

namespace {

QString userDownloads()
{
    const QStringList named = QStandardPaths::standardLocations(QStandardPaths::DownloadLocation);
    if (!named.isEmpty() && !named.first().isEmpty())
        return named.first();
    return QDir::home().filePath(QStringLiteral("Downloads"));
}

} // namespace

DownloadsFolder::DownloadsFolder(std::optional<QString> location)
    : m_location(location ? *location : userDownloads())
{
}

} // namespace NotchKit
