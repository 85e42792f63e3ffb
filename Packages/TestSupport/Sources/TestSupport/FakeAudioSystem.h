#pragma once

// Header only: TestSupport does not link ModuleAudioMixer, only the tests that include this do.
#include <ModuleAudioMixer/CoreAudio/AudioSystem.h>
#include <TestSupport/FakeAudioTap.h>

#include <QStringList>

#include <map>

namespace TestSupport {

// Scripted processes and output device; a build fails at the stage the test sets. Every call
// is written to `calls`; the taps it made stay reachable (non-owning) in `taps` until destroyed.
class FakeAudioSystem final : public ModuleAudioMixer::AudioSystem {
public:
    std::vector<ModuleAudioMixer::AudioProcess> scriptedProcesses;
    std::optional<QString> outputUID = QStringLiteral("fake-output");
    // When set, the next builds fail with it.
    std::optional<ModuleAudioMixer::AudioTapError> failure;
    int staleDevices = 0;
    QStringList calls;
    // The app of each tap made, in order.
    QStringList tapAppIDs;
    std::vector<FakeAudioTap*> taps;

    std::vector<ModuleAudioMixer::AudioProcess> processes() override
    {
        calls << QStringLiteral("processes");
        return scriptedProcesses;
    }
    std::optional<QString> defaultOutputDeviceUID() override
    {
        calls << QStringLiteral("defaultOutputDeviceUID");
        return outputUID;
    }
    std::expected<std::unique_ptr<ModuleAudioMixer::AudioTap>, ModuleAudioMixer::AudioTapError>
    makeTap(const QString& appID, const std::vector<std::uint32_t>& ids, const QString& output,
            ModuleAudioMixer::TapMode mode, float gain) override
    {
        tapAppIDs << appID;
        QStringList idTexts;
        for (std::uint32_t id : ids)
            idTexts << QString::number(id);
        calls << QStringLiteral("makeTap %1 %2 %3 %4")
                     .arg(idTexts.join(QLatin1Char(',')), output,
                          mode == ModuleAudioMixer::TapMode::active ? QStringLiteral("active")
                                                                    : QStringLiteral("listen"))
                     .arg(gain);
        if (failure)
            return std::unexpected(*failure);
        auto tap = std::make_unique<FakeAudioTap>(mode, gain);
        taps.push_back(tap.get());
        return tap;
    }
    int removeStaleDevices() override
    {
        calls << QStringLiteral("removeStaleDevices");
        return std::exchange(staleDevices, 0);
    }
    int invalidateAll() override
    {
        calls << QStringLiteral("invalidateAll");
        return 0;
    }
    void startObserving(ChangeHandler handler) override
    {
        calls << QStringLiteral("startObserving");
        m_handler = std::move(handler);
    }
    void stopObserving() override
    {
        calls << QStringLiteral("stopObserving");
        m_handler = nullptr;
    }

    bool isObserving() const { return bool(m_handler); }
    // As the server would: the handler runs now, when one is set.
    void emitChange(ModuleAudioMixer::AudioSystemChange change)
    {
        if (const ChangeHandler handler = m_handler)
            handler(change);
    }

private:
    ChangeHandler m_handler;
};

} // namespace TestSupport
