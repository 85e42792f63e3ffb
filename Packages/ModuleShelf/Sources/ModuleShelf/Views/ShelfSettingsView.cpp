/*
 * Connects two switches and a clear button to the store, which holds the real state. A toggle
 * writes to the store, and the store's change signals run sync, which copies the current values
 * back into the controls. This way a change made elsewhere shows up here as well.
 */
#include <ModuleShelf/Views/ShelfSettingsView.h>

#include <ModuleShelf/Storage/ShelfStore.h>

#include <HubDesign/Components/SettingsForm.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ModuleShelf {

ShelfSettingsView::ShelfSettingsView(ShelfStore& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_section = new HubDesign::SettingsSection(
        tr("Shelf"),
        tr("Drag files onto the notch to keep them here. The shelf remembers where they are and never copies, moves or "
           "changes them. Dragging a browser tab, a link or text over the notch does not open it."),
        this);
    auto* keeps = new HubDesign::SettingsSwitch(tr("Keep files on the shelf after quitting"), {}, m_section);
    auto* count = new HubDesign::SettingsSwitch(tr("Show how many files are on the shelf next to the notch"), {},
                                                m_section);
    // Only the inner check boxes are kept, since they are what gets connected and synced; the rows
    // around them belong to the section.
    m_keeps = keeps->toggle();
    m_count = count->toggle();
    m_clear = new QPushButton(tr("Clear the Shelf"), m_section);
    m_clear->setProperty("destructive", true);
    m_section->addWidget(keeps);
    m_section->addWidget(count);
    m_section->addWidget(m_clear);
    layout->addWidget(m_section);

    connect(m_keeps, &QCheckBox::toggled, &store, &ShelfStore::setKeepsItems);
    connect(m_count, &QCheckBox::toggled, &store, &ShelfStore::setShowsCount);
    // Forgets every entry; no file is touched.
    connect(m_clear, &QPushButton::clicked, &store, [&store] { store.setItems({}); });
    connect(&store, &ShelfStore::settingsChanged, this, &ShelfSettingsView::sync);
    connect(&store, &ShelfStore::itemsChanged, this, &ShelfSettingsView::sync);
    // Neither store signal need have fired yet, so the first values are fetched by hand.
    sync();
}

void ShelfSettingsView::sync()
{
    // setChecked emits toggled when the value changes, which would call the store's setters from
    // within its own change signal. The blockers hold that back until sync returns.
    const QSignalBlocker keepsBlocker(m_keeps);
    const QSignalBlocker countBlocker(m_count);
    m_keeps->setChecked(m_store.keepsItems());
    m_count->setChecked(m_store.showsCount());
    // With nothing on the shelf there is nothing to clear, so the button is hidden.
    m_clear->setVisible(!m_store.items().isEmpty());
}

} // namespace ModuleShelf
