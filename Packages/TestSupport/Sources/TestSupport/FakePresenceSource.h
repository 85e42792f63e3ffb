/*
 * Holds the report callback passed to start() and hands it each flag the test sends; whatever is
 * sent before start() is dropped, not queued.
 */
#pragma once

#include <HubCore/Presence/PresenceSource.h>

namespace TestSupport {

// A presence source the test speaks for.
class FakePresenceSource final : public HubCore::PresenceSource {
public:
    void start(Report report) override { m_report = std::move(report); }
    bool isStarted() const { return bool(m_report); }
    void send(HubCore::PresenceFlag flag, bool value)
    {
        if (m_report)
            m_report(flag, value);
    }

private:
    Report m_report;
};

} // namespace TestSupport
