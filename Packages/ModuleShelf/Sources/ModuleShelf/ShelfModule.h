#pragma once

#include <ModuleShelf/Actions/ShelfActions.h>
#include <ModuleShelf/Storage/ShelfStore.h>

#include <NotchKit/Module/FeatureModule.h>

#include <HubCore/Module/HubModule.h>

#include <QLatin1StringView>

#include <functional>
#include <memory>

class QDateTime;

namespace HubCore {
class UserDefaults;
}

namespace NotchKit {
struct AppServices;
}

namespace ModuleShelf {

// The shelf in the hub: takes files dropped on the island, forgets those that are gone at each
// start (checked off the main thread; the start does not wait for it), and shows its page, its
// count and its settings. Main thread only.
class ShelfModule : public NotchKit::FeatureModule, public HubCore::FileDropReceiving {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"shelf"};
    using Now = std::function<QDateTime()>;

    // What the module takes; the services must outlive it.
    struct Environment {
        // Where the shelf's items and settings are kept.
        HubCore::UserDefaults* defaults = nullptr;
        // Whether a kept file is still there; none asks the file system.
        ShelfStore::FileExists fileExists = {};
        ShelfActions actions = {};
        // When a drop is taken; none is the system's clock.
        Now now = {};

        // The application's defaults, and the file actions over its process runner.
        static Environment live(const NotchKit::AppServices& services);
    };

    explicit ShelfModule(Environment environment, QObject* parent = nullptr);
    ~ShelfModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("tray.full"); }
    QColor tint() const override;

    bool showsCompactIndicator() const override;
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    // False while the module is off or when none of the URLs is a file.
    bool receiveFiles(const QList<QUrl>& urls) override;

    ShelfStore& store() const { return *m_store; }
    const ShelfActions& actions() const { return m_actions; }

private:
    std::unique_ptr<ShelfStore> m_store;
    ShelfActions m_actions;
    Now m_now;
};

} // namespace ModuleShelf
