#pragma once

#include <ModuleWindowLayouts/Commands/LayoutChoice.h>

#include <NotchKit/App/PlaceholderModule.h>

#include <HubCore/Module/CommandOutcome.h>

#include <QLatin1StringView>
#include <QList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace NotchKit {
class ActivityPosting;
struct AppServices;
} // namespace NotchKit

namespace ModuleWindowLayouts {

class LayoutManager;

// Window layouts as a module of the hub: starts and stops the layout manager with the module,
// makes its pages and answers the layout commands. It shows no compact indicator. Main thread.
class WindowLayoutsModule : public NotchKit::PlaceholderModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"windowLayouts"};
    // Names from outside are cut to this before they are saved.
    static constexpr qsizetype maximumNameLength = 1024;

    using OutcomeDone = std::function<void(const HubCore::CommandOutcome&)>;
    // Asks for the accessibility permission; the pages' "Allow Access…" runs it.
    using RequestAccess = std::function<void()>;

    // The store over the application's defaults and the manager over the live window access, the
    // activity center and the permission check. The services must outlive the module.
    explicit WindowLayoutsModule(const NotchKit::AppServices& services, QObject* parent = nullptr);
    // Over a manager and a reply poster the caller keeps; both must outlive the module.
    WindowLayoutsModule(LayoutManager& manager, NotchKit::ActivityPosting& replies, RequestAccess requestAccess = {},
                        QObject* parent = nullptr);
    ~WindowLayoutsModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("rectangle.split.2x1"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override { return {HubCore::HubPermission::accessibility}; }

    void start(Done done) override;
    void stop(Done done) override;

    bool hasCompactIndicator() const override { return false; }
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    LayoutManager& manager() const { return m_manager; }

    // The current setup's layouts, newest save first.
    QList<LayoutChoice> layoutChoices() const;
    // The layout with `id` of any setup.
    std::optional<LayoutChoice> layoutChoice(const QUuid& id) const;
    // Restores the layout with `id`, or the current setup's automatic (else newest) one, and
    // answers; posts the answer as a reply peek unless windows moved (the manager's own peek
    // shows then).
    void restoreLayout(const std::optional<QUuid>& id, OutcomeDone done);
    // Saves the windows open now under `name` (or the default name), answers and posts it.
    void saveLayout(const std::optional<QString>& name, OutcomeDone done);

private:
    struct LiveParts;
    WindowLayoutsModule(std::unique_ptr<LiveParts> parts, NotchKit::ActivityPosting& replies,
                        RequestAccess requestAccess, QObject* parent);
    // Asks for trust; answers the permission outcome (posted) when it is missing.
    void checkPermission(std::function<void(bool trusted)> then);
    void reply(const HubCore::CommandOutcome& outcome, bool posts, const OutcomeDone& done);

    std::unique_ptr<LiveParts> m_parts;
    LayoutManager& m_manager;
    NotchKit::ActivityPosting& m_replies;
    RequestAccess m_requestAccess;
};

} // namespace ModuleWindowLayouts
