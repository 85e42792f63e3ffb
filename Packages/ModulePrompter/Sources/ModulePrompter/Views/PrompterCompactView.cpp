/*
 * Shows a script's progress as a percentage beside a symbol for the player's phase. The text
 * widget keeps the string it last worked out and renews it on the player's change signal, on a
 * scheduled task and when it is shown. The outer view paints the symbol itself, in a margin its
 * layout leaves free, and passes the phase's colour on to the text. Both hold the player weakly
 * and cope with its being gone.
 */
#include <ModulePrompter/Views/PrompterCompactView.h>

#include <ModulePrompter/Playback/PrompterPlayer.h>
#include <ModulePrompter/Views/PrompterRefresh.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/PercentText.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubTiming.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace ModulePrompter {

namespace {

constexpr double symbolSize = 12;
constexpr int partSpacing = 4;

// Only a paused player gives the secondary colour; other phases, and a player that is gone, give
// the primary one.
QColor phaseColor(const PrompterPlayer* player, bool increasedContrast)
{
    if (player && player->phase() == PrompterPlayer::Phase::paused)
        return HubDesign::HubColor::Notch::textSecondary(increasedContrast);
    return HubDesign::HubColor::Notch::textPrimary();
}

QString figure(const PrompterPlayer* player, const QLocale& locale)
{
    // Without a player or a timeline the figure is that of 0 progress.
    const double progress = player && player->timeline() ? player->timeline()->progress(player->now()) : 0;
    return HubDesign::percentText(progress, locale);
}

} // namespace

PrompterProgressText::PrompterProgressText(PrompterPlayer& player, QWidget* parent)
    : QWidget(parent)
    , m_player(&player)
    , m_color(HubDesign::HubColor::Notch::textPrimary())
{
    setFont(HubDesign::HubFont::compactIndicator());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A change can alter both the figure and the need for further refreshes, so the schedule is
    // renewed along with the text.
    connect(&player, &PrompterPlayer::changed, this, [this] {
        refresh();
        scheduleRefresh();
    });
    // This only fills in the first text, so that sizeHint() has something to measure; showEvent()
    // sees to the schedule.
    refresh();
}

void PrompterProgressText::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize PrompterProgressText::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text))),
                 static_cast<int>(std::ceil(metrics.height())));
}

void PrompterProgressText::refresh()
{
    const QString next = figure(m_player, locale());
    // An unchanged figure costs neither a new layout nor a repaint. A changed one needs both, as
    // the width follows the text: going from 9 to 10 percent adds a digit.
    if (next == m_text)
        return;
    m_text = next;
    updateGeometry();
    update();
}

void PrompterProgressText::scheduleRefresh()
{
    scheduleProgressRefresh(m_refresh, *this, m_player, [this] { refresh(); });
}

void PrompterProgressText::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The text may have gone stale while hidden, since hideEvent() drops the task; it is brought
    // up to date before the next refresh is scheduled.
    refresh();
    scheduleRefresh();
}

void PrompterProgressText::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_refresh.reset();
}

void PrompterProgressText::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The percentage is formatted for the widget's locale, so a new locale can change the text
    // without any progress.
    if (event->type() == QEvent::LocaleChange)
        refresh();
}

void PrompterProgressText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

PrompterCompactView::PrompterCompactView(PrompterPlayer& player, QWidget* parent) : QWidget(parent), m_player(&player)
{
    // The second callback reads the text each time it is called, so it gives the percentage shown
    // at that moment.
    HubDesign::presentAsOneElement(this, QAccessible::StaticText,
                                   {[] { return QCoreApplication::translate("PrompterCompactView", "Prompter"); },
                                    [this] { return m_progress->text(); }});
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    // The left margin of 12 + 4 = 16 is the symbol's place: paintEvent() draws there, and no child
    // widget fills it.
    row->setContentsMargins(static_cast<int>(symbolSize) + partSpacing, 0, 0, 0);
    row->setSpacing(0);
    // Keeps this widget at its layout's size hint, so it grows and shrinks with the percentage.
    row->setSizeConstraint(QLayout::SetFixedSize);
    m_progress = new PrompterProgressText(player, this);
    row->addWidget(m_progress, 0, Qt::AlignVCenter);
    connect(&player, &PrompterPlayer::changed, this, &PrompterCompactView::followPlayer);
    // The paused colour depends on the contrast setting, so a change of environment has to
    // recolour the text as well.
    HubDesign::IslandEnvironment::follow(this, [this] { followPlayer(); });
    followPlayer();
}

QString PrompterCompactView::symbolName() const
{
    return m_player && m_player->phase() == PrompterPlayer::Phase::paused ? QStringLiteral("pause.fill")
                                                                          : QStringLiteral("text.justify.leading");
}

QColor PrompterCompactView::color() const
{
    return phaseColor(m_player, HubDesign::IslandEnvironment::increasesContrast(this));
}

QSize PrompterCompactView::sizeHint() const
{
    const QSize text = m_progress->sizeHint();
    // A text of 30 by 15 gives 12 + 4 + 30 = 46 by 15; the height never falls below the symbol's.
    return {static_cast<int>(symbolSize) + partSpacing + text.width(), std::max(text.height(), int(symbolSize))};
}

void PrompterCompactView::followPlayer()
{
    // The text keeps its own copy of the colour and must be handed the new one, while the symbol
    // asks for it on each paint and only needs the update.
    m_progress->setColor(color());
    update();
}

void PrompterCompactView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Centred vertically: in a height of 16 the symbol starts at 2.
    const QRectF symbol(0, (height() - symbolSize) / 2, symbolSize, symbolSize);
    HubDesign::SystemSymbol::paint(painter, symbol, symbolName(), symbolSize, color());
}

} // namespace ModulePrompter
