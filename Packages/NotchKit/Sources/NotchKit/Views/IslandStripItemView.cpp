#include <NotchKit/Views/IslandStripItemView.h>

#include <NotchKit/Status/IslandStatus.h>

#include <HubDesign/Components/PercentText.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>

#include <QDateTime>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

#include <cmath>

namespace NotchKit {

IslandStripItemView::IslandStripItemView(IslandStripItem item, const IslandStatus& status, IslandStripOptions options,
                                         QWidget* moduleIndicator, HubCore::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), m_item(std::move(item)), m_status(status), m_options(options), m_indicator(moduleIndicator),
      m_scheduler(scheduler)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_indicator) {
        m_indicator->setParent(this);
        layout->addWidget(m_indicator);
    } else if (!m_item.isModule()) {
        m_label = new QLabel(this);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setFont(HubDesign::HubFont::tab());
        QPalette palette = m_label->palette();
        palette.setColor(QPalette::WindowText, HubDesign::HubColor::Notch::textPrimary());
        m_label->setPalette(palette);
        layout->addWidget(m_label);
    }
    connect(&status, &IslandStatus::changed, this, [this] { refreshContent(); });
    m_shown = text(m_options);
    if (m_label)
        m_label->setText(m_shown);
    m_hasContent = hasContent(m_item, m_status, m_indicator);
    if (!m_hasContent)
        setVisible(false);
}

bool IslandStripItemView::hasContent(const IslandStripItem& item, const IslandStatus& status, const QWidget* moduleIndicator)
{
    switch (item.kind()) {
    case IslandStripItem::Kind::processor: return status.processorLoad().has_value();
    case IslandStripItem::Kind::memory: return status.memoryUsed().has_value();
    case IslandStripItem::Kind::disk: return status.diskFree().has_value();
    case IslandStripItem::Kind::network: return status.networkRates().has_value();
    case IslandStripItem::Kind::battery: return status.battery().has_value();
    case IslandStripItem::Kind::date:
    case IslandStripItem::Kind::time: return true;
    case IslandStripItem::Kind::module: return moduleIndicator != nullptr;
    }
    return false;
}

const IslandStripItem& IslandStripItemView::item() const { return m_item; }

void IslandStripItemView::setOptions(const IslandStripOptions& options)
{
    if (options == m_options)
        return;
    m_options = options;
    m_shown = text(m_options);
    if (m_label)
        m_label->setText(m_shown);
    updateGeometry();
}

const IslandStripOptions& IslandStripItemView::options() const { return m_options; }

double IslandStripItemView::idealWidth(const IslandStripOptions& form) const
{
    if (!hasContent(m_item, m_status, m_indicator))
        return 0;
    if (m_item.isModule())
        return m_indicator->sizeHint().width();
    return std::ceil(QFontMetricsF(HubDesign::HubFont::tab()).horizontalAdvance(text(form)));
}

QSize IslandStripItemView::sizeHint() const
{
    if (!hasContent(m_item, m_status, m_indicator))
        return {0, 0};
    return QWidget::sizeHint();
}

QString IslandStripItemView::text(const IslandStripOptions& form) const
{
    const QLocale locale;
    const QDateTime now = m_scheduler.clock().wallNow();
    switch (m_item.kind()) {
    case IslandStripItem::Kind::processor: return HubDesign::percentText(m_status.processorLoad().value_or(0));
    case IslandStripItem::Kind::memory: return HubDesign::percentText(m_status.memoryUsed().value_or(0));
    case IslandStripItem::Kind::disk:
        return locale.formattedDataSize(m_status.diskFree().value_or(0), 1, QLocale::DataSizeSIFormat);
    case IslandStripItem::Kind::network: {
        const NetworkRates rates = m_status.networkRates().value_or(NetworkRates{});
        return QStringLiteral("%1/s %2/s")
            .arg(locale.formattedDataSize(qint64(rates.download), 1, QLocale::DataSizeSIFormat),
                 locale.formattedDataSize(qint64(rates.upload), 1, QLocale::DataSizeSIFormat));
    }
    case IslandStripItem::Kind::battery: {
        const double level = m_status.battery() ? m_status.battery()->level : 0;
        return form.showsBatteryPercentage ? HubDesign::percentText(level) + QStringLiteral(" [ ]") : QStringLiteral("[ ]");
    }
    case IslandStripItem::Kind::date:
        return locale.toString(now.date(), form.showsWeekday ? QStringLiteral("ddd d MMM") : QStringLiteral("d MMM"));
    case IslandStripItem::Kind::time:
        return locale.toString(now.time(), form.showsSeconds ? QStringLiteral("H:mm:ss") : QStringLiteral("H:mm"));
    case IslandStripItem::Kind::module: return {};
    }
    return {};
}

void IslandStripItemView::refreshContent()
{
    const bool content = hasContent(m_item, m_status, m_indicator);
    const QString now = content ? text(m_options) : QString();
    if (now == m_shown && content == m_hasContent)
        return;
    m_shown = now;
    if (m_label)
        m_label->setText(now);
    if (content != m_hasContent) {
        m_hasContent = content;
        setVisible(content);
    }
    updateGeometry();
    Q_EMIT contentChanged();
}

void IslandStripItemView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scheduleTick();
}

void IslandStripItemView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_tick.reset();
}

void IslandStripItemView::scheduleTick()
{
    if (m_item.kind() != IslandStripItem::Kind::date && m_item.kind() != IslandStripItem::Kind::time)
        return;
    const QTime time = m_scheduler.clock().wallNow().time();
    const bool everySecond = m_item.kind() == IslandStripItem::Kind::time && m_options.showsSeconds;
    const double into = everySecond ? time.msec() / 1000.0 : time.second() + time.msec() / 1000.0;
    m_tick = m_scheduler.after((everySecond ? 1.0 : 60.0) - into, [this] {
        refreshContent();
        scheduleTick();
    });
}

} // namespace NotchKit
