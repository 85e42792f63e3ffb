#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <HubDesign/Components/NotchCard.h>

#include <QPointer>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QMenu;

namespace HubDesign {
class PillButton;
}

namespace ModulePrompter {

class PrompterPlayer;
class PrompterProgressBar;
class PrompterScriptStore;

// Which script plays, how far it is and the playback buttons. The live texts turn once a
// second, only while a script runs and the card is shown.
class PrompterScriptCard final : public HubDesign::NotchCard {
    Q_OBJECT
public:
    PrompterScriptCard(PrompterScriptStore& store, PrompterPlayer& player, QWidget* parent = nullptr);

    QAbstractButton* menuButton() const { return m_menuButton; }
    QMenu* menu() const { return m_menu; }
    // The title the menu's label shows.
    QString menuTitle() const;
    // The status line of a stopped or cued player, or the progress row's two texts.
    QString statusText() const;
    QString percentText() const;
    QString timeLeftText() const;
    bool showsProgress() const;
    double progressValue() const;
    QColor progressTint() const;
    QList<HubDesign::PillButton*> buttons() const;
    bool isRefreshing() const { return m_refresh.isPending(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void rebuildMenu();
    void rebuildControls();
    void refreshStatus();
    void scheduleRefresh();

    PrompterScriptStore& m_store;
    QPointer<PrompterPlayer> m_player;
    QAbstractButton* m_menuButton = nullptr;
    QMenu* m_menu = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_progress = nullptr;
    PrompterProgressBar* m_bar = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_timeLeft = nullptr;
    QHBoxLayout* m_controls = nullptr;
    int m_controlsPhase = -1;
    HubCore::ScheduledTask m_refresh;
};

} // namespace ModulePrompter
