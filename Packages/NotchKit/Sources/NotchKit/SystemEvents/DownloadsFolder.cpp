/*
 * Lists a folder on a pool thread and hands the result back on the caller's thread. list() ties a
 * future watcher to the context and lets a worker fulfil the promise through listNow(), which does
 * the blocking reads and can also be called directly.
 */
#include <NotchKit/SystemEvents/DownloadsFolder.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QStandardPaths>
#include <QThreadPool>

#include <dirent.h>

#include <memory>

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

DownloadsFolder::DownloadsFolder(std::optional<QString> location) : m_location(location ? *location : userDownloads())
{
}

FolderListing::Listing DownloadsFolder::listNow(const QString& location)
{
    // opendir tells a refused or missing folder apart from an empty one, which QDir does not.
    const QByteArray encoded = QFile::encodeName(location);
    DIR* dir = ::opendir(encoded.constData());
    if (!dir)
        return std::nullopt;
    const QDir folder(location);
    std::vector<FolderEntry> entries;
    while (const dirent* item = ::readdir(dir)) {
        // This also drops the "." and ".." entries that readdir returns.
        if (item->d_name[0] == '.')
            continue;
        const QString name = QFile::decodeName(item->d_name);
        // QFileInfo follows symbolic links, so a link to a folder counts as a folder and a broken
        // link has size 0.
        const QFileInfo info(folder.filePath(name));
        entries.push_back({name, info.size(), info.isDir()});
    }
    ::closedir(dir);
    return entries;
}

void DownloadsFolder::list(QObject* context, Done done)
{
    // The watcher lives and answers on the caller's thread and goes with `context`.
    auto* watcher = new QFutureWatcher<Listing>(context);
    // Connected before setFuture(), so that a quick finish is not missed.
    QObject::connect(watcher, &QFutureWatcher<Listing>::finished, watcher, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(watcher->future().resultCount() > 0 ? watcher->result() : Listing());
    });
    auto promise = std::make_shared<QPromise<Listing>>();
    watcher->setFuture(promise->future());
    promise->start();
    // The worker gets a copy of the location and does not touch this object. The promise is shared
    // because QPromise can only be moved, while the task may need to be copied.
    QThreadPool::globalInstance()->start([promise, location = m_location] {
        promise->addResult(listNow(location));
        promise->finish();
    });
}

} // namespace NotchKit
