#pragma once

#include <HubDesign/Components/NotchCard.h>

#include <QList>
#include <QPointer>

namespace HubDesign {
class NotchSlider;
}

namespace ModulePrompter {

class PrompterChip;
class PrompterPlayer;
class PrompterScriptStore;

// The scroll speed and the text size, both in effect while a script plays.
class PrompterDisplayCard final : public HubDesign::NotchCard {
    Q_OBJECT
public:
    PrompterDisplayCard(PrompterScriptStore& store, PrompterPlayer& player, QWidget* parent = nullptr);

    HubDesign::NotchSlider* speedSlider() const { return m_slider; }
    // Small, medium, large.
    const QList<PrompterChip*>& chips() const { return m_chips; }

private:
    void follow();

    PrompterScriptStore& m_store;
    QPointer<PrompterPlayer> m_player;
    HubDesign::NotchSlider* m_slider = nullptr;
    QList<PrompterChip*> m_chips;
};

} // namespace ModulePrompter
