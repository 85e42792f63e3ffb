#pragma once

#include <ModuleStatusBoard/Models/StatusRow.h>
#include <ModuleStatusBoard/Views/StatusRowView.h>

#include <HubCore/Platform/Scheduler.h>

#include <HubDesign/Components/ListChangeAnimation.h>
#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Tokens/HubAnimation.h>

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace HubDesign {
class AnimationDriver;
class OneLineText;
class PillButton;
} // namespace HubDesign

namespace ModuleStatusBoard {

class StatusBoard;
class StatusBoardSettings;

// The board's page in the open island: the rows, newest first, under a header with Clear All,
// or an empty state that says how to send a status, or that none are taken. The times count on
// `scheduler`'s clock while the page is shown.
class StatusBoardExpandedView : public QWidget {
    Q_OBJECT
public:
    StatusBoardExpandedView(StatusBoard& board, StatusBoardSettings& settings, HubCore::Scheduler& scheduler,
                            QWidget* parent = nullptr);

    // Null while the board has rows.
    HubDesign::NotchEmptyState* emptyState() const { return m_emptyState; }
    // Null while the board is empty.
    QWidget* header() const { return m_header; }
    HubDesign::OneLineText* headerText() const { return m_headerText; }
    HubDesign::PillButton* clearAllButton() const { return m_clearAll; }
    QList<StatusRowView*> rowViews() const;

    // The curve of the last change of the list that was animated, none before the first.
    const std::optional<HubDesign::HubAnimation>& lastListAnimation() const { return m_listChange->lastAnimation(); }
    HubDesign::AnimationDriver* listAnimation() const { return m_listChange->driver(); }
    bool hasPendingTick() const { return m_tick.isPending(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    void clearContent();
    void tick();
    void applyHeaderColor();

    StatusBoard& m_board;
    StatusBoardSettings& m_settings;
    HubCore::Scheduler& m_scheduler;
    QVBoxLayout* m_layout;
    QPointer<HubDesign::NotchEmptyState> m_emptyState;
    QPointer<QWidget> m_header;
    HubDesign::OneLineText* m_headerText = nullptr;
    HubDesign::PillButton* m_clearAll = nullptr;
    QList<QPointer<StatusRowView>> m_rowViews;
    // What the empty state was built for, so a change of the setting rebuilds it.
    std::optional<bool> m_emptyStateAccepting;
    QList<StatusRow::ID> m_shownIDs;
    HubDesign::ListChangeAnimation* m_listChange;
    HubCore::ScheduledTask m_tick;
};

} // namespace ModuleStatusBoard
