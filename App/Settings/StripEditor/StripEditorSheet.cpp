#include <App/Settings/StripEditor/StripEditorSheet.h>

#include <App/Settings/StripEditor/StripEditorModel.h>
#include <App/Settings/StripEditor/StripStaticRow.h>

#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Status/IslandStatus.h>

#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace Brimvale {

StripEditorSheet::StripEditorSheet(StripEditorModel& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_row(new StripStaticRow(model.layout(), model, this))
{
    setWindowModality(Qt::WindowModal);
    setFixedSize(HubDesign::HubSize::stripEditorSheet.toSize());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* stage = new QWidget(this);
    auto* stageLayout = new QVBoxLayout(stage);
    const int margin = static_cast<int>(HubDesign::HubSpacing::s20);
    stageLayout->setContentsMargins(margin, margin, margin, margin);
    stageLayout->addWidget(m_row, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(stage, 1);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(margin, margin, margin, margin);
    bar->addStretch(1);
    m_done = new QPushButton(QCoreApplication::translate("StripEditorSheet", "Done"), this);
    // Return closes the sheet too.
    m_done->setDefault(true);
    bar->addWidget(m_done);
    layout->addLayout(bar);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);

    connect(&model.settings(), &NotchKit::NotchSettings::changed, this,
            [this] { m_row->setStripLayout(m_model.layout()); });
}

StripEditorSheet::~StripEditorSheet() = default;

void StripEditorSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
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
