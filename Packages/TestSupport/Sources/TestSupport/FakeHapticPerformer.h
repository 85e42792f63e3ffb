#pragma once

#include <HubDesign/Components/HapticPerforming.h>

#include <vector>

namespace TestSupport {

// Keeps every pattern it was asked to play, in order.
class FakeHapticPerformer final : public HubDesign::HapticPerforming {
public:
    void perform(HubDesign::HapticPattern pattern) override { m_played.push_back(pattern); }

    std::size_t count() const { return m_played.size(); }
    const std::vector<HubDesign::HapticPattern>& played() const { return m_played; }

private:
    std::vector<HubDesign::HapticPattern> m_played;
};

} // namespace TestSupport
