/*
 * Builds one device's row from left to right: symbol, name with an optional kind below it, then a
 * label for each battery reading or a text saying there is none. A row is not updated for a new
 * device state; a new one is built, and it looks up the levels in the row it replaces so that its
 * readings can move from them. After construction the row itself only recolours the secondary
 * texts, through applyContrast.
 */
#include <ModuleDevices/Views/DeviceRow.h>

#include <ModuleDevices/Models/DeviceDisplayName.h>
#include <ModuleDevices/Views/BatteryReadingLabel.h>
#include <ModuleDevices/Views/DeviceColors.h>
#include <ModuleDevices/Views/DeviceSymbol.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ModuleDevices {

namespace {

constexpr double symbolPixelSize = 14;

QLabel* textLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

void setColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// A name that keeps its width before the levels do, cut in the middle when there is less.
class MiddleElidedLabel final : public QLabel {
public:
    // The label's own text may be the cut version, so the full name is kept apart and also given
    // to assistive technologies.
    MiddleElidedLabel(QString text, const QFont& font, QWidget* parent) : QLabel(parent), m_full(std::move(text))
    {
        setTextFormat(Qt::PlainText);
        setFont(font);
        // Preferred with a minimum of zero lets the layout make the label narrower than its text.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setMinimumWidth(0);
        setAccessibleName(m_full);
        setText(m_full);
    }
    // Measured from the full name, not the text shown; otherwise a label that was cut once would
    // ask only for the cut width and not grow back.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(m_full), QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // Cuts from the full name each time, so a wider label gets back the characters it lost.
        setText(fontMetrics().elidedText(m_full, Qt::ElideMiddle, width()));
    }

private:
    QString m_full;
};

} // namespace

DeviceRow::DeviceRow(const BluetoothDevice& device, QWidget* parent, const DeviceRow* replaced)
    : NotchRow(parent)
    , m_device(device)
{
    // Empty when the device has no readings, and the symbol is then drawn in the primary text
    // colour.
    const std::optional<BatteryReading> lowest = device.battery.lowest();
    const QColor symbolColor = lowest ? DeviceColors::fill(lowest->level) : HubDesign::HubColor::Notch::textPrimary();
    m_symbol = new DeviceSymbol(device.symbolName(), symbolColor, symbolPixelSize,
                                HubDesign::HubSize::devicesRowIconWidth, this);
    addWidget(m_symbol);

    const QString shownName = deviceDisplayName(device.name);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(static_cast<int>(HubDesign::HubSpacing::s2));
    m_name = new MiddleElidedLabel(shownName, HubDesign::HubFont::cardBody(), this);
    setColor(m_name, HubDesign::HubColor::Notch::textPrimary());
    texts->addWidget(m_name);
    // A device whose shown name equals its kind's title would say the same thing twice, so the
    // kind is left out and m_kind stays null.
    const QString kindTitle = title(device.kind);
    if (kindTitle != shownName) {
        m_kind = textLabel(kindTitle, HubDesign::HubFont::caption(), this);
        texts->addWidget(m_kind);
    }
    // The stretch of 1 gives spare width to the texts, which keeps the levels at the trailing
    // edge.
    contentLayout()->addLayout(texts, 1);
    contentLayout()->addSpacing(static_cast<int>(HubDesign::HubSpacing::s8));

    const std::vector<BatteryReading> readings = device.battery.readings();
    if (readings.empty()) {
        m_noLevel = textLabel(QCoreApplication::translate("DeviceRow", "No battery level"),
                              HubDesign::HubFont::caption(), this);
        addWidget(m_noLevel);
    } else {
        auto* levels = new QHBoxLayout;
        levels->setContentsMargins(0, 0, 0, 0);
        levels->setSpacing(static_cast<int>(HubDesign::HubSpacing::s12));
        for (const BatteryReading& reading : readings) {
            std::optional<int> shownLevel;
            // Start levels come only from a row of the same device and are matched by part. A part
            // at 60 before and 55 now moves from 60; a part the old row did not have gets no start
            // level and appears at its value.
            if (replaced && replaced->device().id == device.id) {
                for (const BatteryReadingLabel* before : replaced->readingLabels()) {
                    if (before->reading().part == reading.part)
                        shownLevel = before->reading().level;
                }
            }
            auto* label = new BatteryReadingLabel(reading, this, shownLevel);
            levels->addWidget(label, 0, Qt::AlignVCenter);
            m_readings.append(label);
        }
        contentLayout()->addLayout(levels);
    }
    // The kind and no-level labels were made without a colour, so applyContrast gives them their
    // first one as well as the later ones.
    HubDesign::IslandEnvironment::follow(this, [this] { applyContrast(); });
    applyContrast();
}

// Either label can be null: the kind when it repeats the name, the other when there are readings.
void DeviceRow::applyContrast()
{
    const QColor tertiary = HubDesign::HubColor::Notch::textTertiary(
        HubDesign::IslandEnvironment::increasesContrast(this));
    if (m_kind)
        setColor(m_kind, tertiary);
    if (m_noLevel)
        setColor(m_noLevel, tertiary);
}

} // namespace ModuleDevices
