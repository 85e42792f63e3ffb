/*
 * Shows the accents as a row of round buttons and keeps their check marks equal to one stored
 * setting. A click ends in choose(), which writes the store and then calls showStoredChoice(); a
 * change the store signals for the same key leads there too, so the marks are set in one place.
 * Each circle draws and reports its own checked state. A custom accessibility interface,
 * registered when the first circle is made, presents that state as a selection.
 */
#include <App/Settings/AccentColorPicker.h>

#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <HubCore/Platform/UserDefaults.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <mutex>

namespace Brimvale {

namespace {

QString accentName(HubDesign::HubAccent accent)
{
    switch (accent) {
    case HubDesign::HubAccent::blue: return QCoreApplication::translate("AccentColorPicker", "Blue");
    case HubDesign::HubAccent::indigo: return QCoreApplication::translate("AccentColorPicker", "Indigo");
    case HubDesign::HubAccent::green: return QCoreApplication::translate("AccentColorPicker", "Green");
    case HubDesign::HubAccent::orange: return QCoreApplication::translate("AccentColorPicker", "Orange");
    }
    return {};
}

// A button whose "selected" state is the chosen accent, rather than a pressed toggle.
class AccessibleAccentCircle final : public QAccessibleWidget {
public:
    explicit AccessibleAccentCircle(AccentCircle* circle) : QAccessibleWidget(circle, QAccessible::Button)
    {
        // Names clicked as the signal through which a circle controls other objects, which Qt uses
        // when it reports accessibility relations.
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        // The cast relies on the constructor accepting nothing but an AccentCircle.
        state.selected = static_cast<AccentCircle*>(widget())->isSelected();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        // click() takes the same route as the mouse: it emits clicked, which the picker turns into
        // a stored choice.
        if (action == pressAction())
            static_cast<AccentCircle*>(widget())->click();
    }
};

// Qt asks an installed factory about objects of the whole application; null for anything but a
// circle lets it try its other factories.
QAccessibleInterface* accessibleFactory(const QString&, QObject* object)
{
    if (auto* circle = qobject_cast<AccentCircle*>(object))
        return new AccessibleAccentCircle(circle);
    return nullptr;
}

// Rounds up, so a token of 21.5 would give a 22-pixel circle rather than a clipped one.
int swatch() { return static_cast<int>(std::ceil(HubDesign::HubSize::accentSwatch)); }

} // namespace

AccentCircle::AccentCircle(HubDesign::HubAccent accent, QWidget* parent) : QAbstractButton(parent), m_accent(accent)
{
    static std::once_flag once;
    // Factories are application-wide, so one registration serves all circles. It comes before
    // setAccessibleName(), whose change event can already make Qt create and cache an interface
    // for this widget.
    std::call_once(once, [] { QAccessible::installFactory(accessibleFactory); });
    // setChecked() has no effect on a button that is not checkable, and the checked state is what
    // isSelected() reads.
    setCheckable(true);
    setAccessibleName(accentName(accent));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

QSize AccentCircle::sizeHint() const { return {swatch(), swatch()}; }

bool AccentCircle::hitButton(const QPoint& pos) const
{
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    // Tests the centre of the pixel instead of its top left corner, which keeps the edges
    // symmetric. In a 20-pixel circle, pixel (0, 0) is tested at (0.5, 0.5), about 13.4 from the
    // centre and outside the radius of 10.
    return circle.contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void AccentCircle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(HubDesign::color(m_accent));
    painter.drawEllipse(QRectF(rect()));
    if (isSelected())
        HubDesign::SystemSymbol::paint(painter, QRectF(rect()), u"checkmark", HubDesign::HubFont::caption().pixelSize(),
                                       QColor(Qt::white));
}

AccentColorPicker::AccentColorPicker(HubCore::UserDefaults& defaults, QWidget* parent)
    : QWidget(parent)
    , m_defaults(defaults)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    // m_circles has four slots, so allHubAccents must hold exactly four accents: more would write
    // past the array, fewer would leave null pointers for showStoredChoice() to follow.
    for (size_t i = 0; i < HubDesign::allHubAccents.size(); ++i) {
        const HubDesign::HubAccent accent = HubDesign::allHubAccents[i];
        auto* circle = new AccentCircle(accent, this);
        connect(circle, &QAbstractButton::clicked, this, [this, accent] { choose(accent); });
        layout->addWidget(circle, 0, Qt::AlignVCenter);
        m_circles[i] = circle;
    }
    connect(&m_defaults, &HubCore::UserDefaults::changed, this, [this](const QString& key) {
        if (key == HubDesign::hubAccentStorageKey)
            showStoredChoice();
    });
    showStoredChoice();
}

void AccentColorPicker::choose(HubDesign::HubAccent accent)
{
    const QString key(HubDesign::hubAccentStorageKey);
    // A key that is present but gives no string holds another type of value. It has to be
    // preserved before setString() replaces it.
    if (m_defaults.contains(key) && !m_defaults.stringValue(key))
        m_defaults.preserveUnreadable(key, QStringLiteral("settings"));
    m_defaults.setString(key, HubDesign::toString(accent));
    // The store may not signal a value it already held.
    showStoredChoice();
}

void AccentColorPicker::showStoredChoice()
{
    const QString stored = m_defaults.stringValue(QString(HubDesign::hubAccentStorageKey))
                               .value_or(HubDesign::toString(HubDesign::hubAccentDefaultValue));
    for (AccentCircle* circle : m_circles) {
        const bool selected = stored == HubDesign::toString(circle->accent());
        // Leaves unchanged circles alone, so a move from blue to green sends two events, one for
        // each circle that changed.
        if (circle->isChecked() == selected)
            continue;
        circle->setChecked(selected);
        QAccessible::State changed;
        // Marks which state changed, not its new value, so it is true for a deselected circle as
        // well. The new value is read through state(), which is why setChecked() comes first.
        changed.selected = true;
        QAccessibleStateChangeEvent event(circle, changed);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace Brimvale
