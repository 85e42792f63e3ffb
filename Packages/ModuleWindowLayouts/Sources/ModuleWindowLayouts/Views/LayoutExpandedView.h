#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QLabel;
class QVBoxLayout;

namespace HubDesign {
class AnimationDriver;
class NotchEmptyState;
class PillButton;
} // namespace HubDesign

namespace ModuleWindowLayouts {

class LayoutManager;
class LayoutRow;

// The window layouts' page in the island: without trust, the prompt to allow access; with it,
// the current setup, the last outcome, Undo and Save Layout, then the setup's layouts. It keeps
// no state: everything is read from the manager and its store. While shown it keeps the trust
// flag current (one poll), and stops polling when hidden.
class LayoutExpandedView : public QWidget {
    Q_OBJECT
public:
    // `requestAccess` runs for "Allow Access…"; the manager must outlive the view.
    LayoutExpandedView(LayoutManager& manager, std::function<void()> requestAccess, QWidget* parent = nullptr);

    bool showsPermissionPrompt() const;
    HubDesign::PillButton* allowAccessButton() const { return m_allowAccess; }
    QLabel* summaryLabel() const { return m_summary; }
    QLabel* outcomeLabel() const { return m_outcome; }
    // The outcome's opacity while it fades in or out; 1 when settled in.
    double outcomeOpacity() const;
    HubDesign::PillButton* undoButton() const { return m_undo; }
    HubDesign::PillButton* saveButton() const { return m_save; }
    QList<LayoutRow*> rows() const { return m_rows; }
    // The empty state shown when the setup has no layouts, or nullptr.
    HubDesign::NotchEmptyState* emptyState() const { return m_empty; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void rebuildRows();
    void applyColors();

    LayoutManager& m_manager;
    std::function<void()> m_requestAccess;
    QWidget* m_prompt;
    HubDesign::PillButton* m_allowAccess;
    QWidget* m_content;
    QLabel* m_summary;
    QLabel* m_outcome;
    QGraphicsOpacityEffect* m_outcomeOpacity;
    HubDesign::AnimationDriver* m_outcomeFade;
    bool m_outcomeShown = false;
    HubDesign::PillButton* m_undo;
    HubDesign::PillButton* m_save;
    QVBoxLayout* m_rowsLayout;
    QList<LayoutRow*> m_rows;
    HubDesign::NotchEmptyState* m_empty = nullptr;
};

} // namespace ModuleWindowLayouts
