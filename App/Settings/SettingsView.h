#pragma once

#include <App/Settings/SettingsPane.h>
#include <App/Settings/SettingsRouter.h>

#include <NotchKit/App/AppServices.h>

#include <QPointer>
#include <QWidget>

#include <optional>

class QListWidget;
class QListWidgetItem;
class QVBoxLayout;

namespace Brimvale {

class OnboardingWindowController;
class UpdateChecker;

// The settings window's content: a sidebar of panes (General, Notch, one per module, About)
// and the selected pane's page beside it. The sidebar and the page follow the router whoever
// changes it, and picking a row selects its pane there. A module's page is made anew when
// another module is selected and kept while the same one stays; a module id the registry lacks
// shows no page and highlights no row. Tinted with the user's accent.
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    // Data roles of the sidebar's rows.
    enum Role {
        // The pane's kind (SettingsPane::Kind as an int); none on a header or a gap.
        paneKindRole = Qt::UserRole,
        paneModuleRole,
        symbolRole,
        colorRole,
        headerRole,
    };

    // `services` must hold the defaults, the registry, the island settings, the scheduler and the
    // permissions, and outlive the view, as must the router, the welcome window's controller
    // and the update checker.
    SettingsView(const NotchKit::AppServices& services, SettingsRouter& router, OnboardingWindowController& welcome,
                 UpdateChecker& updates, QWidget* parent = nullptr);

    QListWidget* sidebar() const { return m_sidebar; }
    // The row of `pane`, none when the sidebar has none.
    QListWidgetItem* row(const SettingsPane& pane) const;
    // The pane of the highlighted row; none while no row is highlighted.
    std::optional<SettingsPane> highlightedPane() const;
    // The page shown; none for a module the registry does not have.
    QWidget* page() const { return m_page; }

private:
    // What decides whether the page shown can stay: General stands for no selection too.
    struct PageKey {
        SettingsPane::Kind kind;
        QString moduleID;
        friend bool operator==(const PageKey&, const PageKey&) = default;
    };

    void addRow(const QString& title, const QString& symbol, const QColor& color, const SettingsPane& pane);
    void addHeader(const QString& title);
    void addGap();
    void follow();
    void highlight();
    void showPage();
    void pickedRow();
    void applyAccent();

    NotchKit::AppServices m_services;
    SettingsRouter& m_router;
    OnboardingWindowController& m_welcome;
    UpdateChecker& m_updates;
    QListWidget* m_sidebar;
    QVBoxLayout* m_detail;
    QPointer<QWidget> m_page;
    std::optional<PageKey> m_pageKey;
    bool m_highlighting = false;
};

} // namespace Brimvale
