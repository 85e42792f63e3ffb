/*
 * Builds the settings page and keeps it in step with the manager and its store. User actions go
 * out to those two, and their changed signals bring the results back: the manager's runs
 * refresh(), while the store's first runs syncRows() to match the rows to the stored list. m_rows
 * finds a row by layout id and m_order holds the sequence, so both are replaced together. Showing
 * and hiding the page starts and stops the wait for trust.
 */
#include <ModuleWindowLayouts/Views/LayoutSettingsView.h>

#include <ModuleWindowLayouts/Monitoring/LayoutManager.h>
#include <ModuleWindowLayouts/Storage/LayoutStore.h>
#include <ModuleWindowLayouts/Views/LayoutSettingsRow.h>

#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ModuleWindowLayouts {

LayoutSettingsView::LayoutSettingsView(LayoutManager& manager, QWidget* parent) : QWidget(parent), m_manager(manager)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* changes = new HubDesign::SettingsSection(tr("Display Changes"), {}, this);
    m_switch = new HubDesign::SettingsSwitch(
        tr("Restore the layout when displays change"),
        tr("When you connect or remove a monitor, the layout saved for that setup comes back. You can undo it from "
           "the notch."),
        changes);
    connect(m_switch->toggle(), &QCheckBox::toggled, this,
            [this](bool on) { m_manager.store().setRestoresAutomatically(on); });
    changes->addWidget(m_switch);
    layout->addWidget(changes);

    m_saved = new HubDesign::SettingsSection(
        tr("Saved Layouts"),
        tr("Only windows on the current workspace are saved. Minimized and full screen windows are skipped."), this);
    // The rows get a host of their own, so adding them again in a new order never moves them past
    // the field for a new layout below.
    auto* rowsHost = new QWidget(m_saved);
    m_rowsLayout = new QVBoxLayout(rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s12));
    m_saved->addWidget(rowsHost);

    auto* newRow = new QWidget(m_saved);
    auto* newLayout = new QHBoxLayout(newRow);
    newLayout->setContentsMargins(0, 0, 0, 0);
    newLayout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    m_newName = new QLineEdit(newRow);
    m_newName->setAccessibleName(tr("New layout"));
    connect(m_newName, &QLineEdit::returnPressed, this, [this] { save(); });
    m_save = new QPushButton(tr("Save Current Windows"), newRow);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    newLayout->addWidget(m_newName, 1);
    newLayout->addWidget(m_save);
    m_saved->addWidget(newRow);
    layout->addWidget(m_saved);
    layout->addStretch();

    connect(&m_manager, &LayoutManager::changed, this, [this] { refresh(); });
    connect(&m_manager.store(), &LayoutStore::changed, this, [this] {
        syncRows();
        refresh();
    });
    syncRows();
    refresh();
}

QList<LayoutSettingsRow*> LayoutSettingsView::rows() const
{
    QList<LayoutSettingsRow*> result;
    // The hash has no useful order, so the sequence comes from m_order; syncRows() gives each id
    // in it a row.
    for (const QUuid& id : m_order)
        result.append(m_rows.value(id));
    return result;
}

// Matches rows to layouts by id. With rows A, B, C and a stored list C, A, D, it takes C and A out
// of m_rows and updates them, creates D, and finds B left over. Reusing a row keeps text typed
// into it and its open confirmation.
void LayoutSettingsView::syncRows()
{
    const QList<SavedLayout>& layouts = m_manager.store().layouts();
    QHash<QUuid, LayoutSettingsRow*> kept;
    QList<QUuid> order;
    for (const SavedLayout& layout : layouts) {
        // A stored list may repeat an id; one row stands for it.
        if (kept.contains(layout.id))
            continue;
        LayoutSettingsRow* row = m_rows.take(layout.id);
        if (row)
            row->setLayout(layout);
        else
            row = new LayoutSettingsRow(layout, m_manager);
        kept.insert(layout.id, row);
        order.append(layout.id);
    }
    // Rows whose layout went; later, since the removal may come from inside their own dialog.
    for (LayoutSettingsRow* gone : std::as_const(m_rows)) {
        // Hidden at once, the row takes no more space while it waits for its deletion.
        gone->hide();
        gone->deleteLater();
    }
    m_rows = kept;
    m_order = order;
    // Adding a widget that is already in the layout moves it to the end, so one pass over all ids
    // leaves the stored order. It also gives new rows their parent.
    for (const QUuid& id : std::as_const(m_order))
        m_rowsLayout->addWidget(m_rows.value(id));
}

void LayoutSettingsView::refresh()
{
    {
        // Keeps the value read from the store from being written back through the toggled handler.
        const QSignalBlocker blocker(m_switch->toggle());
        m_switch->toggle()->setChecked(m_manager.store().restoresAutomatically());
    }
    m_newName->setPlaceholderText(m_manager.defaultName());
    m_save->setEnabled(m_manager.isTrusted() && !m_manager.isBusy());
}

void LayoutSettingsView::save()
{
    // The text must be copied before clear() empties the field.
    const QString name = m_newName->text();
    m_newName->clear();
    m_manager.saveCurrent(name);
}

// Trust is read once right away and then waited for; hideEvent() ends the wait, so the two must
// stay paired.
void LayoutSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_manager.refreshTrust();
    m_manager.waitForTrust();
}

void LayoutSettingsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_manager.stopWaitingForTrust();
}

} // namespace ModuleWindowLayouts
