#pragma once

// Header only: TestSupport does not link ModuleServerMonitor, only the tests that include this do.
#include <ModuleServerMonitor/Checks/ServerChecking.h>

#include <HubCore/Platform/Scheduler.h>

#include <QStringList>

#include <map>
#include <memory>

namespace TestSupport {

// Scripted answers, each after its own delay on the scheduler (0: on the scheduler's next
// turn). Every call is written to `calls`; calls stopped before they answered are counted.
class FakeServerChecker final : public ModuleServerMonitor::ServerChecking {
public:
    template <class T>
    struct Answer {
        T value;
        double delay = 0;
    };

    explicit FakeServerChecker(HubCore::Scheduler& scheduler) : m_scheduler(scheduler) {}

    Answer<MetricsResult> metrics{ModuleServerMonitor::ServerMetrics{}, 0};
    // By the check's URL text; an unlisted URL answers 200 at once.
    std::map<QString, Answer<std::optional<std::int64_t>>> httpCodes;
    // By host; an unlisted host times out at once.
    std::map<QString, Answer<ModuleServerMonitor::CertificateChecker::Result>> certificates;
    // By name; an unlisted name is not available, at once.
    std::map<QString, Answer<ModuleServerMonitor::DomainExpiryChecker::Result>> domains;

    // "metrics <host>", "http <url>", "certificate <host>", "domain <name>", in call order.
    QStringList calls;
    // "<host>" for each closed connection, "all" for each close of every one, in call order.
    QStringList closedConnections;
    int cancelledCalls = 0;
    int inFlight() const { return *m_inFlight; }
    // The most certificate or domain lookups out at the same moment, each kind on its own.
    int mostCertificatesAtOnce = 0;
    int mostDomainsAtOnce = 0;

    ModuleServerMonitor::CheckCall fetchMetrics(const ModuleServerMonitor::Server& server, MetricsDone done) override
    {
        calls << QStringLiteral("metrics ") + server.host;
        return later(metrics.delay, [done, value = metrics.value] { done(value); });
    }

    void closeConnection(const ModuleServerMonitor::Server& server) override { closedConnections << server.host; }
    void closeConnections(std::function<void()> done) override
    {
        closedConnections << QStringLiteral("all");
        if (done)
            done();
    }

    ModuleServerMonitor::CheckCall fetchHTTPStatus(const ModuleServerMonitor::HTTPCheck& check,
                                                   HTTPStatusDone done) override
    {
        calls << QStringLiteral("http ") + check.url;
        Answer<std::optional<std::int64_t>> answer{200, 0};
        if (const auto found = httpCodes.find(check.url); found != httpCodes.end())
            answer = found->second;
        ModuleServerMonitor::HTTPStatus status;
        status.checkID = check.id;
        status.url = check.url;
        status.expectedStatus = check.expectedStatus;
        status.statusCode = answer.value;
        if (answer.value)
            status.responseTime = answer.delay;
        return later(answer.delay, [done, status] { done(status); });
    }

    ModuleServerMonitor::CheckCall fetchCertificateExpiry(const QString& host, CertificateDone done) override
    {
        calls << QStringLiteral("certificate ") + host;
        Answer<ModuleServerMonitor::CertificateChecker::Result> answer{
            std::unexpected(ModuleServerMonitor::CertificateCheckError::timedOut), 0};
        if (const auto found = certificates.find(host); found != certificates.end())
            answer = found->second;
        return later(
            answer.delay, [done, value = answer.value] { done(value); }, &m_certificatesOut, &mostCertificatesAtOnce);
    }

    ModuleServerMonitor::CheckCall fetchDomainExpiry(const QString& domain, DomainDone done) override
    {
        calls << QStringLiteral("domain ") + domain;
        Answer<ModuleServerMonitor::DomainExpiryChecker::Result> answer{
            std::unexpected(ModuleServerMonitor::DomainExpiryError::notAvailable), 0};
        if (const auto found = domains.find(domain); found != domains.end())
            answer = found->second;
        return later(
            answer.delay, [done, value = answer.value] { done(value); }, &m_domainsOut, &mostDomainsAtOnce);
    }

private:
    // The answer runs from the scheduler; the call's stop withdraws it.
    ModuleServerMonitor::CheckCall later(double delay, std::function<void()> answer, int* kindOut = nullptr,
                                         int* kindMost = nullptr)
    {
        ++*m_inFlight;
        if (kindOut) {
            ++*kindOut;
            *kindMost = std::max(*kindMost, *kindOut);
        }
        auto open = std::make_shared<bool>(true);
        auto inFlight = m_inFlight;
        auto task = std::make_shared<HubCore::ScheduledTask>(
            m_scheduler.after(delay, [open, inFlight, kindOut, answer = std::move(answer)] {
                *open = false;
                --*inFlight;
                if (kindOut)
                    --*kindOut;
                answer();
            }));
        return ModuleServerMonitor::CheckCall([this, open, inFlight, kindOut, task] {
            if (!*open)
                return;
            *open = false;
            --*inFlight;
            if (kindOut)
                --*kindOut;
            ++cancelledCalls;
            task->reset();
        });
    }

    HubCore::Scheduler& m_scheduler;
    std::shared_ptr<int> m_inFlight = std::make_shared<int>(0);
    int m_certificatesOut = 0;
    int m_domainsOut = 0;
};

} // namespace TestSupport
