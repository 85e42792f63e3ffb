/*
 * Builds the grid of module cards and keeps it in step with the model's choice. The constructor
 * makes one card per distinct module id, so a module that becomes available later gets no card in
 * this widget. A click changes nothing here directly: it toggles the id in the model, whose
 * flowChanged signal leads to followSelection, which marks the cards from the choice the model
 * then holds. The model is held weakly, so clicks and updates that come after it is gone do
 * nothing.
 */
#include <App/Onboarding/OnboardingModulesStep.h>

#include <App/Onboarding/OnboardingHeading.h>
#include <App/Onboarding/OnboardingMetrics.h>
#include <App/Onboarding/OnboardingModel.h>

#include <HubCore/Module/HubModule.h>

#include <HubDesign/Components/SelectableModuleCard.h>
#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Brimvale {

namespace {

// Drops the fraction, since layouts take whole pixels: 12.8 becomes 12.
int px(double points) { return static_cast<int>(points); }

} // namespace

OnboardingModulesStep::OnboardingModulesStep(OnboardingModel& model, QWidget* parent) : QWidget(parent), m_model(&model)
{
    auto* layout = new QVBoxLayout(this);
    // The stack's own spacing below the note too: with a long module list the grid takes all the
    // height left, and the note would sit on the footer's divider.
    layout->setContentsMargins(px(HubDesign::HubSpacing::s32), px(OnboardingMetrics::stepTopMargin),
                               px(HubDesign::HubSpacing::s32), px(HubDesign::HubSpacing::s24));
    layout->setSpacing(px(HubDesign::HubSpacing::s24));

    m_heading = new OnboardingHeading(
        QCoreApplication::translate("OnboardingModulesStep", "Choose Your Modules"),
        QCoreApplication::translate("OnboardingModulesStep",
                                    "You can change this any time from the tray icon or in the settings."),
        this);
    layout->addWidget(m_heading);

    // Made without a parent because the scroll area takes ownership in setWidget below; the cards
    // are children of this widget and go with it.
    auto* grid = new QWidget;
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setHorizontalSpacing(px(HubDesign::HubSpacing::s12));
    gridLayout->setVerticalSpacing(px(HubDesign::HubSpacing::s12));
    // All three columns are set up even when there are fewer cards, so a single card takes a third
    // of the width rather than all of it.
    for (int column = 0; column < columns; ++column) {
        gridLayout->setColumnStretch(column, 1);
        gridLayout->setColumnMinimumWidth(column, px(HubDesign::HubSpacing::s10));
    }
    // Counts the cards placed, not the modules seen, so a skipped repeat leaves no hole in the
    // grid.
    int index = 0;
    for (const HubCore::HubModule* module : model.availableModules()) {
        const QString id = module->id();
        // A repeated id has one card, as it has one place in the choice.
        if (m_cards.contains(id))
            continue;
        // The callback keeps its own copy of the id, because the loop's variables are gone by the
        // time of a click.
        auto* card = new HubDesign::SelectableModuleCard(
            module->systemImage(), module->tint(), module->displayName(), model.flow().selectedModuleIDs().contains(id),
            [this, id] {
                if (m_model)
                    m_model->toggle(id);
            },
            grid);
        card->setToolTip(module->summary());
        // Equal columns, whatever the titles' lengths.
        card->setSizePolicy(QSizePolicy::Ignored, card->sizePolicy().verticalPolicy());
        // Fills row by row: with three columns, the card with index 4 goes to row 1, column 1.
        gridLayout->addWidget(card, index / columns, index % columns);
        m_cards.emplace(id, card);
        ++index;
    }

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(grid);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which turns the widget's background filling on; set earlier, it
    // would be undone and the grid would paint over the window's background.
    grid->setAutoFillBackground(false);
    // A Preferred height may shrink below the hint, which is when the cards scroll; with a short
    // list the stretch at the end takes the spare height.
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(scroll);

    auto* note = new QLabel(
        QCoreApplication::translate("OnboardingModulesStep",
                                    "Each module asks for the permissions it needs the first time you turn it on."),
        this);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignHCenter);
    note->setFont(HubDesign::SystemTextStyle::callout());
    QPalette palette = note->palette();
    palette.setColor(QPalette::WindowText, HubDesign::SystemTextStyle::secondary(palette));
    note->setPalette(palette);
    layout->addWidget(note);
    layout->addStretch(1);

    // With this widget as the context, the connection ends when the step is destroyed.
    connect(&model, &OnboardingModel::flowChanged, this, [this] { followSelection(); });
}

HubDesign::SelectableModuleCard* OnboardingModulesStep::card(const QString& moduleID) const
{
    const auto found = m_cards.find(moduleID);
    return found == m_cards.end() ? nullptr : found->second;
}

// Also runs when only the step changed; setting the selection again from the model is enough, so
// no difference is worked out.
void OnboardingModulesStep::followSelection()
{
    if (!m_model)
        return;
    for (const auto& [id, card] : m_cards)
        card->setSelected(m_model->flow().selectedModuleIDs().contains(id));
}

} // namespace Brimvale
