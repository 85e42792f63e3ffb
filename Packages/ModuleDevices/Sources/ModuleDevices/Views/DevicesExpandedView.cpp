/*
 * Fills the page with a row for each device, or with a failed, empty or loading state when there
 * are none. Each change of the monitor's devices or state runs sync, which throws the content away
 * and builds it anew, handing the old rows to the new ones so that levels can move. Apart from
 * that, show and hide events tell the monitor when the panel appears and disappears, with
 * m_onScreen keeping those calls paired.
 */
#include <ModuleDevices/Views/DevicesExpandedView.h>

#include <ModuleDevices/Monitoring/DeviceMonitor.h>
#include <ModuleDevices/Views/DeviceRow.h>

#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace ModuleDevices {

DevicesExpandedView::DevicesExpandedView(DeviceMonitor& monitor, QWidget* parent)
    : QWidget(parent)
    , m_monitor(monitor)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    connect(&monitor, &DeviceMonitor::devicesChanged, this, &DevicesExpandedView::sync);
    connect(&monitor, &DeviceMonitor::stateChanged, this, &DevicesExpandedView::sync);
    sync();
}

// QWidget's destructor can no longer reach this class's hideEvent, so a view destroyed while
// showing reports its disappearance here. The monitor must still exist then.
DevicesExpandedView::~DevicesExpandedView() { setOnScreen(false); }

// Deleting a child widget also takes it out of the layout. The pointers are reset because sync may
// leave them unset, and the next clear would delete them again.
void DevicesExpandedView::clear()
{
    qDeleteAll(m_rows);
    m_rows.clear();
    delete m_emptyState;
    m_emptyState = nullptr;
    delete m_progress;
    m_progress = nullptr;
}

void DevicesExpandedView::sync()
{
    // The old rows stay until the new ones are made, so a level that changed moves from the
    // value shown before.
    const QList<DeviceRow*> previous = std::exchange(m_rows, {});
    // m_rows was emptied just above, so this removes the empty state and the progress bar but
    // spares the old rows.
    clear();
    // Undoes the vertical margins that the loading state sets.
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (!m_monitor.devices().empty()) {
        m_content = Content::rows;
        for (const BluetoothDevice& device : m_monitor.devices()) {
            // A device that had no row before finds none here, and its levels appear without
            // moving.
            const auto replaced = std::ranges::find_if(
                previous, [&](const DeviceRow* row) { return row->device().id == device.id; });
            auto* row = new DeviceRow(device, this, replaced != previous.end() ? *replaced : nullptr);
            m_layout->addWidget(row);
            m_rows.append(row);
        }
    }
    // Only now, as the new rows read their start levels from these while being built.
    qDeleteAll(previous);
    // Known devices win over a failed read: the failure shows only when there is no row.
    if (!m_rows.isEmpty())
        return;
    if (m_monitor.readFailed()) {
        m_content = Content::failed;
        m_emptyState = new HubDesign::NotchEmptyState(
            QStringLiteral("exclamationmark.triangle"),
            QCoreApplication::translate("DevicesExpandedView", "Could not read Bluetooth devices"), std::nullopt, this);
    } else if (m_monitor.hasRead()) {
        m_content = Content::empty;
        m_emptyState = new HubDesign::NotchEmptyState(
            QStringLiteral("headphones"),
            QCoreApplication::translate("DevicesExpandedView", "No Bluetooth device connected"),
            QCoreApplication::translate("DevicesExpandedView",
                                        "Headphones, keyboards and mice show up here when they connect."),
            this);
    } else {
        m_content = Content::loading;
        m_progress = new QProgressBar(this);
        // An empty range makes the bar a busy indicator without a percentage.
        m_progress->setRange(0, 0);
        m_progress->setTextVisible(false);
        m_progress->setMaximumWidth(static_cast<int>(HubDesign::HubSpacing::s40) * 2);
        m_progress->setAccessibleName(QCoreApplication::translate("DevicesExpandedView", "Loading"));
        const int margin = static_cast<int>(HubDesign::HubSpacing::s20);
        m_layout->setContentsMargins(0, margin, 0, margin);
        m_layout->addWidget(m_progress, 0, Qt::AlignHCenter);
        // m_emptyState is null in this state, so the line that adds it must not be reached.
        return;
    }
    m_layout->addWidget(m_emptyState);
}

void DevicesExpandedView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setOnScreen(true);
}

void DevicesExpandedView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    setOnScreen(false);
}

void DevicesExpandedView::setOnScreen(bool onScreen)
{
    // Repeated calls with the same state do nothing, so the monitor gets one disappearance for
    // each appearance, even when a hide event is followed by the destructor.
    if (m_onScreen == onScreen)
        return;
    m_onScreen = onScreen;
    if (onScreen)
        m_monitor.panelDidAppear();
    else
        m_monitor.panelDidDisappear();
}

} // namespace ModuleDevices
