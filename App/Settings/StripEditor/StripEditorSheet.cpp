/*
 * Assembles the dialog from the stage, the gallery and a button bar, then keeps three things in
 * step: the restore button with the stored layout, the model's motion flag with the desktop
 * setting, and status sampling with the sheet's visibility. The stage and the gallery work on the
 * same model as the sheet, so the restore click goes straight to the model. Showing the sheet
 * starts the sampling and hiding it drops the task.
 */
#include <App/Settings/StripEditor/StripEditorSheet.h>

#include <App/Settings/StripEditor/StripEditorGallery.h>
#include <App/Settings/StripEditor/StripEditorModel.h>
#include <App/Settings/StripEditor/StripEditorStage.h>

#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Status/IslandStatus.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace Brimvale {

namespace {

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

StripEditorSheet::StripEditorSheet(StripEditorModel& model, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
    , m_stage(new StripEditorStage(model, this))
    , m_gallery(new StripEditorGallery(model, this))
{
    setWindowModality(Qt::WindowModal);
    setFixedSize(HubDesign::HubSize::stripEditorSheet.toSize());
    setWindowTitle(QCoreApplication::translate("StripEditorSheet", "Top Row"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_stage);
    layout->addWidget(divider(this));
    // The stage has a fixed height, so the stretch gives the gallery the height that is left.
    layout->addWidget(m_gallery, 1);
    layout->addWidget(divider(this));

    auto* bar = new QHBoxLayout;
    const int margin = int(HubDesign::HubSpacing::s20);
    bar->setContentsMargins(margin, margin, margin, margin);
    m_restore = new QPushButton(QCoreApplication::translate("StripEditorSheet", "Restore Default Layout"), this);
    // A dialog's buttons are auto-default, so with focus here Return would restore the layout
    // instead of pressing Done.
    m_restore->setAutoDefault(false);
    bar->addWidget(m_restore);
    bar->addStretch(1);
    m_done = new QPushButton(QCoreApplication::translate("StripEditorSheet", "Done"), this);
    // Return closes the sheet too.
    m_done->setDefault(true);
    bar->addWidget(m_done);
    layout->addLayout(bar);

    connect(m_restore, &QPushButton::clicked, &model, &StripEditorModel::restoreStandard);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    connect(&model.settings(), &NotchKit::NotchSettings::changed, this, &StripEditorSheet::syncRestore);
    HubDesign::IslandEnvironment::follow(this, [this] { followMotion(); });
    // The signal reports later changes only, so the first state is set by hand.
    syncRestore();
}

StripEditorSheet::~StripEditorSheet() = default;

void StripEditorSheet::syncRestore()
{
    // Nothing to restore while no layout is stored, or the stored one is the standard one.
    const bool stored = m_model.settings().stripLayout().has_value();
    // One list of IDs feeds both sides of the comparison, so only the arrangement can differ.
    const QStringList ids = m_model.moduleIDs();
    m_restore->setEnabled(stored && m_model.settings().stripLayout(ids) != NotchKit::IslandStripLayout::standard(ids));
}

void StripEditorSheet::followMotion()
{
    // A change that comes while the sheet is hidden is skipped; showEvent reads the setting again.
    if (isVisible())
        m_model.setReducesMotion(HubDesign::IslandEnvironment::reducesMotion(this));
}

void StripEditorSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    followMotion();
    // A show event can arrive while the task is still pending; a second one must not start it
    // again.
    if (m_sampling.isPending())
        return;
    m_model.status().refresh();
    m_sampling = m_model.status().run();
}

void StripEditorSheet::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    m_sampling.reset();
}

} // namespace Brimvale
