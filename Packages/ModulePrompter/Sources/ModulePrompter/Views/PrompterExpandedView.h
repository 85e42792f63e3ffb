#pragma once

#include <QPointer>
#include <QWidget>

namespace HubDesign {
class NotchEmptyState;
}

namespace ModulePrompter {

class PrompterDisplayCard;
class PrompterPlayer;
class PrompterScriptCard;
class PrompterScriptStore;

// The prompter's page in the open island: an empty state while there is nothing to play,
// otherwise the script card and the display card side by side.
class PrompterExpandedView final : public QWidget {
    Q_OBJECT
public:
    PrompterExpandedView(PrompterScriptStore& store, PrompterPlayer& player, QWidget* parent = nullptr);

    bool showsEmptyState() const;
    HubDesign::NotchEmptyState* emptyState() const { return m_empty; }
    PrompterScriptCard* scriptCard() const { return m_scriptCard; }
    PrompterDisplayCard* displayCard() const { return m_displayCard; }

private:
    void follow();

    PrompterScriptStore& m_store;
    QPointer<PrompterPlayer> m_player;
    HubDesign::NotchEmptyState* m_empty = nullptr;
    QWidget* m_cards = nullptr;
    PrompterScriptCard* m_scriptCard = nullptr;
    PrompterDisplayCard* m_displayCard = nullptr;
};

} // namespace ModulePrompter
