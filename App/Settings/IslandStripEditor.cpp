#include <App/Settings/IslandStripEditor.h>

#include <App/Settings/StripEditor/StripEditorModel.h>
#include <App/Settings/StripEditor/StripEditorSheet.h>
#include <App/Settings/StripEditor/StripStaticRow.h>

#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Status/IslandStatus.h>

#include <HubDesign/Components/SystemPalette.h>
#include <HubDesign/Tokens/HubRadius.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace Brimvale {

namespace {

constexpr double cornerRadius = HubDesign::HubRadius::row;

QRectF rowRect() { return QRectF(0, 0, StripStaticRow::rowSize.width(), TopRowPreview::rowHeight); }

} // namespace

TopRowPreview::TopRowPreview(StripEditorModel& model, QWidget* parent)
    : QAbstractButton(parent)
    , m_model(model)
    , m_row(new StripStaticRow(model.layout(), model))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(rowHeight + bottomPadding);
    setToolTip(QCoreApplication::translate("IslandStripEditor", "Click to customize the top row."));
    // One element for assistive technologies: the row inside is only a picture.
    setAccessibleName(QCoreApplication::translate("IslandStripEditor", "Top row preview"));

    m_scene.setSceneRect(rowRect());
    // In the scene the row is a window of its own; only the island's shape may show, not a ground.
    m_row->setAttribute(Qt::WA_TranslucentBackground);
    m_proxy = m_scene.addWidget(m_row);
    // Shown with the preview only, so the row's clock does not tick behind a hidden page.
    m_proxy->hide();
    connect(&m_scene, &QGraphicsScene::changed, this, [this] { update(); });

    connect(&model.settings(), &NotchKit::NotchSettings::changed, this,
            [this] { m_row->setStripLayout(m_model.layout()); });
}

TopRowPreview::~TopRowPreview() = default;

double TopRowPreview::scale() const { return std::min(width() / rowRect().width(), 1.0); }

QSize TopRowPreview::sizeHint() const { return {StripStaticRow::rowSize.width(), rowHeight + bottomPadding}; }

QSize TopRowPreview::minimumSizeHint() const { return {0, rowHeight + bottomPadding}; }

void TopRowPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath well;
    well.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(well, HubDesign::SystemPalette::underPageBackground(palette()));
    painter.setClipPath(well);
    // Scaled about the row's top centre, and centred at the top of the well.
    const double scale = this->scale();
    const QRectF source = rowRect();
    const QRectF target((width() - source.width() * scale) / 2, 0, source.width() * scale, source.height() * scale);
    m_scene.render(&painter, target, source);
}

void TopRowPreview::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    m_proxy->show();
    if (m_sampling.isPending())
        return;
    // The first values at once, then every interval while the preview stays on screen.
    m_model.status().refresh();
    m_sampling = m_model.status().run();
}

void TopRowPreview::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    m_sampling.reset();
    m_proxy->hide();
}

IslandStripEditor::IslandStripEditor(NotchKit::NotchSettings& settings, std::unique_ptr<StripEditorModel> model,
                                     QWidget* parent)
    : HubDesign::SettingsSection(
        QCoreApplication::translate("IslandStripEditor", "Top Row"),
        QCoreApplication::translate("IslandStripEditor",
                                    "When there is not enough room, the items nearest the camera are hidden first."),
        parent)
    , m_settings(settings)
    , m_model(std::move(model))
    , m_preview(new TopRowPreview(*m_model, this))
{
    addWidget(m_preview);
    connect(m_preview, &QAbstractButton::clicked, this, &IslandStripEditor::customize);

    m_customize = new QPushButton(QCoreApplication::translate("IslandStripEditor", "Customize…"));
    addWidget(new HubDesign::SettingsRow(
        QCoreApplication::translate("IslandStripEditor", "Items and order"),
        QCoreApplication::translate("IslandStripEditor", "Choose what shows on each side of the camera."), m_customize,
        this));
    connect(m_customize, &QPushButton::clicked, this, &IslandStripEditor::customize);

    // Each switch changes its one field and stores the whole options value.
    const auto addOption = [this](const QString& title, bool NotchKit::IslandStripOptions::*field) {
        auto* block = new HubDesign::SettingsSwitch(title, {}, this);
        addWidget(block);
        connect(block->toggle(), &QCheckBox::clicked, this, [this, field](bool on) {
            NotchKit::IslandStripOptions options = m_settings.stripOptions();
            options.*field = on;
            m_settings.setStripOptions(options);
            sync();
        });
        return block->toggle();
    };
    m_seconds = addOption(QCoreApplication::translate("IslandStripEditor", "Show the time with seconds"),
                          &NotchKit::IslandStripOptions::showsSeconds);
    m_weekday = addOption(QCoreApplication::translate("IslandStripEditor", "Show the day of the week"),
                          &NotchKit::IslandStripOptions::showsWeekday);
    m_batteryPercentage = addOption(QCoreApplication::translate("IslandStripEditor", "Show battery percentage"),
                                    &NotchKit::IslandStripOptions::showsBatteryPercentage);

    connect(&settings, &NotchKit::NotchSettings::changed, this, &IslandStripEditor::sync);
    sync();
}

IslandStripEditor::~IslandStripEditor()
{
    // They draw from the model, which goes before the section's child widgets would; a closed
    // sheet still waiting for its deferred deletion goes now too, so it never outlives the model.
    for (const QPointer<StripEditorSheet>& sheet : std::as_const(m_sheets))
        delete sheet.data();
    delete m_preview;
}

bool IslandStripEditor::isCustomizing() const { return !m_sheet.isNull(); }

StripEditorSheet* IslandStripEditor::sheet() const { return m_sheet; }

void IslandStripEditor::customize()
{
    if (m_sheet) {
        m_sheet->raise();
        m_sheet->activateWindow();
        return;
    }
    m_sheet = new StripEditorSheet(*m_model, window());
    m_sheets.removeAll(nullptr);
    m_sheets.append(m_sheet);
    connect(m_sheet, &QDialog::finished, this, [this] {
        // The layout is stored already; closing only ends the sheet.
        if (m_sheet)
            m_sheet->deleteLater();
        m_sheet = nullptr;
    });
    m_sheet->open();
}

void IslandStripEditor::sync()
{
    const NotchKit::IslandStripOptions options = m_settings.stripOptions();
    const std::pair<QCheckBox*, bool> switches[] = {
        {m_seconds, options.showsSeconds},
        {m_weekday, options.showsWeekday},
        {m_batteryPercentage, options.showsBatteryPercentage},
    };
    for (const auto& [box, on] : switches) {
        const QSignalBlocker blocker(box);
        box->setChecked(on);
    }
}

} // namespace Brimvale
