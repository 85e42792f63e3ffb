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

ShelfModule::ShelfModule(const NotchKit::AppServices& services, QObject* parent)
    : PlaceholderModule(parent), m_ownStore(std::make_unique<ShelfStore>(*services.defaults)), m_store(*m_ownStore),
      m_actions(ShelfActions::live(*services.processRunner)), m_now([] { return QDateTime::currentDateTimeUtc(); })
{
    followCompactIndicator();
}

ShelfModule::ShelfModule(ShelfStore& store, ShelfActions actions, Now now, QObject* parent)
    : PlaceholderModule(parent), m_store(store), m_actions(std::move(actions)),
      m_now(now ? std::move(now) : Now([] { return QDateTime::currentDateTimeUtc(); }))
{
    followCompactIndicator();
}

ShelfModule::~ShelfModule() = default;

void ShelfModule::followCompactIndicator()
{
    m_showsCompactIndicator = showsCompactIndicator();
    const auto check = [this] {
        const bool shows = showsCompactIndicator();
        if (shows == m_showsCompactIndicator)
            return;
        m_showsCompactIndicator = shows;
        Q_EMIT compactIndicatorChanged();
    };
    connect(&m_store, &ShelfStore::itemsChanged, this, check);
    connect(&m_store, &ShelfStore::settingsChanged, this, check);
}

QString ShelfModule::displayName() const { return QCoreApplication::translate("ShelfModule", "Shelf"); }

QString ShelfModule::summary() const
{
    return QCoreApplication::translate("ShelfModule", "Keeps files you drop on the notch, ready to drag out or send to a device.");
}

QColor ShelfModule::tint() const { return HubDesign::HubColor::Module::shelf(); }

void ShelfModule::start(Done done)
{
    m_store.pruneMissing();
    done();
}

bool ShelfModule::showsCompactIndicator() const { return m_store.showsCount() && !m_store.items().isEmpty(); }

QWidget* ShelfModule::compactView(QWidget* parent)
{
    if (!showsCompactIndicator())
        return nullptr;
    return new ShelfCompactView(static_cast<int>(m_store.items().size()), parent);
}

QWidget* ShelfModule::expandedView(QWidget* parent) { return new ShelfExpandedView(m_store, m_actions, {}, parent); }

QWidget* ShelfModule::settingsView(QWidget* parent) { return new ShelfSettingsView(m_store, parent); }

bool ShelfModule::receiveFiles(const QList<QUrl>& urls)
{
    if (!isEnabled())
        return false;
    return m_store.add(urls, m_now()) > 0;
}

} // namespace ModuleShelf
