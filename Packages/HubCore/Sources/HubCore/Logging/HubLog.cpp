/*
 * Keeps one logging category per name and decides whether private values are logged in full.
 * logger() finds or makes a category under a mutex, while the private switch is an atomic flag
 * that starts from the environment and can change at run time.
 */
#include <HubCore/Logging/HubLog.h>

#include <HubCore/Bundle/BundleInfo.h>

#include <QByteArray>
#include <QMutex>

#include <atomic>
#include <map>
#include <memory>

namespace HubCore::HubLog {

namespace {

struct Registry {
    QMutex mutex;
    // QLoggingCategory keeps the name pointer, so the names live here too.
    std::map<QString, std::pair<std::unique_ptr<QByteArray>, std::unique_ptr<QLoggingCategory>>> categories;
};

Registry& registry()
{
    static Registry r;
    return r;
}

std::atomic<bool>& privateFlag()
{
    // Unset or non-numeric text reads as 0, so private logging stays off.
    static std::atomic<bool> flag{qEnvironmentVariableIntValue("BRIMVALE_LOG_PRIVATE") == 1};
    return flag;
}

} // namespace

QString subsystem()
{
    static const QString value = [] {
        const QString identifier = BundleInfo::identifier();
        return identifier.isEmpty() ? QStringLiteral("com.tessmerrow.brimvale") : identifier;
    }();
    return value;
}

const QLoggingCategory& logger(const QString& category)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    auto it = r.categories.find(category);
    if (it == r.categories.end()) {
        auto name = std::make_unique<QByteArray>((subsystem() + QLatin1Char('.') + category).toUtf8());
        auto cat = std::make_unique<QLoggingCategory>(name->constData());
        // Moving the unique_ptr leaves the byte array where it is, so the category's name pointer
        // stays valid.
        it = r.categories.emplace(category, std::make_pair(std::move(name), std::move(cat))).first;
    }
    // The reference outlives the lock because entries are never erased or replaced.
    return *it->second.second;
}

QString privateValue(const QString& value) { return privateFlag().load() ? value : QStringLiteral("<private>"); }

void setLogsPrivateValues(bool on) { privateFlag().store(on); }

bool logsPrivateValues() { return privateFlag().load(); }

} // namespace HubCore::HubLog
