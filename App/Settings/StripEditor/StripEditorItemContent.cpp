/*
 * Shows a strip item as the live island view when it has content, and as a symbol otherwise.
 * rebuild() is the one place that chooses, leaving exactly one of the two children; signals from
 * status, registry and module call it again when the choice or the module's indicator may have
 * changed. Lighter changes, such as new options, go to the existing view. Each size change is
 * announced through contentResized, after updateGeometry().
 */
#include <App/Settings/StripEditor/StripEditorItemContent.h>

#include <App/Settings/StripEditor/StripEditorModel.h>
#include <App/Settings/StripEditor/StripItemSymbol.h>

#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Status/IslandStatus.h>
#include <NotchKit/Views/IslandStripItemView.h>

#include <HubCore/Module/HubModule.h>
#include <HubCore/Module/ModuleRegistry.h>

#include <QEvent>

namespace Brimvale {

StripEditorItemContent::StripEditorItemContent(NotchKit::IslandStripItem item, StripEditorModel& model,
                                               std::optional<NotchKit::IslandStripOptions> initialForm, QWidget* parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_model(model)
    , m_form(initialForm)
{
    // Presses fall through to the widget behind, which handles clicks and drags.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A status change rebuilds only when live and symbol must swap; otherwise the current child
    // stays.
    connect(&model.status(), &NotchKit::IslandStatus::changed, this, [this] {
        if (wouldBeLive() != isLive())
            rebuild();
    });
    connect(&model.settings(), &NotchKit::NotchSettings::changed, this, [this] {
        // A form of its own overrides the settings, so they matter only without one. Comparing the
        // options avoids a new layout for unrelated settings.
        if (m_live && !m_form && m_live->options() != form()) {
            m_live->setOptions(form());
            updateGeometry();
            Q_EMIT contentResized();
        }
    });
    connect(&model.registry(), &HubCore::ModuleRegistry::enabledModuleIDsChanged, this,
            &StripEditorItemContent::rebuild);
    if (m_item.isModule()) {
        if (HubCore::HubModule* module = model.registry().module(m_item.moduleID()))
            connect(module, &HubCore::HubModule::compactIndicatorChanged, this, &StripEditorItemContent::rebuild);
    }
    rebuild();
}

StripEditorItemContent::~StripEditorItemContent() = default;

// The item's own image wins, then its module's; the question mark covers an ID the registry does
// not know.
QString StripEditorItemContent::symbolName(const NotchKit::IslandStripItem& item, const StripEditorModel& model)
{
    if (auto own = item.systemImage())
        return *own;
    if (const HubCore::HubModule* module = model.registry().module(item.moduleID()))
        return module->systemImage();
    return QStringLiteral("questionmark");
}

NotchKit::IslandStripOptions StripEditorItemContent::form() const
{
    return m_form.value_or(m_model.settings().stripOptions());
}

bool StripEditorItemContent::wouldBeLive() const { return m_model.hasContent(m_item); }

// An empty form hands control back to the settings. While the symbol is showing, the form is only
// stored, and the next rebuild() applies it.
void StripEditorItemContent::setForm(const std::optional<NotchKit::IslandStripOptions>& form)
{
    if (form == m_form)
        return;
    m_form = form;
    if (m_live) {
        // The parameter hides the method of the same name, hence the explicit this.
        m_live->setOptions(this->form());
        updateGeometry();
        Q_EMIT contentResized();
    }
}

void StripEditorItemContent::rebuild()
{
    // Deleted at once, not later, so old and new children never stand together. The old view's
    // connections go with it.
    delete m_live.data();
    delete m_symbol.data();
    QWidget* indicator = nullptr;
    if (m_item.isModule()) {
        HubCore::ModuleRegistry& registry = m_model.registry();
        HubCore::HubModule* module = registry.module(m_item.moduleID());
        // The indicator is created before the choice, because hasContent() takes it into account.
        // It stays null for built-in items and for modules that are unknown, off or without an
        // indicator.
        if (module && registry.isEnabled(m_item.moduleID()) && module->showsCompactIndicator())
            indicator = module->compactView(this);
    }
    const NotchKit::IslandStatus& status = m_model.status();
    if (NotchKit::IslandStripItemView::hasContent(m_item, status, indicator)) {
        m_live = new NotchKit::IslandStripItemView(m_item, status, form(), indicator, m_model.scheduler(), this);
        connect(m_live, &NotchKit::IslandStripItemView::contentChanged, this, [this] {
            updateGeometry();
            m_live->resize(m_live->sizeHint());
            Q_EMIT contentResized();
        });
        m_live->resize(m_live->sizeHint());
        // Qt keeps a child added to an already visible parent hidden until it is shown.
        m_live->show();
    } else {
        // No view took the indicator, so it is removed here; deleting null does nothing.
        delete indicator;
        m_symbol = new StripItemSymbol(symbolName(m_item, m_model), this);
        m_symbol->resize(m_symbol->sizeHint());
        m_symbol->show();
    }
    // Matching the child's size puts its centred origin at (0, 0), where a new child already
    // stands, so an unchanged size needs no resizeEvent().
    resize(sizeHint());
    updateGeometry();
    Q_EMIT contentResized();
}

QSize StripEditorItemContent::sizeHint() const
{
    if (m_live)
        return m_live->sizeHint();
    if (m_symbol)
        return m_symbol->sizeHint();
    // Zero rather than an invalid size, which is -1 by -1 and would upset sums such as the item's
    // margin.
    return {0, 0};
}

bool StripEditorItemContent::event(QEvent* event)
{
    // With no layout installed here, Qt posts this event when the child's size hint changes, and
    // the child must be resized by hand.
    if (event->type() == QEvent::LayoutRequest && m_live) {
        m_live->resize(m_live->sizeHint());
        updateGeometry();
        Q_EMIT contentResized();
    }
    return QWidget::event(event);
}

void StripEditorItemContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // In a width of 50, a child 30 wide starts at x = 10. One wider than the space gets a negative
    // origin and is cut on both sides.
    const QSize natural = sizeHint();
    // Centred when a row gives more room than it needs.
    const QPoint origin((width() - natural.width()) / 2, (height() - natural.height()) / 2);
    if (m_live)
        m_live->setGeometry(QRect(origin, natural));
    if (m_symbol)
        m_symbol->setGeometry(QRect(origin, natural));
}

} // namespace Brimvale
