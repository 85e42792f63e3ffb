#pragma once

#include <ModuleShelf/Actions/ShelfActions.h>

#include <NotchKit/App/PlaceholderModule.h>

#include <HubCore/Module/HubModule.h>

#include <QLatin1StringView>

#include <functional>
#include <memory>

class QDateTime;

namespace NotchKit {
struct AppServices;
}

namespace ModuleShelf {

class ShelfStore;

// The shelf in the hub: takes files dropped on the island, forgets those that are gone at each
// start (checked off the main thread; the start does not wait for it), and shows its page, its
// count and its settings. Main thread only.
class ShelfModule : public NotchKit::PlaceholderModule, public HubCore::FileDropReceiving {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"shelf"};
    using Now = std::function<QDateTime()>;

    // Over the application's defaults and process runner, which must outlive the module.
    explicit ShelfModule(const NotchKit::AppServices& services, QObject* parent = nullptr);
    // Over a store the caller keeps, which must outlive the module.
    ShelfModule(ShelfStore& store, ShelfActions actions, Now now = {}, QObject* parent = nullptr);
    ~ShelfModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("tray.full"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override { return {}; }

    void start(Done done) override;

    bool showsCompactIndicator() const override;
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    // False while the module is off or when none of the URLs is a file.
    bool receiveFiles(const QList<QUrl>& urls) override;

    ShelfStore& store() const { return m_store; }
    const ShelfActions& actions() const { return m_actions; }

private:
    void followCompactIndicator();

    std::unique_ptr<ShelfStore> m_ownStore;
    ShelfStore& m_store;
    ShelfActions m_actions;
    Now m_now;
    bool m_showsCompactIndicator = false;
};

} // namespace ModuleShelf
