/*
 * Edits the notification switches and the favorite ports held in the monitor's settings. User
 * input is written straight to the settings, and their change signal leads back to sync(), which
 * makes the controls match the stored values. The view therefore keeps no edits of its own apart
 * from the text in the port field. A copy of the favorites last shown tells sync() whether the
 * rows need rebuilding.
 */
#include <ModulePortManager/Views/PortSettingsView.h>

#include <ModulePortManager/Models/PortSettings.h>
#include <ModulePortManager/Monitoring/PortMonitor.h>
#include <ModulePortManager/Scanning/LsofParser.h>
#include <ModulePortManager/Views/PortTexts.h>

#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace ModulePortManager {

// With 3000 already a favorite, "8080" gives 8080, while "3000", "0" and "70000" give nothing.
// Both the Add button's state and add() rest on this one check.
std::optional<std::int64_t> PortSettingsView::newPort(const QString& text, const QList<std::int64_t>& favorites)
{
    const auto port = LsofParser::parseDecimal(PortTexts::withoutHorizontalSpace(text), 1, 65535, true);
    if (!port || favorites.contains(*port))
        return std::nullopt;
    return port;
}

PortSettingsView::PortSettingsView(PortMonitor& monitor, QWidget* parent) : QWidget(parent), m_monitor(&monitor)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s20));

    auto* notify = new HubDesign::SettingsSection(tr("Notify When a Port Starts Listening"), {}, this);
    auto* favorites = new HubDesign::SettingsSwitch(
        tr("For favorite ports"), tr("Click the notification to open the port in your browser."), notify);
    m_favorites = favorites->toggle();
    notify->addWidget(favorites);
    auto* others = new HubDesign::SettingsSwitch(tr("For all other ports"), {}, notify);
    m_others = others->toggle();
    notify->addWidget(others);
    layout->addWidget(notify);

    auto* list = new HubDesign::SettingsSection(
        tr("Favorite Ports"),
        tr("System processes are listed but cannot be stopped. Ports opened by the root user are not shown."), this);
    // The favorites have a container of their own, so rebuilding them leaves the input row below
    // untouched.
    m_rowsHost = new QWidget(list);
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s6));
    list->addWidget(m_rowsHost);

    auto* addRow = new QWidget(list);
    auto* addLayout = new QHBoxLayout(addRow);
    addLayout->setContentsMargins(0, 0, 0, 0);
    auto* fieldLabel = new QLabel(tr("Port"), addRow);
    fieldLabel->setTextFormat(Qt::PlainText);
    m_field = new QLineEdit(addRow);
    m_field->setPlaceholderText(QStringLiteral("3000"));
    m_field->setAccessibleName(tr("Port"));
    // Longer pasted text is cut at this length before it is checked.
    m_field->setMaxLength(64);
    fieldLabel->setBuddy(m_field);
    m_add = new QPushButton(tr("Add"), addRow);
    addLayout->addWidget(fieldLabel, 0, Qt::AlignVCenter);
    addLayout->addWidget(m_field, 1, Qt::AlignVCenter);
    addLayout->addWidget(m_add, 0, Qt::AlignVCenter);
    list->addWidget(addRow);
    layout->addWidget(list);
    layout->addStretch(1);

    connect(m_favorites, &QCheckBox::toggled, this, [this](bool on) {
        if (m_monitor)
            m_monitor->settings().setNotifiesFavoritePorts(on);
    });
    connect(m_others, &QCheckBox::toggled, this, [this](bool on) {
        if (m_monitor)
            m_monitor->settings().setNotifiesOtherPorts(on);
    });
    // Sent for changes made by code as well, so clearing the field in add() also updates the
    // button.
    connect(m_field, &QLineEdit::textChanged, this, [this] { m_add->setEnabled(currentNewPort().has_value()); });
    // Return reaches add() even while the button is disabled, which is why add() checks the text
    // again.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { add(); });
    connect(m_add, &QPushButton::clicked, this, [this] { add(); });
    connect(&monitor.settings(), &PortSettings::changed, this, [this] { sync(); });
    // Fills the controls for the first time; later calls come from the change signal.
    sync();
}

// Favorites are read from the settings at each call, so a port added or removed elsewhere counts
// at once.
std::optional<std::int64_t> PortSettingsView::currentNewPort() const
{
    if (!m_monitor)
        return std::nullopt;
    return newPort(m_field->text(), m_monitor->settings().favoritePorts());
}

void PortSettingsView::add()
{
    const auto port = currentNewPort();
    if (!port)
        return;
    // No row is added here: the list follows from the settings' change signal, like a change made
    // anywhere else.
    m_monitor->settings().addFavorite(*port);
    m_field->clear();
}

void PortSettingsView::sync()
{
    if (!m_monitor)
        return;
    const PortSettings& settings = m_monitor->settings();
    {
        // Showing the stored values writes nothing back.
        const QSignalBlocker favorites(m_favorites);
        const QSignalBlocker others(m_others);
        m_favorites->setChecked(settings.notifiesFavoritePorts());
        m_others->setChecked(settings.notifiesOtherPorts());
    }
    // Flipping a switch also ends up here; comparing first keeps the existing rows, and any
    // keyboard focus in them, when the favorites are the same.
    if (settings.favoritePorts() != m_shownFavorites)
        rebuildFavorites();
    // The same text can become valid or invalid as favorites change: with "3000" in the field,
    // removing favorite 3000 makes Add available again.
    m_add->setEnabled(currentNewPort().has_value());
}

// Uses m_monitor unchecked, so callers must have tested it, as sync() does.
void PortSettingsView::rebuildFavorites()
{
    for (const FavoriteRow& row : std::as_const(m_rows)) {
        // The rebuild may come from a row's own remove button, so that button must survive until
        // its click has been handled. Hiding the row takes it out of the layout's space at once.
        row.row->hide();
        row.row->deleteLater();
    }
    m_rows.clear();
    // Records what is now shown; without this, sync() would see a difference each time and rebuild
    // again.
    m_shownFavorites = m_monitor->settings().favoritePorts();
    const QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const std::int64_t port : std::as_const(m_shownFavorites)) {
        auto* row = new QWidget(m_rowsHost);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* number = new QLabel(QString::number(port), row);
        number->setTextFormat(Qt::PlainText);
        number->setFont(digits);
        auto* remove = new QPushButton(HubDesign::SystemSymbol::text(u"minus.circle"), row);
        // QFontInfo reports a pixel size even for a font set in points, where QFont itself returns
        // -1. A 10 pixel font gives a symbol of 13.
        remove->setFont(HubDesign::SystemSymbol::font(QFontInfo(remove->font()).pixelSize() * 1.3));
        remove->setFlat(true);
        remove->setAccessibleName(tr("Remove port %1").arg(port));
        remove->setToolTip(remove->accessibleName());
        // The port is captured by value, so the click removes that number and does not depend on
        // the row's position.
        connect(remove, &QPushButton::clicked, this, [this, port] {
            if (m_monitor)
                m_monitor->settings().removeFavorite(port);
        });
        rowLayout->addWidget(number);
        rowLayout->addStretch(1);
        rowLayout->addWidget(remove);
        m_rowsLayout->addWidget(row);
        m_rows.append({port, row, remove});
    }
}

} // namespace ModulePortManager
