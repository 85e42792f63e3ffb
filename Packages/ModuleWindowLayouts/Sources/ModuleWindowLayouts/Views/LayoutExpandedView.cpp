/*
 * Builds the prompt and the content side by side once, then shows one of them depending on the
 * manager's trust flag. The manager's signal leads to refresh(), which updates texts, buttons and
 * the outcome's fade and rebuilds the rows only if their ids no longer fit the setup. The store's
 * signal leads straight to rebuildRows(), because a rename or new windows leave the ids as they
 * were and the id check would miss them. Clicks go to the manager, and their results come back
 * through these signals rather than being applied here.
 */
#include <ModuleWindowLayouts/Views/LayoutExpandedView.h>

#include <ModuleWindowLayouts/Monitoring/LayoutManager.h>
#include <ModuleWindowLayouts/Storage/LayoutStore.h>
#include <ModuleWindowLayouts/Views/LayoutRow.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace ModuleWindowLayouts {

namespace {

// Changes only the text role of the label's own palette; the other colours stay as they are.
void setColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

LayoutExpandedView::LayoutExpandedView(LayoutManager& manager, std::function<void()> requestAccess, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_requestAccess(std::move(requestAccess))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));

    // Without trust: the prompt.
    m_prompt = new QWidget(this);
    auto* promptLayout = new QVBoxLayout(m_prompt);
    promptLayout->setContentsMargins(0, 0, 0, static_cast<int>(HubDesign::HubSpacing::s12));
    promptLayout->addWidget(new HubDesign::NotchEmptyState(
        QStringLiteral("hand.raised"), tr("Accessibility access is needed"),
        tr("It lets Brimvale read and move window positions. Window contents are never read."), m_prompt));
    m_allowAccess = new HubDesign::PillButton(HubDesign::PillButton::Kind::accent, tr("Allow Access…"), std::nullopt,
                                              [this] {
                                                  // Calling an empty std::function throws, so a view
                                                  // created without a handler ignores the click.
                                                  if (m_requestAccess)
                                                      m_requestAccess();
                                              });
    promptLayout->addWidget(m_allowAccess, 0, Qt::AlignHCenter);
    layout->addWidget(m_prompt);

    // With trust: the header and the layouts.
    m_content = new QWidget(this);
    auto* contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    auto* header = new QHBoxLayout;
    header->setContentsMargins(static_cast<int>(HubDesign::HubSpacing::s4), 0,
                               static_cast<int>(HubDesign::HubSpacing::s4), 0);
    header->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(static_cast<int>(HubDesign::HubSpacing::s2));
    m_summary = new QLabel(m_content);
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setFont(HubDesign::HubFont::cardTitle());
    setColor(m_summary, HubDesign::HubColor::Notch::textPrimary());
    m_outcome = new QLabel(m_content);
    m_outcome->setTextFormat(Qt::PlainText);
    m_outcome->setFont(HubDesign::HubFont::caption());
    m_outcome->setWordWrap(false);
    m_outcomeOpacity = new QGraphicsOpacityEffect(m_outcome);
    m_outcome->setGraphicsEffect(m_outcomeOpacity);
    // Starts hidden to match m_outcomeShown being false; refresh() acts only when that flag and
    // the manager's outcome disagree.
    m_outcome->hide();
    m_outcomeFade = new HubDesign::AnimationDriver(this);
    // One driver serves both directions, and m_outcomeShown picks which: at progress 0.25 the
    // opacity is 0.25 when fading in and 0.75 when fading out. The label is hidden only once a
    // fade-out is complete, so it then takes no room under the summary.
    connect(m_outcomeFade, &HubDesign::AnimationDriver::progressed, this, [this](double progress) {
        m_outcomeOpacity->setOpacity(m_outcomeShown ? progress : 1 - progress);
        if (!m_outcomeShown && progress >= 1)
            m_outcome->hide();
    });
    texts->addWidget(m_summary);
    texts->addWidget(m_outcome);
    header->addLayout(texts);
    header->addSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    header->addStretch();
    // The button callbacks hold a guarded pointer, which turns null when the manager is destroyed;
    // a click after that does nothing.
    QPointer<LayoutManager> target(&manager);
    m_undo = new HubDesign::PillButton(HubDesign::PillButton::Kind::accent, tr("Undo"), std::nullopt, [target] {
        if (target)
            target->undoRestore();
    });
    // The empty name makes the manager choose its default name.
    m_save = new HubDesign::PillButton(HubDesign::PillButton::Kind::neutral, tr("Save Layout"), QStringLiteral("plus"),
                                       [target] {
                                           if (target)
                                               target->saveCurrent(QString());
                                       });
    header->addWidget(m_undo);
    header->addWidget(m_save);
    contentLayout->addLayout(header);
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    contentLayout->addLayout(m_rowsLayout);
    layout->addWidget(m_content);
    layout->addStretch();

    // Both connections use the view as context, so they end with it. They are made before the
    // first fill below, which runs the same functions by hand because no signal has come yet.
    connect(&m_manager, &LayoutManager::changed, this, [this] { refresh(); });
    connect(&m_manager.store(), &LayoutStore::changed, this, [this] { rebuildRows(); });
    HubDesign::IslandEnvironment::follow(this, [this] { applyColors(); });
    applyColors();
    rebuildRows();
    refresh();
    // The first outcome seen is shown settled, not faded in.
    m_outcomeFade->finishNow();
}

// Asks for the explicit hidden flag, not isVisible(), which would be false for the prompt as long
// as the page itself is not shown.
bool LayoutExpandedView::showsPermissionPrompt() const { return !m_prompt->isHidden(); }

// A hidden label counts as 0, whatever value its effect still holds.
double LayoutExpandedView::outcomeOpacity() const { return m_outcome->isHidden() ? 0 : m_outcomeOpacity->opacity(); }

// Only the outcome's colour depends on the contrast setting; the summary's is set once in the
// constructor.
void LayoutExpandedView::applyColors()
{
    setColor(m_outcome,
             HubDesign::HubColor::Notch::textSecondary(HubDesign::IslandEnvironment::increasesContrast(this)));
}

void LayoutExpandedView::refresh()
{
    const bool trusted = m_manager.isTrusted();
    m_prompt->setHidden(trusted);
    m_content->setHidden(!trusted);
    m_summary->setText(m_manager.setup().summary());

    const auto& outcome = m_manager.lastOutcome();
    // Without an outcome the old text stays, so a label that is fading out keeps its words until
    // it is gone.
    if (outcome)
        m_outcome->setText(outcome->text());
    // Only a switch between some outcome and none starts a fade. When one outcome follows another,
    // the text changes in place at the current opacity.
    if (outcome.has_value() != m_outcomeShown) {
        m_outcomeShown = outcome.has_value();
        // Shown before the fade begins, or the fade-in would run on a hidden label; hiding is left
        // to the end of the fade-out.
        if (m_outcomeShown)
            m_outcome->show();
        // With reduced motion the label goes to its end state at once.
        if (HubDesign::IslandEnvironment::reducesMotion(this))
            m_outcomeFade->finishNow();
        else
            m_outcomeFade->play(HubDesign::HubMotion::control);
    }

    m_undo->setHidden(!m_manager.undoSnapshot().has_value());
    m_save->setKind(m_manager.isBusy() ? HubDesign::PillButton::Kind::disabled : HubDesign::PillButton::Kind::neutral);
    // The setup may have changed, and with it the rows to show.
    bool sameRows = m_rows.size() == m_manager.store().layouts(m_manager.setup()).size();
    // The sizes were compared first, so m_rows[i] stays in range. Rows A, B against layouts A, C
    // differ at index 1 and are rebuilt; against A, B the widgets are kept and only refreshed.
    if (sameRows) {
        const QList<SavedLayout> layouts = m_manager.store().layouts(m_manager.setup());
        for (qsizetype i = 0; i < layouts.size() && sameRows; ++i)
            sameRows = m_rows[i]->layoutID() == layouts[i].id;
    }
    if (!sameRows)
        rebuildRows();
    for (LayoutRow* row : std::as_const(m_rows))
        row->refresh();
}

void LayoutExpandedView::rebuildRows()
{
    // Deleting a widget also takes it out of its layout, so m_rowsLayout needs no separate
    // removal. The list is cleared right after, as its pointers are dangling by then.
    for (LayoutRow* row : std::as_const(m_rows))
        delete row;
    m_rows.clear();
    // Null on the first call and whenever the last build had rows; deleting null does nothing. The
    // reset keeps emptyState() from returning a deleted widget.
    delete m_empty;
    m_empty = nullptr;
    const QList<SavedLayout> layouts = m_manager.store().layouts(m_manager.setup());
    for (const SavedLayout& layout : layouts) {
        auto* row = new LayoutRow(layout, m_manager, m_content);
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    if (layouts.isEmpty()) {
        m_empty = new HubDesign::NotchEmptyState(QStringLiteral("rectangle.split.2x1"),
                                                 tr("No layout for these displays yet"),
                                                 tr("Arrange your windows, then save the layout."), m_content);
        m_rowsLayout->addWidget(m_empty);
    }
}

// Asks once at once, then starts the repeated poll, so access granted while the page is open
// replaces the prompt through changed() without a click here.
void LayoutExpandedView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_manager.refreshTrust();
    m_manager.waitForTrust();
}

void LayoutExpandedView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Ends the poll begun in showEvent(), so a hidden page causes no further repeated requests.
    m_manager.stopWaitingForTrust();
}

} // namespace ModuleWindowLayouts
