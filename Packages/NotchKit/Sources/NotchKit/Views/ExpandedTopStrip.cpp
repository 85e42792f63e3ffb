#include <NotchKit/Views/ExpandedTopStrip.h>

#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/State/NotchViewModel.h>
#include <NotchKit/Status/IslandStatus.h>
#include <NotchKit/Views/IslandSettingsButton.h>

#include <HubCore/Module/HubModule.h>
#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/Scheduler.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/SideRow.h>

#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace NotchKit {

namespace {

namespace HubColor = HubDesign::HubColor;
namespace HubSpacing = HubDesign::HubSpacing;

constexpr double itemSpacing = HubSpacing::s10;
// Kept free beside the camera housing on either side, together.
constexpr double cameraClearance = HubSpacing::s20;
constexpr double buttonSpacing = HubSpacing::s10;

// The time or the date as the wall clock gives it, redrawn when the shown text can change.
class ClockLabel final : public QLabel {
public:
    enum class Kind { time, date };

    ClockLabel(Kind kind, const IslandStripOptions& options, HubCore::Scheduler& scheduler, QWidget* parent)
        : QLabel(parent), m_kind(kind), m_options(options), m_scheduler(scheduler)
    {
        setTextFormat(Qt::PlainText);
        // The strip's labels share the tab's type: the system font, 12, medium.
        setFont(HubDesign::HubFont::tab());
        refresh();
        HubDesign::IslandEnvironment::follow(this, [this] { applyColor(); });
    }

    static QString text(Kind kind, const IslandStripOptions& options, const QDateTime& now)
    {
        const QLocale locale;
        if (kind == Kind::date)
            return locale.toString(now.date(), options.showsWeekday ? QStringLiteral("ddd d MMM") : QStringLiteral("d MMM"));
        // The locale's own order and hour style, with seconds exactly when asked for.
        QString format = locale.timeFormat(QLocale::ShortFormat);
        format.remove(QRegularExpression(QStringLiteral("[:.]?s{1,2}")));
        if (options.showsSeconds)
            format.replace(QStringLiteral("mm"), QStringLiteral("mm:ss"));
        return locale.toString(now.time(), format);
    }

private:
    void refresh()
    {
        const QDateTime now = m_scheduler.clock().wallNow();
        setText(text(m_kind, m_options, now));
        applyColor();
        // Wakes at the next second or minute boundary, whichever the text shows last.
        const bool everySecond = m_kind == Kind::time && m_options.showsSeconds;
        const double intoSpan = everySecond ? now.time().msec() / 1000.0
                                            : now.time().second() + now.time().msec() / 1000.0;
        const double span = everySecond ? 1.0 : 60.0;
        m_tick = m_scheduler.after(span - intoSpan, [this] { refresh(); });
    }

    void applyColor()
    {
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, m_kind == Kind::time ? HubColor::Notch::textPrimary()
                                                                     : HubColor::Notch::textSecondary(HubDesign::IslandEnvironment::increasesContrast(this)));
        setPalette(palette);
    }

    Kind m_kind;
    IslandStripOptions m_options;
    HubCore::Scheduler& m_scheduler;
    HubCore::ScheduledTask m_tick;
};

QWidget* makeFrame(QWidget* parent)
{
    auto* frame = new QWidget(parent);
    // Both frames share what is left beside the camera equally, whatever they hold.
    frame->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return frame;
}

} // namespace

ExpandedTopStrip::ExpandedTopStrip(NotchViewModel& model, HubCore::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), m_model(model), m_scheduler(scheduler)
{
    auto* row = new QHBoxLayout(this);
    const int inset = static_cast<int>(HubDesign::HubIsland::expandedHorizontalPadding);
    row->setContentsMargins(inset, 0, inset, 0);
    row->setSpacing(0);

    QWidget* leadingFrame = makeFrame(this);
    auto* leadingLayout = new QHBoxLayout(leadingFrame);
    leadingLayout->setContentsMargins(0, 0, 0, 0);
    leadingLayout->addWidget((m_leadingSide = HubDesign::SideRow::makeFixedRow(leadingFrame, static_cast<int>(itemSpacing), m_leadingItems)), 0, Qt::AlignLeading | Qt::AlignVCenter);
    leadingLayout->addStretch(1);

    m_spacer = new QWidget(this);

    QWidget* trailingFrame = makeFrame(this);
    auto* trailingLayout = new QHBoxLayout(trailingFrame);
    trailingLayout->setContentsMargins(0, 0, 0, 0);
    trailingLayout->setSpacing(static_cast<int>(buttonSpacing));
    trailingLayout->addStretch(1);
    trailingLayout->addWidget((m_trailingSide = HubDesign::SideRow::makeFixedRow(trailingFrame, static_cast<int>(itemSpacing), m_trailingItems)), 0, Qt::AlignVCenter);
    m_settingsButton = new IslandSettingsButton(m_model, trailingFrame);
    trailingLayout->addWidget(m_settingsButton, 0, Qt::AlignVCenter);

    row->addWidget(leadingFrame, 1);
    row->addWidget(m_spacer, 0);
    row->addWidget(trailingFrame, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    connect(&model, &NotchViewModel::modulesChanged, this, &ExpandedTopStrip::rebuild);
    connect(&model, &NotchViewModel::geometryChanged, this, &ExpandedTopStrip::rebuild);
    connect(&model.settings(), &NotchSettings::changed, this, &ExpandedTopStrip::rebuild);
    connect(&model.status(), &IslandStatus::changed, this, &ExpandedTopStrip::rebuild);
    rebuild();
}

QStringList ExpandedTopStrip::leadingCodes() const { return shownCodes(m_leading, m_leadingShown); }

QStringList ExpandedTopStrip::trailingCodes() const { return shownCodes(m_trailing, m_trailingShown); }

int ExpandedTopStrip::cameraSpace() const
{
    const NotchGeometry& geometry = m_model.geometry();
    const double gap = geometry.hasNotch ? geometry.notchSize.width() : 0;
    return static_cast<int>(std::ceil(gap + cameraClearance));
}

void ExpandedTopStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fit();
}

void ExpandedTopStrip::rebuild()
{
    HubDesign::SideRow::clearRow(m_leadingItems);
    HubDesign::SideRow::clearRow(m_trailingItems);
    m_leading.clear();
    m_trailing.clear();
    m_spacer->setFixedWidth(cameraSpace());

    const IslandStripLayout layout = m_model.settings().stripLayout(m_model.stripModuleIDs());
    for (const IslandStripItem& item : layout.leading) {
        if (QWidget* view = makeItemView(item, m_leadingSide))
            m_leading.push_back({item, view});
    }
    for (const IslandStripItem& item : layout.trailing) {
        if (QWidget* view = makeItemView(item, m_trailingSide))
            m_trailing.push_back({item, view});
    }
    for (const Entry& entry : m_leading)
        m_leadingItems->addWidget(entry.view, 0, Qt::AlignVCenter);
    // The right side's first item stands nearest the right edge.
    for (auto entry = m_trailing.rbegin(); entry != m_trailing.rend(); ++entry)
        m_trailingItems->addWidget(entry->view, 0, Qt::AlignVCenter);
    fit();
}

QWidget* ExpandedTopStrip::makeItemView(const IslandStripItem& item, QWidget* parent)
{
    const IslandStripOptions options = m_model.settings().stripOptions();
    switch (item.kind()) {
    case IslandStripItem::Kind::time:
    case IslandStripItem::Kind::date: {
        return new ClockLabel(item.kind() == IslandStripItem::Kind::time ? ClockLabel::Kind::time
                                                                          : ClockLabel::Kind::date,
                              options, m_scheduler, parent);
    }
    case IslandStripItem::Kind::module: {
        HubCore::HubModule* module = m_model.registry().module(item.moduleID());
        if (!module || !m_model.registry().isEnabled(item.moduleID()))
            return nullptr;
        QWidget* view = module->compactView(parent);
        if (view)
            view->setParent(parent);
        return view;
    }
    case IslandStripItem::Kind::processor:
    case IslandStripItem::Kind::memory:
    case IslandStripItem::Kind::disk:
    case IslandStripItem::Kind::network:
    case IslandStripItem::Kind::battery:
        break;
    }
    // System readings have no label of their own here; an item without one takes no room.
    return nullptr;
}

void ExpandedTopStrip::fit()
{
    const double beside = (width() - 2 * HubDesign::HubIsland::expandedHorizontalPadding - cameraSpace()) / 2;
    m_leadingShown = fitSide(m_leading, beside);
    m_trailingShown = fitSide(m_trailing, beside - HubDesign::HubSize::islandStripButton - buttonSpacing);
}

std::size_t ExpandedTopStrip::fitSide(std::vector<Entry>& entries, double width)
{
    // Items nearest the camera give way first.
    std::size_t count = entries.size();
    const auto idealWidth = [&entries](std::size_t shown) {
        double total = 0;
        for (std::size_t index = 0; index < shown; ++index)
            total += entries[index].view->sizeHint().width();
        return total + (shown > 1 ? itemSpacing * static_cast<double>(shown - 1) : 0.0);
    };
    while (count > 0 && idealWidth(count) > width)
        --count;
    for (std::size_t index = 0; index < entries.size(); ++index)
        entries[index].view->setVisible(index < count);
    return count;
}

QStringList ExpandedTopStrip::shownCodes(const std::vector<Entry>& entries, std::size_t shown)
{
    QStringList codes;
    for (std::size_t index = 0; index < shown && index < entries.size(); ++index)
        codes.append(entries[index].item.code());
    return codes;
}

} // namespace NotchKit
