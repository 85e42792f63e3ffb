/*
 * Shows the script being played or selected, its progress and the buttons that fit the player's
 * phase. Changes in the store or the player both lead to rebuild(), which renews the menu and the
 * button row, then the status texts, and then decides whether a timed refresh is needed. The timed
 * refresh touches only the status part, so menu and buttons stay put while a script runs. Buttons
 * and menu entries only call the player or the store; the card redraws when these report a change.
 * A player that no longer exists is treated as stopped.
 */
#include <ModulePrompter/Views/PrompterScriptCard.h>

#include <ModulePrompter/Models/PrompterScriptStore.h>
#include <ModulePrompter/Playback/PrompterPlayer.h>
#include <ModulePrompter/Views/PrompterRefresh.h>
#include <ModulePrompter/Views/PrompterCardTitle.h>
#include <ModulePrompter/Views/PrompterViewParts.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/PercentText.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubRadius.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubTiming.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace ModulePrompter {

namespace HubColor = HubDesign::HubColor;
namespace HubSpacing = HubDesign::HubSpacing;

// A thin bar from 0 to 1 in its tint.
class PrompterProgressBar final : public QWidget {
public:
    explicit PrompterProgressBar(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The timed refresh calls this again and again; an unchanged value and tint cause no repaint.
    void set(double value, const QColor& tint)
    {
        if (value == m_value && tint == m_tint)
            return;
        m_value = value;
        m_tint = tint;
        update();
    }
    double value() const { return m_value; }
    const QColor& tint() const { return m_tint; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF track(rect());
        // Half the height as radius gives the bar fully round ends.
        const double radius = track.height() / 2;
        painter.setBrush(HubColor::Notch::surfaceElevated());
        painter.drawRoundedRect(track, radius, radius);
        painter.setBrush(m_tint);
        // The fill is a share of the track's width and is not limited here, so callers must pass 0
        // to 1: a value of 0.25 on a track 200 wide fills 50.
        painter.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * m_value, track.height()), radius,
                                radius);
    }

private:
    double m_value = 0;
    QColor m_tint = HubColor::Notch::textPrimary();
};

namespace {

// The script menu's face: the shown title, cut at the end, and the chevron.
class MenuLabel final : public QAbstractButton {
public:
    explicit MenuLabel(QWidget* parent) : QAbstractButton(parent)
    {
        setFont(HubDesign::HubFont::cardBody());
        setAccessibleName(QCoreApplication::translate("PrompterScriptCard", "Script"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // The height is the text line plus a margin above and below, rounded up so that a
        // fractional font height is not cut. The width is only a starting point, as the size
        // policy lets the button grow.
        return QSize(120, static_cast<int>(std::ceil(metrics.height() + 2 * HubSpacing::s6)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : 0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(HubColor::Notch::surfaceElevated());
        const double radius = HubDesign::HubRadius::smallButton;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        const bool contrast = HubDesign::IslandEnvironment::increasesContrast(this);
        // Qt reports a pixel size of -1 for a font that was set in points, so the chevron needs a
        // size to fall back on.
        const double chevron = font().pixelSize() > 0 ? font().pixelSize() : 13;
        const QRectF content = QRectF(rect()).adjusted(HubSpacing::s10, 0, -HubSpacing::s10, 0);
        const QRectF symbol(content.right() - chevron, content.center().y() - chevron / 2, chevron, chevron);
        HubDesign::SystemSymbol::paint(painter, symbol, u"chevron.up.chevron.down", chevron,
                                       HubColor::Notch::textTertiary(contrast));
        // The text area ends a small gap before the chevron, and the title is elided to that width
        // so the two never overlap.
        const QRectF textRect(content.left(), content.top(), symbol.left() - HubSpacing::s4 - content.left(),
                              content.height());
        painter.setPen(HubColor::Notch::textPrimary());
        painter.setFont(font());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, textRect.width()));
    }
};

} // namespace

// Builds all widgets once and leaves their contents to rebuild(). That call must stay last,
// because it writes to the menu, the labels, the bar and the button row.
PrompterScriptCard::PrompterScriptCard(PrompterScriptStore& store, PrompterPlayer& player, QWidget* parent)
    : NotchCard(parent)
    , m_store(store)
    , m_player(&player)
{
    addWidget(new PrompterCardTitle(QCoreApplication::translate("PrompterScriptCard", "Script"),
                                    QStringLiteral("text.justify.leading"), this));

    m_menu = new QMenu(this);
    m_menuButton = new MenuLabel(this);
    // The bottom left corner of the button, in global coordinates, is where the menu opens, so it
    // drops down below the label.
    connect(m_menuButton, &QAbstractButton::clicked, this,
            [this] { m_menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height()))); });
    addWidget(m_menuButton);

    const QFont caption = HubDesign::HubFont::caption();
    m_status = makeTextLabel({}, caption, HubColor::Notch::textTertiary(false), this);
    addWidget(m_status);

    // The bar and its two texts share one container, so hiding or showing it switches the whole
    // progress row.
    m_progress = new QWidget(this);
    m_progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(m_progress);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(HubSpacing::s4));
    m_bar = new PrompterProgressBar(m_progress);
    column->addWidget(m_bar);
    auto* texts = new QHBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    m_percent = makeTextLabel({}, HubDesign::HubFont::metricLabel(), HubColor::Notch::textTertiary(false), m_progress);
    m_timeLeft = makeTextLabel({}, HubDesign::HubFont::metricLabel(), HubColor::Notch::textTertiary(false), m_progress);
    texts->addWidget(m_percent);
    texts->addStretch(1);
    texts->addWidget(m_timeLeft);
    column->addLayout(texts);
    addWidget(m_progress);

    // The stretch takes up the spare height and keeps the buttons at the bottom of the card,
    // whichever status row is shown.
    contentLayout()->addStretch(1);
    m_controls = new QHBoxLayout;
    m_controls->setContentsMargins(0, 0, 0, 0);
    m_controls->setSpacing(static_cast<int>(HubSpacing::s8));
    contentLayout()->addLayout(m_controls);

    connect(&store, &PrompterScriptStore::changed, this, &PrompterScriptCard::rebuild);
    connect(&player, &PrompterPlayer::changed, this, &PrompterScriptCard::rebuild);
    // A change of environment can alter the contrast, which affects only colours here, so the
    // buttons and the menu are left alone.
    HubDesign::IslandEnvironment::follow(this, [this] { refreshStatus(); });
    rebuild();
}

namespace {

// The player's own script comes before the selected one. The card therefore keeps naming what is
// playing even if the selection in the store moves on meanwhile.
std::optional<PrompterScript> shownScript(const PrompterScriptStore& store, const PrompterPlayer* player)
{
    if (player && player->script())
        return player->script();
    return store.selected();
}

} // namespace

QString PrompterScriptCard::menuTitle() const { return m_menuButton->text(); }
// isHidden() tells whether the label itself was hidden, not whether it is on screen, so the answer
// also holds while the whole card is not shown. showsProgress() relies on the same.
QString PrompterScriptCard::statusText() const { return m_status->isHidden() ? QString() : m_status->text(); }
QString PrompterScriptCard::percentText() const { return m_percent->text(); }
QString PrompterScriptCard::timeLeftText() const { return m_timeLeft->text(); }
bool PrompterScriptCard::showsProgress() const { return !m_progress->isHidden(); }
double PrompterScriptCard::progressValue() const { return m_bar->value(); }
QColor PrompterScriptCard::progressTint() const { return m_bar->tint(); }

QList<HubDesign::PillButton*> PrompterScriptCard::buttons() const
{
    QList<HubDesign::PillButton*> list;
    // The row also holds a trailing stretch, whose item has no widget; the cast turns that into
    // null and it is skipped.
    for (int i = 0; i < m_controls->count(); ++i)
        if (auto* button = qobject_cast<HubDesign::PillButton*>(m_controls->itemAt(i)->widget()))
            list.append(button);
    return list;
}

void PrompterScriptCard::rebuild()
{
    const std::optional<PrompterScript> shown = shownScript(m_store, m_player);
    m_menuButton->setText(shown ? shown->title() : QString());
    m_menuButton->update();
    // Another script can be picked only while nothing is cued, running or paused.
    m_menuButton->setEnabled(!m_player || m_player->phase() == PrompterPlayer::Phase::stopped);
    rebuildMenu();
    rebuildControls();
    refreshStatus();
    scheduleRefresh();
}

void PrompterScriptCard::rebuildMenu()
{
    // Clearing deletes the actions the menu owns, and their connections go with them, so repeated
    // rebuilds do not pile up handlers.
    m_menu->clear();
    for (const PrompterScript& script : m_store.scripts()) {
        QAction* action = m_menu->addAction(script.title());
        // The id is copied because the loop's reference does not outlive this call, while the
        // action may be triggered much later.
        const QUuid id = script.id;
        connect(action, &QAction::triggered, this, [this, id] { m_store.select(id); });
    }
}

// Replaces the button row, but only when the phase or the playability of the shown script has
// changed. Other changes leave the present buttons in place, so one that is being pressed is not
// swapped away.
void PrompterScriptCard::rebuildControls()
{
    const PrompterPlayer::Phase phase = m_player ? m_player->phase() : PrompterPlayer::Phase::stopped;
    const std::optional<PrompterScript> shown = shownScript(m_store, m_player);
    // A text of nothing but white space counts as empty and gets the disabled Play button.
    const bool playable = shown && !shown->text.trimmed().isEmpty();
    // The stopped row depends on the shown script too.
    const int key = static_cast<int>(phase) * 2 + (playable ? 1 : 0);
    // Doubling the phase leaves room for the playable flag: a phase with the value 1 gives 2 or 3,
    // which no other phase can give. The member starts at -1, so the first call builds the row.
    if (key == m_controlsPhase)
        return;
    m_controlsPhase = key;
    // A button may be the one whose click got us here: it goes on a later turn.
    while (QLayoutItem* item = m_controls->takeAt(0)) {
        // Deletion is delayed, so the old widget must be hidden now or it would stay visible
        // beside the new buttons.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands the layout item over to the caller; deleting it does not delete the
        // widget it held.
        delete item;
    }
    using Kind = HubDesign::PillButton::Kind;
    // The actions below copy this guarded pointer, so a click after the player is gone does
    // nothing.
    QPointer<PrompterPlayer> player = m_player;
    const auto add = [this](Kind kind, const char* title, const char* symbol, std::function<void()> action) {
        // The titles are only marked for translation where add() is called; the lookup happens
        // here, in the same context.
        m_controls->addWidget(new HubDesign::PillButton(kind, QCoreApplication::translate("PrompterScriptCard", title),
                                                        QString::fromLatin1(symbol), std::move(action), this));
    };
    const auto stop = [&] {
        add(Kind::destructive, QT_TRANSLATE_NOOP("PrompterScriptCard", "Stop"), "stop.fill", [player] {
            if (player)
                player->stop();
        });
    };
    switch (phase) {
    case PrompterPlayer::Phase::stopped:
        if (playable) {
            add(Kind::accent, QT_TRANSLATE_NOOP("PrompterScriptCard", "Play"), "play.fill", [this, player] {
                // The script is looked up at the click, not when the button is made. Choosing
                // another playable script leaves the key as it was and keeps this button, so a
                // captured script would be out of date.
                const std::optional<PrompterScript> script = shownScript(m_store, player);
                if (player && script)
                    player->play(*script);
            });
        } else {
            add(Kind::disabled, QT_TRANSLATE_NOOP("PrompterScriptCard", "Play"), "play.fill", {});
        }
        break;
    // A cued script already offers Pause and Stop, just like a running one.
    case PrompterPlayer::Phase::cued:
    case PrompterPlayer::Phase::running:
        add(Kind::neutral, QT_TRANSLATE_NOOP("PrompterScriptCard", "Pause"), "pause.fill", [player] {
            if (player)
                player->pause();
        });
        stop();
        break;
    case PrompterPlayer::Phase::paused:
        add(Kind::accent, QT_TRANSLATE_NOOP("PrompterScriptCard", "Resume"), "play.fill", [player] {
            if (player)
                player->resume();
        });
        stop();
        break;
    }
    m_controls->addStretch(1);
}

// Updates colours and texts for the current phase without touching the buttons, which makes it
// cheap enough for the timed refresh. Stopped and cued use the single status line; running and
// paused use the progress row.
void PrompterScriptCard::refreshStatus()
{
    const bool contrast = HubDesign::IslandEnvironment::increasesContrast(this);
    const QColor tertiary = HubColor::Notch::textTertiary(contrast);
    const PrompterPlayer::Phase phase = m_player ? m_player->phase() : PrompterPlayer::Phase::stopped;
    setLabelColor(m_status, tertiary);
    setLabelColor(m_percent, tertiary);
    setLabelColor(m_timeLeft, tertiary);
    if (phase == PrompterPlayer::Phase::stopped || phase == PrompterPlayer::Phase::cued) {
        const std::optional<PrompterScript> shown = shownScript(m_store, m_player);
        const QString text = phase == PrompterPlayer::Phase::cued
                                 ? QCoreApplication::translate("PrompterScriptCard", "Starts when the island closes.")
                                 : (shown ? shown->wordCountText() : QString());
        m_status->setText(text);
        // An empty text hides the label as well, so the layout keeps no blank line when there is
        // no script.
        m_status->setVisible(!text.isEmpty());
        m_progress->hide();
        return;
    }
    m_status->hide();
    m_progress->show();
    // Only running and paused get this far, and a missing player counts as stopped, so m_player is
    // not null here. The code also relies on the player having a timeline in both phases. The time
    // is read once, so that the bar, the percentage and the time left describe the same moment.
    const double now = m_player->now();
    const PrompterTimeline& timeline = *m_player->timeline();
    const double progress = timeline.progress(now);
    m_bar->set(progress, phase == PrompterPlayer::Phase::paused ? HubColor::Notch::textSecondary(contrast)
                                                                : HubColor::Notch::textPrimary());
    m_percent->setText(HubDesign::percentText(progress, locale()));
    if (phase == PrompterPlayer::Phase::paused) {
        m_timeLeft->setText(QCoreApplication::translate("PrompterScriptCard", "Paused"));
    } else if (const std::optional<double> left = timeline.timeLeft(now)) {
        m_timeLeft->setText(QCoreApplication::translate("PrompterScriptCard", "%1 left").arg(minutesAndSeconds(*left)));
    } else {
        m_timeLeft->clear();
    }
}

// Called after each rebuild and each show, since the phase and the visibility decide together
// whether the refresh runs. When either rules it out, this same call drops the pending delay.
void PrompterScriptCard::scheduleRefresh()
{
    scheduleProgressRefresh(m_refresh, *this, m_player, [this] { refreshStatus(); });
}

void PrompterScriptCard::showEvent(QShowEvent* event)
{
    NotchCard::showEvent(event);
    // The texts stood still while the card was hidden, so they are brought up to date before the
    // next delay starts. Qt already reports the widget as visible at this point, which the
    // scheduling checks.
    refreshStatus();
    scheduleRefresh();
}

void PrompterScriptCard::hideEvent(QHideEvent* event)
{
    NotchCard::hideEvent(event);
    // Dropping the delay here ends the refresh at once, without one last run on a hidden card.
    m_refresh.reset();
}

void PrompterScriptCard::changeEvent(QEvent* event)
{
    NotchCard::changeEvent(event);
    // The percentage is formatted with the widget's locale, so it has to be written again when
    // that changes.
    if (event->type() == QEvent::LocaleChange)
        refreshStatus();
}

} // namespace ModulePrompter
