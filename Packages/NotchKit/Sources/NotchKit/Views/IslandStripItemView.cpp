/*
 * Shows one strip item by hosting the label that fits its kind, or a module's own indicator. A
 * status change is reduced to the one value this item shows and compared with the last one: an
 * equal value is ignored, a new one is handed to the existing label, and a value that appears or
 * vanishes rebuilds the content. Without content the view hides itself and reports no size.
 * Listeners are told through contentChanged() and can then ask idealWidth() again, which measures
 * without creating widgets.
 */
#include <NotchKit/Views/IslandStripItemView.h>

#include <NotchKit/Status/IslandStatus.h>
#include <NotchKit/Views/IslandBatteryLabel.h>
#include <NotchKit/Views/IslandDateLabel.h>
#include <NotchKit/Views/IslandDiskLabel.h>
#include <NotchKit/Views/IslandLoadLabel.h>
#include <NotchKit/Views/IslandNetworkLabel.h>
#include <NotchKit/Views/IslandTimeLabel.h>

#include <HubCore/Platform/Scheduler.h>

#include <QEvent>
#include <QHBoxLayout>

#include <cstdint>
#include <variant>

namespace NotchKit {

// The one status value the item shows; none when it is absent. Date, time and module items
// carry no status value.
struct IslandStripItemView::Value {
    using Reading = std::variant<std::monostate, double, std::int64_t, NetworkRates, BatteryState>;
    // Two kinds of nothing: no reading means the item has nothing to show, while a monostate
    // reading means it is present but takes no value from the status.
    std::optional<Reading> reading;

    static Value of(const IslandStripItem& item, const IslandStatus& status)
    {
        // Wraps an optional of one of the status types into an optional Reading, keeping empty as
        // empty; a plain conversion of the value would need it to be there.
        const auto from = [](const auto& optional) -> std::optional<Reading> {
            if (!optional)
                return std::nullopt;
            return Reading(*optional);
        };
        switch (item.kind()) {
        case IslandStripItem::Kind::processor: return {from(status.processorLoad())};
        case IslandStripItem::Kind::memory: return {from(status.memoryUsed())};
        case IslandStripItem::Kind::disk: return {from(status.diskFree())};
        case IslandStripItem::Kind::network: return {from(status.networkRates())};
        case IslandStripItem::Kind::battery: return {from(status.battery())};
        case IslandStripItem::Kind::date:
        case IslandStripItem::Kind::time:
        // Equal at each comparison, so status changes never rebuild or update these items.
        case IslandStripItem::Kind::module: return {Reading(std::monostate())};
        }
        Q_UNREACHABLE();
    }

    // Equal when both lack a reading, or both hold the same alternative with equal values. A NaN
    // load never equals itself and so counts as a change each time.
    friend bool operator==(const Value&, const Value&) = default;
};

// Keeps references to the status and the scheduler, so both must outlive the view. The first value
// is read through m_item, as the parameter has been moved from by then. build() comes last because
// it needs the row layout and, for a module item, the indicator in place.
IslandStripItemView::IslandStripItemView(IslandStripItem item, const IslandStatus& status, IslandStripOptions options,
                                         QWidget* moduleIndicator, HubCore::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_status(status)
    , m_options(options)
    , m_scheduler(scheduler)
    , m_value(std::make_unique<Value>(Value::of(m_item, status)))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (moduleIndicator) {
        // Owned from now on, drawn unchanged; only a module item shows one.
        moduleIndicator->setParent(this);
        m_indicator = moduleIndicator;
        if (!m_item.isModule())
            moduleIndicator->hide();
    }
    connect(&status, &IslandStatus::changed, this, &IslandStripItemView::statusChanged);
    build();
}

// Defaulted here, where Value is a complete type, which the smart pointer holding it needs in
// order to delete it.
IslandStripItemView::~IslandStripItemView() = default;

// Has to agree with build() on when an item has something to show: idealWidth() relies on it
// before it reads the optional values.
bool IslandStripItemView::hasContent(const IslandStripItem& item, const IslandStatus& status,
                                     const QWidget* moduleIndicator)
{
    switch (item.kind()) {
    case IslandStripItem::Kind::processor: return status.processorLoad().has_value();
    case IslandStripItem::Kind::memory: return status.memoryUsed().has_value();
    case IslandStripItem::Kind::disk: return status.diskFree().has_value();
    case IslandStripItem::Kind::network: return status.networkRates().has_value();
    case IslandStripItem::Kind::battery: return status.battery().has_value();
    case IslandStripItem::Kind::date:
    case IslandStripItem::Kind::time: return true;
    case IslandStripItem::Kind::module: return moduleIndicator != nullptr;
    }
    Q_UNREACHABLE();
}

const IslandStripItem& IslandStripItemView::item() const { return m_item; }

const IslandStripOptions& IslandStripItemView::options() const { return m_options; }

void IslandStripItemView::setOptions(const IslandStripOptions& options)
{
    if (m_options == options)
        return;
    // Stored even when no label takes an option now, so that a label built later starts in the
    // current form.
    m_options = options;
    if (auto* battery = qobject_cast<IslandBatteryLabel*>(m_content.data()))
        battery->setShowsPercentage(options.showsBatteryPercentage);
    else if (auto* date = qobject_cast<IslandDateLabel*>(m_content.data()))
        date->setShowsWeekday(options.showsWeekday);
    else if (auto* time = qobject_cast<IslandTimeLabel*>(m_content.data()))
        time->setShowsSeconds(options.showsSeconds);
}

double IslandStripItemView::idealWidth(const IslandStripOptions& form) const
{
    // Guards every dereference below: past this point the item's status value, or a module's
    // indicator, is there.
    if (!hasContent(m_item, m_status, m_indicator.data()))
        return 0;
    const QLocale locale = this->locale();
    switch (m_item.kind()) {
    case IslandStripItem::Kind::processor:
        return IslandLoadLabel::idealWidth(*m_item.systemImage(), *m_status.processorLoad(), locale);
    case IslandStripItem::Kind::memory:
        return IslandLoadLabel::idealWidth(*m_item.systemImage(), *m_status.memoryUsed(), locale);
    case IslandStripItem::Kind::disk: return IslandDiskLabel::idealWidth(*m_status.diskFree(), locale);
    case IslandStripItem::Kind::network: return IslandNetworkLabel::idealWidth(*m_status.networkRates(), locale);
    case IslandStripItem::Kind::battery:
        return IslandBatteryLabel::idealWidth(*m_status.battery(), form.showsBatteryPercentage, locale);
    case IslandStripItem::Kind::date:
        // Converted to local time before the date is taken, since the day depends on the zone:
        // 23:30 UTC is already the next day at UTC+1.
        return IslandDateLabel::idealWidth(m_scheduler.clock().wallNow().toLocalTime().date(), form.showsWeekday,
                                           locale);
    case IslandStripItem::Kind::time:
        return IslandTimeLabel::idealWidth(m_scheduler.clock().wallNow().toLocalTime().time(), form.showsSeconds,
                                           locale);
    case IslandStripItem::Kind::module: return m_indicator->sizeHint().width();
    }
    Q_UNREACHABLE();
}

// An item without content asks for no room, whatever its empty layout would report.
QSize IslandStripItemView::sizeHint() const { return m_content ? QWidget::sizeHint() : QSize(0, 0); }

QSize IslandStripItemView::minimumSizeHint() const { return m_content ? QWidget::minimumSizeHint() : QSize(0, 0); }

bool IslandStripItemView::event(QEvent* event)
{
    // A module's indicator that changes its size says so here; its width is its text's.
    if (event->type() == QEvent::LayoutRequest && m_item.isModule() && m_content)
        Q_EMIT contentChanged();
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange) {
        // The base class handles the change first, so listeners that measure in response do so
        // after this view's own handling.
        const bool handled = QWidget::event(event);
        if (m_content)
            Q_EMIT contentChanged();
        return handled;
    }
    return QWidget::event(event);
}

// A load going from 0.42 to 0.43 keeps its label and goes through apply(); a battery that
// disappears goes from a reading to none, so its label is deleted and build() leaves the view
// empty.
void IslandStripItemView::statusChanged()
{
    Value value = Value::of(m_item, m_status);
    if (value == *m_value)
        return;
    // Worked out before the next line overwrites the old value it compares with.
    const bool contentComesOrGoes = value.reading.has_value() != m_value->reading.has_value();
    *m_value = std::move(value);
    if (contentComesOrGoes) {
        // Deletes at once, which also takes the old label out of the row before build() adds
        // another. The indicator is spared, as it came from the caller and could not be made again
        // here.
        if (m_content && m_content != m_indicator)
            delete m_content.data();
        build();
    } else {
        apply(*m_value);
    }
    // Sent last, so a listener that asks for widths or size hints sees the new content.
    Q_EMIT contentChanged();
}

// Creates content from the current status and expects the previous label to be gone already. The
// cast holds because the constructor installs a QHBoxLayout before the first call. A missing
// status value leaves `content` null, which leads to the empty state below.
void IslandStripItemView::build()
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    const IslandStatus& status = m_status;
    QWidget* content = nullptr;
    switch (m_item.kind()) {
    case IslandStripItem::Kind::processor:
        if (status.processorLoad())
            content = new IslandLoadLabel(*m_item.systemImage(), *m_item.title(), *status.processorLoad(), this);
        break;
    case IslandStripItem::Kind::memory:
        if (status.memoryUsed())
            content = new IslandLoadLabel(*m_item.systemImage(), *m_item.title(), *status.memoryUsed(), this);
        break;
    case IslandStripItem::Kind::disk:
        if (status.diskFree())
            content = new IslandDiskLabel(*status.diskFree(), this);
        break;
    case IslandStripItem::Kind::network:
        if (status.networkRates())
            content = new IslandNetworkLabel(*status.networkRates(), this);
        break;
    case IslandStripItem::Kind::battery:
        if (status.battery())
            content = new IslandBatteryLabel(*status.battery(), m_options.showsBatteryPercentage, this);
        break;
    case IslandStripItem::Kind::date: {
        auto* date = new IslandDateLabel(m_options.showsWeekday, m_scheduler, this);
        // The date can change with no status change, so the label's own signal is passed on; the
        // time label is treated the same way.
        connect(date, &IslandDateLabel::textChanged, this, &IslandStripItemView::contentChanged);
        content = date;
        break;
    }
    case IslandStripItem::Kind::time: {
        auto* time = new IslandTimeLabel(m_options.showsSeconds, m_scheduler, this);
        connect(time, &IslandTimeLabel::textChanged, this, &IslandStripItemView::contentChanged);
        content = time;
        break;
    }
    case IslandStripItem::Kind::module: content = m_indicator.data(); break;
    }
    m_content = content;
    if (content) {
        row->addWidget(content, 0, Qt::AlignVCenter);
        // Shown again only when it was this view that hid it; a caller's own hiding stays.
        if (m_hiddenEmpty) {
            m_hiddenEmpty = false;
            // A view with a parent is shown again as part of it. One without a parent would open
            // as a window, so it returns only if it was visible before it went empty.
            if (parentWidget() || m_visibleBeforeEmpty)
                show();
        }
    } else if (!m_hiddenEmpty) {
        // Takes no room: hidden, so layouts skip it, and without size.
        m_visibleBeforeEmpty = isVisible();
        // Marks the hiding as this view's own, which is what lets a later build() undo it. The
        // earlier visibility has to be noted before hide(), which would make it false.
        m_hiddenEmpty = true;
        hide();
        resize(0, 0);
    }
    // Needed in both cases, as the size hints switch between zero and those of the content.
    updateGeometry();
}

// Relies on the label's class matching the alternative Value::of() picks for the item's kind, a
// double for both loads for instance; std::get throws on a mismatch. Date, time and module content
// matches none of the casts and is left alone.
void IslandStripItemView::apply(const Value& value)
{
    if (!value.reading)
        return;
    const Value::Reading& reading = *value.reading;
    if (auto* load = qobject_cast<IslandLoadLabel*>(m_content.data()))
        load->setValue(std::get<double>(reading));
    else if (auto* disk = qobject_cast<IslandDiskLabel*>(m_content.data()))
        disk->setFreeBytes(std::get<std::int64_t>(reading));
    else if (auto* network = qobject_cast<IslandNetworkLabel*>(m_content.data()))
        network->setRates(std::get<NetworkRates>(reading));
    else if (auto* battery = qobject_cast<IslandBatteryLabel*>(m_content.data()))
        battery->setBattery(std::get<BatteryState>(reading));
}

} // namespace NotchKit
