#include "FuzzTargets.h"

#include <HubCore/Platform/JsonFileDefaults.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace BrimvaleFuzz::DefaultsFile {

// defaults.json as an older or newer version (or a hand edit) left it.
int fuzzOne(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.json"));
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".unreadable"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    HubCore::JsonFileDefaults defaults(path);
    for (const QString& key : defaults.keys()) {
        (void)defaults.value(key);
        (void)defaults.boolValue(key);
        (void)defaults.integerValue(key);
        (void)defaults.doubleValue(key);
        (void)defaults.stringValue(key);
        (void)defaults.stringListValue(key);
        (void)defaults.dataValue(key);
    }
    // The first write over an unreadable file must keep what was there.
    (void)defaults.setValue(QStringLiteral("fuzz.written"), HubCore::UserDefaults::Value(true));
    // Clean up every file the loader may have moved aside.
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files))
        QFile::remove(folder.filePath(name));
    return 0;
}

} // namespace BrimvaleFuzz::DefaultsFile
