/*
 * Joins the shelf's store, file actions and clock into one hub module. Dropped files pass through
 * the module into the store, whose change signals keep the compact indicator current, and the
 * views are created on request over that same store.
 */
#include <ModuleShelf/ShelfModule.h>

#include <ModuleShelf/Storage/ShelfStore.h>
#include <ModuleShelf/Views/ShelfCompactView.h>
#include <ModuleShelf/Views/ShelfExpandedView.h>
#include <ModuleShelf/Views/ShelfSettingsView.h>

#include <NotchKit/App/AppServices.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>
#include <QDateTime>

namespace ModuleShelf {

ShelfModule::Environment ShelfModule::Environment::live(const NotchKit::AppServices& services)
{
    // The file check and the clock stay empty here; the store and the module's constructor fill in
    // the disk and the system's UTC time.
    Environment made;
    made.defaults = services.defaults;
    made.actions = ShelfActions::live(*services.processRunner);
    return made;
}

// The defaults are dereferenced at once and must not be null. A missing clock is replaced here, so
// later calls to m_now need no check.
ShelfModule::ShelfModule(Environment environment, QObject* parent)
    : FeatureModule(parent)
    , m_store(std::make_unique<ShelfStore>(*environment.defaults, std::move(environment.fileExists)))
    , m_actions(std::move(environment.actions))
    , m_now(environment.now ? std::move(environment.now) : Now([] { return QDateTime::currentDateTimeUtc(); }))
{
    addQuickPart([this] { m_store->pruneMissing(); }, {});
    // Both signals matter, since the indicator depends on the list being non-empty and on the
    // count setting.
    followCompactIndicator(m_store.get(), &ShelfStore::itemsChanged);
    followCompactIndicator(m_store.get(), &ShelfStore::settingsChanged);
}

ShelfModule::~ShelfModule() = default;

QString ShelfModule::displayName() const { return QCoreApplication::translate("ShelfModule", "Shelf"); }

QString ShelfModule::summary() const
{
    return QCoreApplication::translate("ShelfModule",
                                       "Keeps files you drop on the notch, ready to drag out or send to a device.");
}

QColor ShelfModule::tint() const { return HubDesign::HubColor::Module::shelf(); }

bool ShelfModule::showsCompactIndicator() const { return m_store->showsCount() && !m_store->items().isEmpty(); }

QWidget* ShelfModule::compactView(QWidget* parent)
{
    // The view takes the count as a plain number, so a changed list needs a new view.
    if (!showsCompactIndicator())
        return nullptr;
    return new ShelfCompactView(static_cast<int>(m_store->items().size()), parent);
}

QWidget* ShelfModule::expandedView(QWidget* parent) { return new ShelfExpandedView(*m_store, m_actions, {}, parent); }

QWidget* ShelfModule::settingsView(QWidget* parent) { return new ShelfSettingsView(*m_store, parent); }

bool ShelfModule::receiveFiles(const QList<QUrl>& urls)
{
    if (!isEnabled())
        return false;
    // The store counts file URLs, not new entries: dropping a file that is already kept still
    // answers true, while a drop of web links alone answers false.
    return m_store->add(urls, m_now()) > 0;
}

} // namespace ModuleShelf
