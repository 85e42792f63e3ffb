/*
 * Builds the editable row for one saved layout and sends each edit to the manager or its store.
 * Edits do not touch the row's own copy: the store changes, and setLayout() then brings the new
 * values back into the widgets. refresh() handles what depends on the manager instead, namely
 * whether Update is shown and enabled. The button and checkbox handlers read the id from the copy
 * when they run, so they act on the layout set last.
 */
#include <ModuleWindowLayouts/Views/LayoutSettingsRow.h>

#include <ModuleWindowLayouts/Monitoring/LayoutManager.h>
#include <ModuleWindowLayouts/Storage/LayoutStore.h>

#include <HubCore/Text/ShortTime.h>
#include <HubDesign/Components/SymbolIcon.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace ModuleWindowLayouts {

namespace {

constexpr int trashIconSize = 16;

} // namespace

// Only the first letter of the locale's short date decides the order. "M/d/yy" starts with M and
// gives "Mar 9", while "dd.MM.yy" and year-first patterns give "9 Mar". The saved moment is turned
// into local time first.
QString LayoutSettingsRow::savedAtText(const QDateTime& savedAt, const QLocale& locale)
{
    // The locale's short time without seconds, after the day and month in its order.
    const QString date = locale.dateFormat(QLocale::ShortFormat).trimmed().startsWith(QLatin1Char('M'))
                             ? QStringLiteral("MMM d")
                             : QStringLiteral("d MMM");
    return locale.toString(savedAt.toLocalTime(), date + QStringLiteral(", ") + HubCore::ShortTime::format(locale));
}

LayoutSettingsRow::LayoutSettingsRow(const SavedLayout& layout, LayoutManager& manager, QWidget* parent)
    : QWidget(parent)
    , m_layout(layout)
    , m_manager(manager)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(HubDesign::HubSpacing::s4));

    auto* first = new QHBoxLayout;
    first->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    m_name = new QLineEdit(layout.name, this);
    m_name->setAccessibleName(tr("Name"));
    connect(m_name, &QLineEdit::returnPressed, this, [this] { m_manager.store().rename(m_layout.id, m_name->text()); });
    first->addWidget(m_name, 1);
    m_update = new QPushButton(tr("Update"), this);
    m_update->setToolTip(tr("Replace with where the windows are now"));
    connect(m_update, &QPushButton::clicked, this, [this] { m_manager.updateLayout(m_layout.id); });
    first->addWidget(m_update);
    m_delete = new QToolButton(this);
    m_delete->setAutoRaise(true);
    m_delete->setIcon(
        HubDesign::symbolIcon(u"trash", palette().color(QPalette::WindowText), trashIconSize, devicePixelRatioF()));
    connect(m_delete, &QToolButton::clicked, this, [this] { confirmDelete(); });
    first->addWidget(m_delete);
    column->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    // The caption size with digits of equal width.
    const QFont caption = HubDesign::HubFont::metricLabel();
    m_caption = new QLabel(this);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setFont(caption);
    // A palette role instead of a fixed colour lets the label follow palette changes.
    m_caption->setForegroundRole(QPalette::PlaceholderText);
    m_date = new QLabel(this);
    m_date->setTextFormat(Qt::PlainText);
    m_date->setFont(caption);
    m_date->setForegroundRole(QPalette::PlaceholderText);
    m_automatic = new QCheckBox(tr("Automatic"), this);
    // Switching on changes the store, not the row. Switching off runs setLayout() with the
    // unchanged copy, which ticks the box again if that copy is marked.
    connect(m_automatic, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_manager.store().setAutomatic(m_layout.id);
        else
            // The mark only moves to another layout; it is never cleared here.
            setLayout(m_layout);
    });
    second->addWidget(m_caption);
    second->addWidget(m_date);
    second->addStretch();
    second->addWidget(m_automatic);
    column->addLayout(second);

    connect(&m_manager, &LayoutManager::changed, this, [this] { refresh(); });
    // Comes last because it fills every label and sets the box, so all widgets must exist. The
    // name field already has its text, as the copy holds the same name.
    setLayout(layout);
}

void LayoutSettingsRow::setLayout(const SavedLayout& layout)
{
    // The field follows the stored name only when that changes, so a rejected rename keeps the
    // typed text.
    if (layout.name != m_layout.name)
        m_name->setText(layout.name);
    // Must follow the comparison above, which needs the previously stored name.
    m_layout = layout;
    m_delete->setAccessibleName(tr("Delete layout %1").arg(layout.name));
    m_caption->setText(layout.setup.summary() + QStringLiteral(" \u00B7 ") + layout.contentSummary());
    m_date->setText(savedAtText(layout.savedAt, locale()));
    {
        // Without the blocker, setChecked() would emit toggled and send the value just read from
        // the store back to it as if the user had clicked.
        const QSignalBlocker blocker(m_automatic);
        m_automatic->setChecked(layout.restoresAutomatically);
    }
    // A marked layout's box cannot be unticked by hand; it becomes available again once the mark
    // has gone to another layout.
    m_automatic->setEnabled(!layout.restoresAutomatically);
    refresh();
}

void LayoutSettingsRow::refresh()
{
    // Equal fingerprints mean that the layout belongs to the setup connected now.
    m_update->setVisible(m_layout.setup.fingerprint == m_manager.setup().fingerprint);
    m_update->setEnabled(m_manager.isTrusted() && !m_manager.isBusy());
}

void LayoutSettingsRow::confirmDelete()
{
    // One dialog at a time. The box deletes itself on closing, which resets the guarded pointer
    // and lets the next click open a new one.
    if (m_confirmation)
        return;
    auto* box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setText(tr("Delete the layout \u201C%1\u201D?").arg(m_layout.name));
    box->setInformativeText(tr("Your windows stay where they are."));
    // The layout's name is typed by the user, so anything in it that looks like markup is shown
    // literally.
    box->setTextFormat(Qt::PlainText);
    QPushButton* remove = box->addButton(tr("Delete"), QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    connect(remove, &QPushButton::clicked, this, [this] { m_manager.store().remove(m_layout.id); });
    m_confirmation = box;
    // open() returns at once, so the removal happens later, in the click handler above.
    box->open();
}

} // namespace ModuleWindowLayouts
