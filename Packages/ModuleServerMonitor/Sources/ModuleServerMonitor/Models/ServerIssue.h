#pragma once

#include <HubCore/Module/HubStatus.h>

#include <QCoreApplication>
#include <QHashFunctions>
#include <QString>

namespace ModuleServerMonitor {

// One judged problem of one server.
struct ServerIssue {
    Q_DECLARE_TR_FUNCTIONS(ServerIssue)

public:
    // What a problem concerns. The carried mount point, domain or URL is part of the identity,
    // so each disk, certificate, registration and URL is a kind of its own.
    class Kind {
    public:
        // In declaration order.
        enum class Case { unreachable, localNetwork, disk, memory, certificate, domain, http };

        static Kind unreachable() { return Kind(Case::unreachable, {}); }
        static Kind localNetwork() { return Kind(Case::localNetwork, {}); }
        static Kind disk(QString mountPoint) { return Kind(Case::disk, std::move(mountPoint)); }
        static Kind memory() { return Kind(Case::memory, {}); }
        static Kind certificate(QString domain) { return Kind(Case::certificate, std::move(domain)); }
        static Kind domain(QString name) { return Kind(Case::domain, std::move(name)); }
        static Kind http(QString url) { return Kind(Case::http, std::move(url)); }

        Case kindCase() const { return m_case; }
        // The mount point, domain or URL; empty for the other cases.
        const QString& subject() const { return m_subject; }
        // The short name of the case, without the subject: "Disk", "SSL".
        QString label() const;

        bool operator==(const Kind&) const = default;

    private:
        Kind(Case kindCase, QString subject) : m_case(kindCase), m_subject(std::move(subject)) {}

        Case m_case;
        QString m_subject;
    };

    Kind kind = Kind::unreachable();
    // Warning or critical, never ok.
    HubCore::HubStatus status = HubCore::HubStatus::critical;
    // A percentage, a number of days, a status code, "–" or empty.
    QString value;

    bool operator==(const ServerIssue&) const = default;
};

inline size_t qHash(const ServerIssue::Kind& kind, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<int>(kind.kindCase()), kind.subject());
}

} // namespace ModuleServerMonitor
