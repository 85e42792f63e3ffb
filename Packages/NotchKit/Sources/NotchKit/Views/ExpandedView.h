#pragma once

#include <NotchKit/State/NotchActivity.h>
#include <NotchKit/Views/InlineActivityRow.h>

#include <HubCore/Platform/Scheduler.h>

#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Components/NotchTabBar.h>
#include <HubDesign/Tokens/HubAnimation.h>

#include <QPointer>
#include <QSizeF>
#include <QUuid>
#include <QWidget>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace NotchKit {

class ExpandedTopStrip;
class NotchViewModel;

// The content of the open island: the top strip beside the camera, and below it a column that
// scrolls when it outgrows the island: the inline row of a fresh activity, the tab bar over the
// enabled modules and the selected module's page, or a note that no module is on. The column's
// height is reported per tab, which sizes the island. Delays run on `scheduler`.
class ExpandedView final : public QWidget {
    Q_OBJECT
public:
    ExpandedView(NotchViewModel& model, QSizeF islandSize, HubCore::Scheduler& scheduler, QWidget* parent = nullptr);

    QSizeF islandSize() const { return m_islandSize; }
    void setIslandSize(QSizeF size);

    ExpandedTopStrip* topStrip() const { return m_topStrip; }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    QWidget* column() const { return m_column; }
    // Null while no module is on.
    HubDesign::NotchTabBar* tabBar() const { return m_tabBar; }
    // Null while a module is on.
    HubDesign::NotchEmptyState* emptyState() const { return m_emptyState; }
    // The open tab's page; null when its module is not registered.
    QWidget* page() const { return m_page; }
    const QString& pageModuleID() const { return m_pageModuleID; }
    // The row showing now (it may be fading out), or null.
    InlineActivityRow* inlineRow() const { return m_row; }
    const std::optional<QUuid>& inlineActivityID() const { return m_inlineActivityID; }
    // The column's height as last reported, none before the first report.
    std::optional<double> reportedHeight() const { return m_reportedHeight; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString tab() const;
    void rebuildModules();
    void showPage(const std::optional<HubDesign::HubAnimation>& animation);
    void stateChanged(const HubDesign::HubAnimation& animation);
    void currentActivityChanged();
    void showInlineActivity(const std::optional<NotchActivity>& activity);
    void hideInlineActivity();
    // Brings the row in line with the current activity and `m_inlineActivityID`.
    void syncRow(const std::optional<HubDesign::HubAnimation>& animation);
    void measure();

    NotchViewModel& m_model;
    HubCore::Scheduler& m_scheduler;
    QSizeF m_islandSize;
    ExpandedTopStrip* m_topStrip;
    QScrollArea* m_scrollArea;
    QWidget* m_column;
    QVBoxLayout* m_columnLayout;
    QPointer<HubDesign::NotchTabBar> m_tabBar;
    QPointer<HubDesign::NotchEmptyState> m_emptyState;
    QPointer<QWidget> m_page;
    QString m_pageModuleID;
    QPointer<InlineActivityRow> m_row;
    std::optional<QUuid> m_inlineActivityID;
    // The current activity's id the inline cycle last started for.
    std::optional<QUuid> m_inlineKey;
    HubCore::ScheduledTask m_inlineTask;
    QString m_shownTab;
    std::optional<double> m_reportedHeight;
    QString m_reportedTab;
};

} // namespace NotchKit
