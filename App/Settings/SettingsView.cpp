/*
 * Builds the settings window's content: a sidebar list drawn by its own delegate, and beside it
 * the page of the selected pane. The router holds the selection and both halves follow it. A click
 * reaches pickedRow(), which only writes to the router; the router's changed() then runs follow(),
 * which highlights the matching row and swaps the page. Selections made elsewhere take the same
 * path from the router on. What a list item is depends on the data roles it carries, and the
 * delegate and the lookups both rely on that.
 */
#include <App/Settings/SettingsView.h>

#include <App/Settings/AboutSettingsPage.h>
#include <App/Settings/GeneralSettingsPage.h>
#include <App/Settings/ModuleSettingsPage.h>
#include <App/Settings/NotchSettingsPage.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/UserDefaults.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/ModuleIcon.h>
#include <HubDesign/Components/SystemPalette.h>
#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubAccent.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace Brimvale {

namespace {

constexpr double iconSize = HubDesign::HubSize::settingsIcon;
constexpr double rowInset = HubDesign::HubSpacing::s8;
constexpr double rowPadding = HubDesign::HubSpacing::s4;
constexpr double gapHeight = HubDesign::HubSpacing::s10;

// Tests that the role is present, not its value: the general pane's kind is stored as 0, the same
// number an absent role would convert to.
bool isPaneRow(const QModelIndex& index) { return index.data(SettingsView::paneKindRole).isValid(); }

// A pane's row: its icon tile at the settings size, then its title; a section header in the
// secondary colour; or the empty gap between sections without a header.
class SidebarDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Headers are tested first because they carry no pane kind either and would otherwise get the
    // height of a gap. A pane row is as tall as the larger of its icon and its text line, plus
    // padding above and below.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.data(SettingsView::headerRole).toBool()) {
            // Must stay the font paint() uses for headers, or the measured height no longer fits
            // the drawn text.
            QFont font = HubDesign::SystemTextStyle::callout();
            font.setBold(true);
            const QFontMetrics metrics(font);
            return QSize(option.rect.width(), metrics.height() + int(HubDesign::HubSpacing::s10));
        }
        if (!isPaneRow(index))
            return QSize(option.rect.width(), int(gapHeight));
        const QFontMetrics metrics(HubDesign::SystemTextStyle::body());
        const int content = std::max(int(iconSize), metrics.height());
        return QSize(option.rect.width(), content + int(2 * rowPadding));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString title = index.data(Qt::DisplayRole).toString();
        // Each of the three ways out of this method restores the painter, because the view goes on
        // to use it for other rows.
        painter->save();
        if (index.data(SettingsView::headerRole).toBool()) {
            QFont font = HubDesign::SystemTextStyle::callout();
            font.setBold(true);
            painter->setFont(font);
            // A header cannot be picked, which makes it a disabled item; it still reads as text.
            QPalette palette = option.palette;
            palette.setCurrentColorGroup(QPalette::Active);
            painter->setPen(HubDesign::SystemTextStyle::secondary(palette));
            const QRect text = option.rect.adjusted(int(rowInset), 0, -int(rowInset), -int(HubDesign::HubSpacing::s2));
            painter->drawText(text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                              painter->fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
            painter->restore();
            return;
        }
        if (!isPaneRow(index)) {
            painter->restore();
            return;
        }

        // With text and icon emptied, the style paints just the row's background and selection;
        // the tile and title are then drawn by hand on top.
        QStyleOptionViewItem panel(option);
        initStyleOption(&panel, index);
        panel.text.clear();
        panel.icon = QIcon();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);

        painter->setRenderHint(QPainter::Antialiasing);
        // center() works in whole pixels, so half a pixel is added to reach the middle. A row 29
        // high starting at 0 has its center() at 14 and its middle at 14.5.
        const QRectF tile(option.rect.left() + rowInset, option.rect.center().y() + 0.5 - iconSize / 2, iconSize,
                          iconSize);
        HubDesign::ModuleIcon::paint(*painter, tile, index.data(SettingsView::symbolRole).toString(),
                                     index.data(SettingsView::colorRole).value<QColor>());

        const bool selected = option.state & QStyle::State_Selected;
        painter->setFont(HubDesign::SystemTextStyle::body());
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // Leaves one inset between tile and title and about one more at the right edge. With an
        // inset of 8 and an icon of 20 in a row 200 wide starting at 0, the tile ends at 28, the
        // text starts at 36 and is 199 - 44 = 155 wide. Longer titles are elided to that width.
        const QRect text(int(tile.right() + rowInset), option.rect.top(),
                         option.rect.right() - int(tile.right() + 2 * rowInset), option.rect.height());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
        painter->restore();
    }
};

} // namespace

// Fills the list first, then connects the signals, and finally calls follow() by hand to show the
// page the router already holds.
SettingsView::SettingsView(const NotchKit::AppServices& services, SettingsRouter& router,
                           OnboardingWindowController& welcome, UpdateChecker& updates, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_router(router)
    , m_welcome(welcome)
    , m_updates(updates)
    , m_sidebar(new QListWidget(this))
    , m_detail(new QVBoxLayout)
{
    m_sidebar->setFixedWidth(int(HubDesign::HubSize::settingsSidebarWidth));
    m_sidebar->setFrameShape(QFrame::NoFrame);
    m_sidebar->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sidebar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sidebar->setTextElideMode(Qt::ElideRight);
    // The list does not take ownership of a delegate set on it; passing the list as parent is what
    // gets it deleted.
    m_sidebar->setItemDelegate(new SidebarDelegate(m_sidebar));
    m_sidebar->setAccessibleName(QCoreApplication::translate("SettingsView", "Settings"));

    addRow(QCoreApplication::translate("SettingsView", "General"), QStringLiteral("gearshape"),
           HubDesign::HubColor::Module::general(), SettingsPane::general());
    addRow(QCoreApplication::translate("SettingsView", "Notch"), QStringLiteral("rectangle.topthird.inset.filled"),
           HubDesign::HubColor::Module::notch(), SettingsPane::notch());
    addHeader(QCoreApplication::translate("SettingsView", "Modules"));
    // Every module, on or off, runnable here or not: its state shows on its page.
    for (const HubCore::HubModule* module : services.registry->modules())
        addRow(module->displayName(), module->systemImage(), module->tint(), SettingsPane::module(module->id()));
    addGap();
    addRow(QCoreApplication::translate("SettingsView", "About"), QStringLiteral("info.circle"),
           HubDesign::HubColor::Module::about(), SettingsPane::about());

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Plain);
    QPalette lines = separator->palette();
    // A plain frame draws its line in the WindowText colour, so the separator's colour is set
    // through that role.
    lines.setColor(QPalette::WindowText, HubDesign::SystemPalette::separator(lines));
    separator->setPalette(lines);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_sidebar);
    layout->addWidget(separator);
    m_detail->setContentsMargins(0, 0, 0, 0);
    // Hands m_detail, created without a parent, to the outer layout. The stretch gives the page
    // all the width the fixed sidebar leaves.
    layout->addLayout(m_detail, 1);

    connect(m_sidebar, &QListWidget::itemSelectionChanged, this, &SettingsView::pickedRow);
    connect(&m_router, &SettingsRouter::changed, this, &SettingsView::follow);
    connect(services.defaults, &HubCore::UserDefaults::changed, this, [this](const QString& key) {
        if (key == HubDesign::hubAccentStorageKey)
            applyAccent();
    });
    applyAccent();
    // Needed once here because the router emits changed() only for later selections, not for the
    // one it starts with.
    follow();
}

// Returns null when no row stands for the pane, for example a module id that was not in the
// registry when the list was filled. Headers and gaps are skipped, since their missing kind would
// read as 0, which is the general pane.
QListWidgetItem* SettingsView::row(const SettingsPane& pane) const
{
    for (int index = 0; index < m_sidebar->count(); ++index) {
        QListWidgetItem* item = m_sidebar->item(index);
        if (!item->data(paneKindRole).isValid())
            continue;
        const SettingsPane itemPane{SettingsPane::Kind(item->data(paneKindRole).toInt()),
                                    item->data(paneModuleRole).toString()};
        if (itemPane == pane)
            return item;
    }
    return nullptr;
}

// Needs no check for headers or gaps: their items have no flags and so cannot be selected. With
// nothing selected it returns nullopt.
std::optional<SettingsPane> SettingsView::highlightedPane() const
{
    const QList<QListWidgetItem*> selected = m_sidebar->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return SettingsPane{SettingsPane::Kind(selected.first()->data(paneKindRole).toInt()),
                        selected.first()->data(paneModuleRole).toString()};
}

void SettingsView::addRow(const QString& title, const QString& symbol, const QColor& color, const SettingsPane& pane)
{
    // Passing the list to the constructor appends the item and makes the list its owner, so the
    // order of the calls is the order of the rows.
    auto* item = new QListWidgetItem(title, m_sidebar);
    item->setData(paneKindRole, int(pane.kind));
    item->setData(paneModuleRole, pane.moduleID);
    item->setData(symbolRole, symbol);
    item->setData(colorRole, color);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

void SettingsView::addHeader(const QString& title)
{
    addGap();
    auto* item = new QListWidgetItem(title, m_sidebar);
    item->setData(headerRole, true);
    // Neither picked by a click nor stopped at by the arrow keys.
    item->setFlags(Qt::NoItemFlags);
}

// The item gets neither a header nor a pane kind role, and that absence is how the delegate
// recognises a gap.
void SettingsView::addGap()
{
    auto* item = new QListWidgetItem(m_sidebar);
    item->setFlags(Qt::NoItemFlags);
}

void SettingsView::follow()
{
    highlight();
    showPage();
}

// Changing the list's selection here makes it signal pickedRow() at once, and m_highlighting tells
// that method to ignore it. Without the flag, a pane that has no row would be lost: clearing the
// list would send nullopt back to the router and overwrite the selection being followed.
void SettingsView::highlight()
{
    const std::optional<SettingsPane>& selection = m_router.selection();
    QListWidgetItem* item = selection ? row(*selection) : nullptr;
    m_highlighting = true;
    if (item) {
        m_sidebar->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
        m_sidebar->scrollToItem(item);
    } else {
        m_sidebar->selectionModel()->clear();
    }
    m_highlighting = false;
}

void SettingsView::pickedRow()
{
    if (m_highlighting)
        return;
    // Only the router is told. Its changed() signal leads back to follow(), which builds the page.
    m_router.setSelection(highlightedPane());
}

void SettingsView::showPage()
{
    // With nothing selected the general page is shown, while the sidebar has no row highlighted.
    const SettingsPane pane = m_router.selection().value_or(SettingsPane::general());
    const PageKey key{pane.kind, pane.moduleID};
    // Keeps the present page, with whatever state its controls have, when the pane comes out the
    // same. Going from no selection to General changes the router's value, yet both give the
    // general key, so nothing is rebuilt.
    if (m_pageKey == key)
        return;
    m_pageKey = key;

    if (m_page) {
        // Later: the change may come from a control on the old page, still inside its handler.
        m_detail->removeWidget(m_page);
        // Leaving the layout does not hide a widget. The old page is still a child of this view
        // and would stay visible until its deferred deletion.
        m_page->hide();
        m_page->deleteLater();
        m_page = nullptr;
    }

    QWidget* page = nullptr;
    switch (pane.kind) {
    case SettingsPane::Kind::general: page = new GeneralSettingsPage(m_services, m_router, m_welcome); break;
    case SettingsPane::Kind::notch: page = new NotchSettingsPage(m_services); break;
    case SettingsPane::Kind::about: page = new AboutSettingsPage(m_services, m_updates); break;
    case SettingsPane::Kind::module:
        // If the registry returns null, no page is made and the detail area stays empty. The key
        // is already stored, so the module is not looked up again until another pane has been
        // shown.
        if (HubCore::HubModule* module = m_services.registry->module(pane.moduleID))
            page = new ModuleSettingsPage(*module, m_services, m_router);
        break;
    }
    m_page = page;
    if (page) {
        // The pages are created without a parent; adding one to the layout makes it a child of
        // this view, which then owns it.
        m_detail->addWidget(page);
        // A page added to a view already on screen stays hidden until told otherwise.
        page->show();
    }
}

// Runs once during construction and again each time the stored accent changes, reading the value
// afresh.
void SettingsView::applyAccent()
{
    HubDesign::AccentTint::apply(this, m_services.defaults->stringValue(HubDesign::hubAccentStorageKey));
}

} // namespace Brimvale
