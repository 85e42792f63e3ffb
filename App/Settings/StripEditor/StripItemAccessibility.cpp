/*
 * Supplies the accessibility objects for the strip editor's row and items. Once install has run,
 * Qt calls the factory with an object and gets the matching interface. Item interfaces keep no
 * state: names, values and selection are read from the widget at each query, and actions are
 * passed back to it.
 */
#include <App/Settings/StripEditor/StripItemAccessibility.h>

#include <App/Settings/StripEditor/StripEditorItem.h>
#include <App/Settings/StripEditor/StripEditorModel.h>
#include <App/Settings/StripEditor/StripEditorRow.h>

#include <QCoreApplication>

#include <mutex>

namespace Brimvale {

namespace {

class RowAccessibility final : public QAccessibleWidget {
public:
    explicit RowAccessibility(QWidget* row) : QAccessibleWidget(row, QAccessible::Grouping) {}
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return QCoreApplication::translate("StripEditorRow", "Top row");
        return QAccessibleWidget::text(kind);
    }
};

// Returning null for other objects leaves them to Qt's remaining factories.
QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (auto* item = qobject_cast<StripEditorItem*>(object))
        return new StripItemAccessibility(item);
    if (auto* row = qobject_cast<StripEditorRow*>(object))
        return new RowAccessibility(row);
    return nullptr;
}

} // namespace

StripItemAccessibility::StripItemAccessibility(StripEditorItem* item) : QAccessibleWidget(item, QAccessible::Button) {}

void StripItemAccessibility::install()
{
    static std::once_flag once;
    // The guard makes repeated calls register the factory a single time.
    std::call_once(once, [] { QAccessible::installFactory(factory); });
}

QString StripItemAccessibility::moveLeftAction() { return QCoreApplication::translate("StripEditorItem", "Move Left"); }

QString StripItemAccessibility::moveRightAction()
{
    return QCoreApplication::translate("StripEditorItem", "Move Right");
}

QString StripItemAccessibility::removeAction()
{
    return QCoreApplication::translate("StripEditorItem", "Remove from Top Row");
}

StripEditorItem* StripItemAccessibility::item() const { return static_cast<StripEditorItem*>(widget()); }

QString StripItemAccessibility::text(QAccessible::Text kind) const
{
    StripEditorItem* item = this->item();
    switch (kind) {
    case QAccessible::Name: return item->name();
    case QAccessible::Value: return item->accessibleValue();
    case QAccessible::Help: return item->help();
    default: return QAccessibleWidget::text(kind);
    }
}

QAccessible::State StripItemAccessibility::state() const
{
    // Starts from the widget's own state, so flags such as focus and disabled are kept.
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    state.selected = item()->isSelected();
    return state;
}

QStringList StripItemAccessibility::actionNames() const
{
    // The last three names are translated text that serves as both identifier and label, so
    // doAction must compare with these same functions.
    return {pressAction(), moveLeftAction(), moveRightAction(), removeAction()};
}

QString StripItemAccessibility::localizedActionName(const QString& name) const
{
    // Qt's press action has a fixed name that the base class translates; the others are already in
    // the user's language.
    if (name == pressAction())
        return QAccessibleWidget::localizedActionName(name);
    return name;
}

// An unknown name does nothing. The argument of move is true for left and false for right.
void StripItemAccessibility::doAction(const QString& name)
{
    StripEditorItem* item = this->item();
    if (name == pressAction())
        item->select();
    else if (name == moveLeftAction())
        item->move(true);
    else if (name == moveRightAction())
        item->move(false);
    else if (name == removeAction())
        item->remove();
}

} // namespace Brimvale
