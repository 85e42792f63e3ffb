#include <HubDesign/Components/DecorativeAccessible.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include <mutex>

namespace HubDesign {

namespace {

constexpr const char* decorativeProperty = "brimvale.decorative";

class DecorativeAccessible final : public QAccessibleWidget {
public:
    explicit DecorativeAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        return state;
    }
    QString text(QAccessible::Text) const override { return {}; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

// Asked first with the widget's own class name, so a marked widget never reaches the
// interfaces Qt would make for its base classes.
QAccessibleInterface* decorativeFactory(const QString&, QObject* object)
{
    if (object && object->isWidgetType() && object->property(decorativeProperty).toBool())
        return new DecorativeAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

void hideFromAccessibility(QWidget* widget)
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(decorativeFactory); });
    widget->setProperty(decorativeProperty, true);
}

} // namespace HubDesign
