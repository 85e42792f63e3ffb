#pragma once

#include <QByteArray>

#include <cstdlib>
#include <ctime>
#include <optional>

// Runs a scope under another local zone (TZ), restoring the old one after.
class ZoneOverride {
public:
    explicit ZoneOverride(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = QByteArray(old);
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneOverride()
    {
        if (m_old)
            qputenv("TZ", *m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    ZoneOverride(const ZoneOverride&) = delete;
    ZoneOverride& operator=(const ZoneOverride&) = delete;

private:
    std::optional<QByteArray> m_old;
};
