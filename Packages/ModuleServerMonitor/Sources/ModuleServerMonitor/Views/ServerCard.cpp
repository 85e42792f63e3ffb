/*
 * Draws one server's card from copies of its snapshot, thresholds and status. The constructor and
 * refresh take the copies, and build then replaces everything under m_body, so the widget pointers
 * are valid only until the next build. Two lighter updates avoid a rebuild: applyColors recolors
 * the existing widgets when the surroundings change, and writeFooter renews the age text on a
 * timer that runs while the card is shown.
 */
#include <ModuleServerMonitor/Views/ServerCard.h>

#include <ModuleServerMonitor/Models/HTTPCheck.h>
#include <ModuleServerMonitor/Monitoring/ServerMonitor.h>
#include <ModuleServerMonitor/Monitoring/ThresholdEvaluator.h>
#include <ModuleServerMonitor/Storage/ServerStore.h>

#include <HubCore/Text/DurationText.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/MetricBar.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/ProgressSpinner.h>
#include <HubDesign/Components/StatusDot.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace ModuleServerMonitor {

namespace {

// Shared by the status dot and the spinner, so the name beside them stays in place when the first
// status arrives.
constexpr double headerSymbolSize = HubDesign::HubSize::statusDotPeek;
// How far below its limit a meter starts to warn, as a fraction of the full bar.
constexpr double warningMargin = 0.1;

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// The format is set because QLabel guesses it by default, and a failure text or issue value that
// looks like tags would be rendered as rich text.
QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// A line of outside text that gives way in its middle, so both ends of an address stay readable.
class MiddleElidedLabel final : public QLabel {
public:
    // QLabel's own text holds just the shortened form, so the full one is kept in m_full, and in a
    // property where it can be read from outside. The Ignored policy lets the row hand this label
    // whatever width is left.
    MiddleElidedLabel(const QString& text, QWidget* parent) : QLabel(parent), m_full(text)
    {
        setTextFormat(Qt::PlainText);
        setProperty("fullText", text);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(QString());
        elide();
    }

    // A minimum width of 0 lets the layout squeeze the label below its text instead of widening
    // the card.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    // Measured from the full text, because the label's own text may already be cut and would
    // report the shorter width.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(m_full), QLabel::sizeHint().height()}; }

protected:
    // Cuts again from m_full and not from the shown text, so a label that grows gets its middle
    // back.
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide() { setText(fontMetrics().elidedText(m_full, Qt::ElideMiddle, std::max(width(), 1))); }

    QString m_full;
};

} // namespace

// The monitor is held by reference and used again by refresh, the footer and the button, so it
// must outlive the card. The copies are filled before build, which reads the members and takes no
// arguments.
ServerCard::ServerCard(ServerMonitor& monitor, const Server& server, QWidget* parent)
    : NotchCard(parent)
    , m_monitor(monitor)
    , m_server(server)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    HubDesign::IslandEnvironment::follow(this, [this] { applyColors(); });
    m_snapshot = monitor.snapshot(server.id);
    m_thresholds = monitor.store().thresholds();
    m_status = monitor.status(server.id);
    build();
}

// Meant to be called freely: when the server and the three values read from the monitor equal the
// copies, the widgets stay as they are. Any difference leads to a full rebuild.
void ServerCard::refresh(const Server& server)
{
    ServerSnapshot snapshot = m_monitor.snapshot(server.id);
    const Thresholds thresholds = m_monitor.store().thresholds();
    const auto status = m_monitor.status(server.id);
    if (server == m_server && snapshot == m_snapshot && thresholds == m_thresholds && status == m_status)
        return;
    m_server = server;
    m_snapshot = std::move(snapshot);
    m_thresholds = thresholds;
    m_status = status;
    build();
}

// The limit itself already counts as critical, and that case is tested first because such a value
// passes the warning test too. With a limit of 0.9, 0.9 is critical, 0.85 is a warning and 0.75 is
// ok.
HubCore::HubStatus ServerCard::meterStatus(double fraction, double limit)
{
    if (fraction >= limit)
        return HubCore::HubStatus::critical;
    if (fraction >= limit - warningMargin)
        return HubCore::HubStatus::warning;
    return HubCore::HubStatus::ok;
}

QString ServerCard::uptimeText(double seconds)
{
    return HubCore::DurationText::narrow(seconds, HubCore::DurationText::Unit::days,
                                         HubCore::DurationText::Unit::minutes);
}

// Keeps, in their order, the issues that the rest of the card does not show. Unreachable and
// local-network problems are left to the failure text and memory to the RAM meter. A disk is
// dropped only if it is the fullest one, which the disk meter shows: with / at 0.95 and /data at
// 0.92, both over a limit of 0.9, the /data issue stays.
QList<ServerIssue> ServerCard::detailIssues(const QList<ServerIssue>& issues, const ServerSnapshot& snapshot)
{
    // Stays empty without metrics or without a disk, and then no disk issue is dropped.
    std::optional<QString> shownMount;
    if (snapshot.metrics)
        if (const auto fullest = snapshot.metrics->fullestDisk())
            shownMount = fullest->mountPoint;
    QList<ServerIssue> kept;
    for (const ServerIssue& issue : issues) {
        // Inside the switch, continue skips the issue and break leads to the append below.
        switch (issue.kind.kindCase()) {
        case ServerIssue::Kind::Case::unreachable:
        case ServerIssue::Kind::Case::localNetwork:
        case ServerIssue::Kind::Case::memory: continue;
        case ServerIssue::Kind::Case::disk:
            if (shownMount && *shownMount == issue.kind.subject())
                continue;
            break;
        case ServerIssue::Kind::Case::certificate:
        case ServerIssue::Kind::Case::domain:
        case ServerIssue::Kind::Case::http: break;
        }
        kept.append(issue);
    }
    return kept;
}

void ServerCard::build()
{
    ++m_builds;
    // Deleting the body also deletes its child widgets and layouts. The pointers reset below
    // belong to widgets that not every build makes; m_name, m_footer and m_checkNow are missing
    // there because each build sets them anew.
    delete m_body;
    m_dot = nullptr;
    m_spinner = nullptr;
    m_uptime = nullptr;
    m_meters.clear();
    m_failure = nullptr;
    m_issueLines.clear();

    m_body = new QWidget(this);
    m_body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    addWidget(m_body);

    // Taken from the scheduler's clock, as in writeFooter, so expiry and age are judged by the
    // same time.
    const QDateTime now = m_monitor.scheduler().clock().wallNow();
    const QList<ServerIssue> issues = ThresholdEvaluator::issues(m_snapshot, m_thresholds, now);

    // Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    // No status means no result yet, which the spinner stands for; only a critical dot breathes.
    if (m_status) {
        m_dot = new HubDesign::StatusDot(*m_status, headerSymbolSize, *m_status == HubCore::HubStatus::critical,
                                         m_body);
        header->addWidget(m_dot, 0, Qt::AlignVCenter);
    } else {
        auto* spinner = new HubDesign::ProgressSpinner(static_cast<int>(headerSymbolSize), m_body);
        // The spinner gets a function instead of a fixed color and looks up the contrast itself,
        // which is why applyColors leaves it out.
        spinner->setColor([spinner] {
            return HubDesign::HubColor::Notch::textTertiary(HubDesign::IslandEnvironment::increasesContrast(spinner));
        });
        m_spinner = spinner;
        header->addWidget(m_spinner, 0, Qt::AlignVCenter);
    }
    m_name = new HubDesign::OneLineText(m_server.displayName(), m_body);
    m_name->setFont(HubDesign::HubFont::cardTitle());
    m_name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    header->addWidget(m_name, 1, Qt::AlignVCenter);
    header->addSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    if (m_snapshot.metrics) {
        m_uptime = plainLabel(
            QCoreApplication::translate("ServerCard", "up %1").arg(uptimeText(m_snapshot.metrics->uptime)),
            HubDesign::HubFont::metricLabel(), m_body);
        header->addWidget(m_uptime, 0, Qt::AlignVCenter);
    }
    column->addLayout(header);

    // Meters, or what went wrong.
    if (const auto& metrics = m_snapshot.metrics) {
        // Appends to the column and to m_meters alike, so the list follows the order on screen:
        // CPU, RAM, then Disk if the server reported one.
        auto add = [&](const QString& label, double value, HubCore::HubStatus status) {
            auto* bar = new HubDesign::MetricBar(label, value, status, m_body);
            bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            column->addWidget(bar);
            m_meters.append(bar);
        };
        // CPU load is not compared with a limit, so its bar stays ok even at full load.
        add(QCoreApplication::translate("ServerCard", "CPU"), metrics->cpuLoadFraction(), HubCore::HubStatus::ok);
        const double memory = metrics->memoryUsedFraction();
        add(QCoreApplication::translate("ServerCard", "RAM"), memory, meterStatus(memory, m_thresholds.memory));
        if (const auto fullest = metrics->fullestDisk()) {
            const double used = fullest->usedFraction();
            add(QCoreApplication::translate("ServerCard", "Disk"), used, meterStatus(used, m_thresholds.disk));
        }
    } else if (m_snapshot.reachability.state() == Reachability::State::unreachable
               && m_snapshot.reachability.failure()) {
        // Reached only without metrics, so a server that has some keeps its meters even while
        // unreachable. A server with neither metrics nor a failure shows just the header, any
        // issue lines and the footer.
        m_failure = plainLabel(m_snapshot.reachability.failure()->explanation(), HubDesign::HubFont::cardBody(),
                               m_body);
        m_failure->setWordWrap(true);
        m_failure->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        column->addWidget(m_failure);
    }

    // Problems the meters do not show.
    for (const ServerIssue& issue : detailIssues(issues, m_snapshot)) {
        auto* row = new QHBoxLayout;
        row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
        // The issue is stored with its labels because applyColors later needs its status for the
        // value's color.
        IssueLine line{plainLabel(issue.kind.label(), HubDesign::HubFont::metricLabel(), m_body), nullptr,
                       plainLabel(issue.value, HubDesign::HubFont::metricLabel(), m_body), issue};
        row->addWidget(line.label, 0, Qt::AlignVCenter);
        if (!issue.kind.subject().isEmpty()) {
            // The subject of an HTTP issue is a URL that can carry a password. It is masked before
            // the label is made, since the label also keeps its whole text in the fullText
            // property.
            const QString subject = issue.kind.kindCase() == ServerIssue::Kind::Case::http
                                        ? HTTPCheck::maskingPassword(issue.kind.subject())
                                        : issue.kind.subject();
            line.subject = new MiddleElidedLabel(subject, m_body);
            // The constructor cut the text with the default font's widths; resizeEvent cuts it
            // again with this font.
            line.subject->setFont(HubDesign::HubFont::metricLabel());
            row->addWidget(line.subject, 1, Qt::AlignVCenter);
        } else {
            // Takes the place of the stretching subject, so the value still sits at the right
            // edge.
            row->addStretch(1);
        }
        row->addSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
        // Fixed, so that in a narrow card the subject is shortened and the value stays whole.
        line.value->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        row->addWidget(line.value, 0, Qt::AlignVCenter);
        column->addLayout(row);
        m_issueLines.append(line);
    }

    // Footer.
    auto* footer = new QHBoxLayout;
    footer->setSpacing(static_cast<int>(HubDesign::HubSpacing::s4));
    m_footer = plainLabel({}, HubDesign::HubFont::metricLabel(), m_body);
    footer->addWidget(m_footer, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    m_checkNow = new QToolButton(m_body);
    m_checkNow->setAutoRaise(true);
    m_checkNow->setFont(HubDesign::SystemSymbol::font(HubDesign::HubFont::cardBody().pixelSize()));
    m_checkNow->setText(HubDesign::SystemSymbol::text(u"arrow.clockwise"));
    // As wide as its glyph: the style pads a text button by two of the symbol font's wide
    // spaces, which would hold the glyph far in from the card's edge.
    m_checkNow->setFixedSize(QFontMetrics(m_checkNow->font()).horizontalAdvance(m_checkNow->text()),
                             m_checkNow->sizeHint().height());
    m_checkNow->setAccessibleName(QCoreApplication::translate("ServerCard", "Check now"));
    m_checkNow->setToolTip(m_checkNow->accessibleName());
    m_checkNow->setCursor(Qt::PointingHandCursor);
    // The button keeps the id it was built with; a refresh that brings another server makes a new
    // button.
    const QUuid id = m_server.id;
    connect(m_checkNow, &QToolButton::clicked, this, [this, id] { m_monitor.checkNow(id); });
    footer->addWidget(m_checkNow, 0, Qt::AlignVCenter);
    column->addLayout(footer);

    // The footer label was made empty and the new widgets have default palettes, so both calls
    // must come after the widgets exist.
    writeFooter();
    applyColors();
    // A child created under a visible parent starts out hidden, so a rebuild on screen has to show
    // it. Before the first show, showing the card does this.
    if (isVisible())
        m_body->show();
}

// Changes the text of the existing label and nothing else, so the timer can call it without a
// rebuild. Until a first check has finished there is no age to give.
void ServerCard::writeFooter()
{
    if (!m_footer)
        return;
    if (!m_snapshot.lastChecked) {
        m_footer->setText(QCoreApplication::translate("ServerCard", "Checking…"));
        return;
    }
    const QDateTime now = m_monitor.scheduler().clock().wallNow();
    // A clock set back can put the last check in the future; 2 seconds ahead gives -2000 ms, which
    // becomes 0. Otherwise 90500 ms gives 90.5 seconds.
    const double age = std::max<qint64>(m_snapshot.lastChecked->msecsTo(now), 0) / 1000.0;
    m_footer->setText(
        QCoreApplication::translate("ServerCard", "Checked %1 ago").arg(HubCore::DurationText::relative(age)));
}

// Each tick writes the footer and arms the next one, and m_footerTick holds the pending one.
// Resetting that handle in hideEvent ends the chain until showEvent starts it again. The QPointer
// makes a tick that comes after the card's destruction do nothing.
void ServerCard::scheduleFooter()
{
    m_footerTick = m_monitor.scheduler().after(footerRefreshInterval, [guard = QPointer<ServerCard>(this)] {
        if (!guard)
            return;
        guard->writeFooter();
        guard->scheduleFooter();
    });
}

void ServerCard::showEvent(QShowEvent* event)
{
    NotchCard::showEvent(event);
    // No tick ran while the card was hidden, so the age is renewed at once instead of after a full
    // interval.
    writeFooter();
    scheduleFooter();
}

void ServerCard::hideEvent(QHideEvent* event)
{
    NotchCard::hideEvent(event);
    // Nobody reads the age off screen.
    m_footerTick.reset();
}

// Runs at the end of build and whenever the island's environment reports a change. The uptime,
// failure and subject labels exist only in some builds, hence the null tests. The dot and meters
// are absent because they were given their status when made.
void ServerCard::applyColors()
{
    const bool contrast = HubDesign::IslandEnvironment::increasesContrast(this);
    const QColor tertiary = HubDesign::HubColor::Notch::textTertiary(contrast);
    if (m_name)
        m_name->setColor(HubDesign::HubColor::Notch::textPrimary());
    if (m_uptime)
        setTextColor(m_uptime, tertiary);
    if (m_failure)
        setTextColor(m_failure, HubDesign::textColor(HubCore::HubStatus::critical));
    for (const IssueLine& line : m_issueLines) {
        setTextColor(line.label, HubDesign::HubColor::Notch::textSecondary(contrast));
        if (line.subject)
            setTextColor(line.subject, tertiary);
        setTextColor(line.value, HubDesign::textColor(line.issue.status));
    }
    if (m_footer)
        setTextColor(m_footer, tertiary);
    if (m_checkNow) {
        // A tool button draws its text with the ButtonText role, so setTextColor, which sets
        // WindowText, would not reach it.
        QPalette palette = m_checkNow->palette();
        palette.setColor(QPalette::ButtonText, tertiary);
        m_checkNow->setPalette(palette);
    }
}

} // namespace ModuleServerMonitor
