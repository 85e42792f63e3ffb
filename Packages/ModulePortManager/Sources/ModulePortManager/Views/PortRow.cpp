/*
 * Builds one row of the port list from a copy of its entry and the stop state at that moment. The
 * constructor picks the buttons once, and there is no update method, so a new state needs a new
 * row. Clicks are passed to the monitor by entry id, through a guarded pointer that makes them do
 * nothing once the monitor is gone. Colors that depend on contrast are set apart from the rest, so
 * they can be applied again when the environment changes.
 */
#include <ModulePortManager/Views/PortRow.h>

#include <ModulePortManager/Monitoring/PortMonitor.h>
#include <ModulePortManager/Views/PortTexts.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/HapticPerforming.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubRadius.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace ModulePortManager {

namespace {

// The "terminal" symbol on a small tile, for a process without an application icon.
class TerminalTile final : public QWidget {
public:
    explicit TerminalTile(QWidget* parent) : QWidget(parent)
    {
        const int side = static_cast<int>(HubDesign::HubSize::appIcon);
        setFixedSize(side, side);
        // Contrast is read while painting, so a repaint is enough to pick up a change.
        HubDesign::IslandEnvironment::follow(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), HubDesign::HubRadius::appIcon, HubDesign::HubRadius::appIcon);
        painter.fillPath(tile, HubDesign::HubColor::Notch::surfaceElevated());
        HubDesign::SystemSymbol::paint(
            painter, QRectF(rect()), u"terminal", HubDesign::HubFont::cardTitle().pixelSize(),
            HubDesign::HubColor::Notch::textSecondary(HubDesign::IslandEnvironment::increasesContrast(this)));
    }
};

} // namespace

// Command "node" with application "Code" gives "node · Code"; without an application, or with one
// also called "node", it gives just "node". The comparison uses the raw command, before it is
// reduced to one line.
QString PortRow::processTitle(const PortEntry& entry)
{
    const QString command = PortTexts::oneLine(entry.port.command);
    // A process that could not be read is named by its owner.
    if (command.isEmpty() && !entry.appName)
        return PortTexts::oneLine(entry.port.owner);
    if (!entry.appName || *entry.appName == entry.port.command)
        return command;
    return command + QStringLiteral(" · ") + PortTexts::oneLine(*entry.appName);
}

QString PortRow::scopeText(const ListeningPort& port)
{
    return port.isLocalOnly() ? QCoreApplication::translate("PortRow", "This computer only")
                              : QCoreApplication::translate("PortRow", "Open to the network");
}

PortRow::PortRow(const PortEntry& entry, std::optional<StopState> state, PortMonitor& monitor,
                 HubDesign::HapticPerforming& haptics, QWidget* parent)
    : NotchRow(parent)
    , m_entry(entry)
    , m_monitor(&monitor)
{
    const int iconSide = static_cast<int>(HubDesign::HubSize::appIcon);
    if (!entry.icon.isNull()) {
        auto* icon = new QLabel(this);
        icon->setFixedSize(iconSide, iconSide);
        // The size is in logical pixels: at a device ratio of 2 the icon may supply twice as many
        // pixels per side, which keeps it sharp. Scaled contents then fit whatever pixmap comes
        // back to the fixed square.
        icon->setPixmap(entry.icon.pixmap(QSize(iconSide, iconSide), devicePixelRatioF()));
        icon->setScaledContents(true);
        m_icon = icon;
    } else {
        m_icon = new TerminalTile(this);
    }
    // The title already names the process, so a screen reader need not stop at the picture.
    HubDesign::hideFromAccessibility(m_icon);
    addWidget(m_icon);

    m_port = new QLabel(QStringLiteral(":%1").arg(entry.port.port), this);
    m_port->setTextFormat(Qt::PlainText);
    m_port->setFont(HubDesign::HubFont::portNumber());
    // A shared minimum width lets the titles line up across rows, whether the port is ":80" or
    // ":50000".
    m_port->setMinimumWidth(static_cast<int>(HubDesign::HubSize::portNumberWidth));
    m_port->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    addWidget(m_port);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(static_cast<int>(HubDesign::HubSpacing::s2));
    m_title = new HubDesign::OneLineText(processTitle(entry), this);
    m_title->setFont(HubDesign::HubFont::cardBody());
    m_title->setColor(HubDesign::HubColor::Notch::textPrimary());
    m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_scope = new HubDesign::OneLineText(scopeText(entry.port), this);
    m_scope->setFont(HubDesign::HubFont::caption());
    m_scope->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    texts->addWidget(m_title);
    texts->addWidget(m_scope);
    addLayout(texts);
    contentLayout()->addSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    addStretch();

    using Kind = HubDesign::PillButton::Kind;
    const QString id = entry.id();
    // The button actions capture this pointer and the id by value, not the row, so they need
    // nothing from a row that is being replaced.
    QPointer<PortMonitor> target(&monitor);
    // Protection is tested first, so a protected entry shows only the lock, whatever its stop
    // state.
    if (entry.isProtected) {
        addPill(int(Kind::disabled), QCoreApplication::translate("PortRow", "Locked"), QStringLiteral("lock.fill"), {});
    } else if (!state) {
        // The browser button exists only in this branch, for an unprotected port with no stop
        // under way; elsewhere m_browser stays null.
        m_browser = new QToolButton(this);
        m_browser->setAutoRaise(true);
        m_browser->setFixedSize(iconSide, iconSide);
        m_browser->setFont(HubDesign::SystemSymbol::font(HubDesign::HubFont::cardTitle().pixelSize()));
        m_browser->setText(HubDesign::SystemSymbol::text(u"safari"));
        m_browser->setAccessibleName(QCoreApplication::translate("PortRow", "Open in browser"));
        m_browser->setCursor(Qt::PointingHandCursor);
        connect(m_browser, &QToolButton::clicked, this, [target, port = entry.port] {
            if (target)
                target->open(port);
        });
        addWidget(m_browser);
        addPill(int(Kind::destructive), QCoreApplication::translate("PortRow", "Stop"), std::nullopt, [target, id] {
            if (target)
                target->requestStop(id);
        });
    } else {
        // There is no default branch: a StopState added later would leave the row without buttons
        // until it is handled here.
        switch (*state) {
        case StopState::stopping:
            addPill(int(Kind::disabled), QCoreApplication::translate("PortRow", "Stopping…"), std::nullopt, {});
            break;
        case StopState::needsForce:
            addPill(int(Kind::neutral), QCoreApplication::translate("PortRow", "Cancel"), std::nullopt, [target, id] {
                if (target)
                    target->cancelForceStop(id);
            });
            // The performer is captured as a pointer and used at click time, so it must outlive
            // the row. The haptic comes first, before the monitor can react and have the page
            // rebuilt.
            addPill(int(Kind::destructive), QCoreApplication::translate("PortRow", "Force Stop"), std::nullopt,
                    [target, id, haptics = &haptics] {
                        haptics->perform(HubDesign::HapticPattern::alignment);
                        if (target)
                            target->confirmForceStop(id);
                    });
            break;
        case StopState::failed:
            // Trying again makes the same request as Stop; it does not go straight to a forced
            // stop.
            addPill(int(Kind::destructive), QCoreApplication::translate("PortRow", "Try Again"), std::nullopt,
                    [target, id] {
                        if (target)
                            target->requestStop(id);
                    });
            break;
        }
    }
    // Placed last because applyColors() uses the port label, the scope text and, where present,
    // the browser button. The direct call sets the first colors.
    HubDesign::IslandEnvironment::follow(this, [this] { applyColors(); });
    applyColors();
}

// The kind travels as an int because the header only forward-declares PillButton and so cannot
// name its nested Kind. An empty action is replaced by one that does nothing, since calling an
// empty std::function throws. Pills are added to the row and to m_buttons in the same order.
HubDesign::PillButton* PortRow::addPill(int kind, const QString& title, const std::optional<QString>& symbol,
                                        std::function<void()> action)
{
    auto* pill = new HubDesign::PillButton(
        static_cast<HubDesign::PillButton::Kind>(kind), title, symbol, action ? std::move(action) : [] {}, this);
    m_buttons.append(pill);
    addWidget(pill);
    return pill;
}

void PortRow::applyColors()
{
    const bool contrast = HubDesign::IslandEnvironment::increasesContrast(this);
    // Each palette is copied, changed in one role and set back, which leaves its other roles as
    // they were.
    QPalette palette = m_port->palette();
    palette.setColor(QPalette::WindowText, HubDesign::HubColor::Notch::textPrimary());
    m_port->setPalette(palette);
    m_scope->setColor(HubDesign::HubColor::Notch::textTertiary(contrast));
    if (m_browser) {
        QPalette browser = m_browser->palette();
        browser.setColor(QPalette::ButtonText, HubDesign::HubColor::Notch::textSecondary(contrast));
        m_browser->setPalette(browser);
    }
}

} // namespace ModulePortManager
