/*
 * Changes what assistive technologies read of chosen widgets by marking each widget with a dynamic
 * property that an accessibility factory looks for. Each of the two public functions installs its
 * factory once for the whole process and then sets its mark on the widget. When Qt needs an
 * interface for an object, the factory checks the mark and answers with its own interface or with
 * null, which lets Qt try its other factories. Qt keeps an interface once it is made, so a mark
 * set after the first query comes too late.
 */
#include <HubDesign/Components/DecorativeAccessible.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

#include <mutex>

namespace HubDesign {

namespace {

constexpr const char* decorativeProperty = "brimvale.decorative";
// Kept on the widget itself, so it goes with it.
constexpr const char* oneElementProperty = "brimvale.oneElement";

class DecorativeAccessible final : public QAccessibleWidget {
public:
    explicit DecorativeAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}

    QAccessible::State state() const override
    {
        // The other state flags stay as the widget reports them; these two are overridden so that
        // it is neither shown nor offered as a focus target.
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

struct OneElement {
    QAccessible::Role role = QAccessible::NoRole;
    OneElementTexts texts;
};

class OneElementAccessible final : public QAccessibleWidget {
public:
    OneElementAccessible(QWidget* widget, const OneElement& element)
        : QAccessibleWidget(widget, element.role)
        , m_texts(element.texts)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        // An empty std::function throws when called, so each is tested first; other kinds of text,
        // such as the description, fall through to the base class.
        if (kind == QAccessible::Name && m_texts.name)
            return m_texts.name();
        if (kind == QAccessible::Value && m_texts.value)
            return m_texts.value();
        return QAccessibleWidget::text(kind);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    OneElementTexts m_texts;
};

QAccessibleInterface* oneElementFactory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant element = object->property(oneElementProperty);
    // An unset property yields an invalid QVariant, whose type differs from OneElement, so
    // unmarked widgets are left to Qt.
    if (element.metaType() != QMetaType::fromType<OneElement>())
        return nullptr;
    return new OneElementAccessible(static_cast<QWidget*>(object), element.value<OneElement>());
}

} // namespace

void presentAsOneElement(QWidget* widget, QAccessible::Role role, OneElementTexts texts)
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(oneElementFactory); });
    // The interface copies the texts when it is made, so a later call here does not alter one that
    // already exists.
    widget->setProperty(oneElementProperty, QVariant::fromValue(OneElement{role, std::move(texts)}));
}

void hideFromAccessibility(QWidget* widget)
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(decorativeFactory); });
    widget->setProperty(decorativeProperty, true);
}

} // namespace HubDesign
