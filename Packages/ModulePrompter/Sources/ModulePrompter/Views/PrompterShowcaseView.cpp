/*
 * Wraps the player's paragraphs into placed lines and paints them at a moving offset, with a badge
 * and three round buttons on top. Player signals enter through playerChanged, which lays the text
 * out first, since that reports the scroll distance, and then restarts the scroll if the revision
 * moved. Three drivers turn their progress into m_offset, m_badgeOpacity and m_controlsOpacity,
 * which painting and the buttons read. The player is held weakly, so the methods that use it check
 * it first.
 */
#include <ModulePrompter/Views/PrompterShowcaseView.h>

#include <ModulePrompter/Models/PrompterScriptStore.h>
#include <ModulePrompter/Views/PrompterRoundButton.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace ModulePrompter {

namespace {

namespace HubMotion = HubDesign::HubMotion;
namespace HubSize = HubDesign::HubSize;

// Added before a paragraph other than the first; lineSpacing does the same between the wrapped
// lines of one paragraph.
constexpr double paragraphSpacing = 10;
constexpr double lineSpacing = 4;
constexpr double controlSpacing = 6;
constexpr double badgeHorizontalPadding = 10;
constexpr double badgeVerticalPadding = 4;
constexpr double badgeSymbolSize = 12;
constexpr double badgeSymbolGap = 4;
// The showcase's content area.
constexpr int contentWidth = 440;
constexpr int contentHeight = 100;

QString pausedTitle() { return QCoreApplication::translate("PrompterShowcaseView", "Paused"); }

} // namespace

PrompterShowcaseView::PrompterShowcaseView(PrompterPlayer& player, QWidget* parent)
    : QWidget(parent)
    , m_player(&player)
    , m_scrollDriver(new HubDesign::AnimationDriver(this))
    , m_badgeDriver(new HubDesign::AnimationDriver(this))
    , m_controlsDriver(new HubDesign::AnimationDriver(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_slower = new PrompterRoundButton(QStringLiteral("tortoise.fill"),
                                       QCoreApplication::translate("PrompterShowcaseView", "Slower"), this);
    m_faster = new PrompterRoundButton(QStringLiteral("hare.fill"),
                                       QCoreApplication::translate("PrompterShowcaseView", "Faster"), this);
    m_stop = new PrompterRoundButton(QStringLiteral("xmark"),
                                     QCoreApplication::translate("PrompterShowcaseView", "Stop"), this);
    // The speed is read from the store at the click, and a player that is gone makes the click do
    // nothing.
    const auto step = [this](double by) {
        if (m_player)
            m_player->setSpeed(m_player->store().speed() + by);
    };
    connect(m_slower, &QAbstractButton::clicked, this, [step] { step(-HubMotion::prompterSpeedStep); });
    connect(m_faster, &QAbstractButton::clicked, this, [step] { step(HubMotion::prompterSpeedStep); });
    connect(m_stop, &QAbstractButton::clicked, this, [this] {
        if (m_player)
            m_player->stop();
    });

    // Linear between the two ends: from 0 to 200, a progress of 0.25 puts the offset at 50.
    connect(m_scrollDriver, &HubDesign::AnimationDriver::progressed, this, [this](double progress) {
        m_offset = m_scroll.from + (m_scroll.to - m_scroll.from) * progress;
        update();
    });
    connect(m_badgeDriver, &HubDesign::AnimationDriver::progressed, this, [this](double progress) {
        m_badgeOpacity = m_badgeFrom + (m_badgeTarget - m_badgeFrom) * progress;
        update();
    });
    // updateControls calls fadeTo again on each frame, but the target is unchanged by then, so the
    // running fade is not restarted.
    connect(m_controlsDriver, &HubDesign::AnimationDriver::progressed, this, [this](double progress) {
        m_controlsOpacity = m_controlsFrom + (m_controlsTarget - m_controlsFrom) * progress;
        updateControls();
    });

    connect(&player, &PrompterPlayer::changed, this, &PrompterShowcaseView::playerChanged);
    // A new text size needs a new layout, while a new speed may only enable or disable a button;
    // the layout check returns early in that case.
    connect(&player.store(), &PrompterScriptStore::changed, this, [this] {
        relayoutIfNeeded();
        updateControls();
    });
    HubDesign::IslandEnvironment::follow(this, [this] { updateControls(); });

    // The size comes first because the layout wraps at width(). The two calls after it show a
    // player that is already loaded without waiting for its next signal.
    resize(contentWidth, contentHeight);
    playerChanged();
    updateControls();
}

// Defined here, where QTextLayout is a complete type; the header only declares it, and the
// unique_ptrs in m_layouts need it to delete.
PrompterShowcaseView::~PrompterShowcaseView() = default;

QSize PrompterShowcaseView::sizeHint() const { return {contentWidth, contentHeight}; }

// The fade as a share of the height, capped at one half so the top and bottom stops cannot cross.
// A fade of 20 would give 0.2 at height 100, and 0.5 instead of 0.67 at height 30.
double PrompterShowcaseView::fadeStop(double height)
{
    // Keeps a height of zero out of the division.
    if (height <= 1)
        return 0.5;
    return std::min(0.5, HubSize::prompterFade / height);
}

void PrompterShowcaseView::playerChanged()
{
    if (!m_player)
        return;
    // Laid out before the revision is read, because a new layout calls back into the player with
    // its distance.
    relayoutIfNeeded();
    // Changes that keep the revision leave the running scroll alone. m_revision starts at -1, so
    // it can differ on the first call.
    if (m_player->revision() != m_revision) {
        m_revision = m_player->revision();
        startScroll();
    }
    const bool paused = m_player->phase() == PrompterPlayer::Phase::paused;
    if (paused != m_isDimmed) {
        m_isDimmed = paused;
        update();
    }
    fadeTo(m_badgeDriver, m_badgeFrom, m_badgeTarget, m_badgeOpacity, paused ? 1 : 0);
    updateControls();
}

// Width, font and paragraphs together are the key of the current layout; when none of them
// differs, the call costs a comparison and the player hears nothing.
void PrompterShowcaseView::relayoutIfNeeded()
{
    if (!m_player)
        return;
    const QFont wantedFont = ModulePrompter::font(m_player->store().textSize());
    const int wantedWidth = width();
    if (wantedWidth == m_laidOutWidth && wantedFont == m_laidOutFont && m_player->paragraphs() == m_laidOutParagraphs)
        return;
    // The key is stored before layoutChanged is called at the end, so a change signal sent back
    // from there finds the layout current and does not start another one.
    m_laidOutWidth = wantedWidth;
    m_laidOutFont = wantedFont;
    m_laidOutParagraphs = m_player->paragraphs();
    ++m_layoutCount;

    m_layouts.clear();
    m_lines.clear();
    QTextOption option(Qt::AlignHCenter);
    // A word wider than the view is broken inside instead of running past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double y = 0;
    for (const QString& paragraph : m_laidOutParagraphs) {
        if (!m_layouts.empty())
            y += paragraphSpacing;
        auto layout = std::make_unique<QTextLayout>(paragraph, wantedFont);
        layout->setTextOption(option);
        // Keeps the shaped text after endLayout, so drawing a frame need not shape it again.
        layout->setCacheEnabled(true);
        layout->beginLayout();
        bool first = true;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            // Setting the width is what fits text into the line, so it must precede reading the
            // height. It is at least 1 even when the widget has no width.
            line.setLineWidth(std::max(1, wantedWidth));
            if (!first)
                y += lineSpacing;
            first = false;
            line.setPosition(QPointF(0, y));
            m_lines.push_back({static_cast<int>(m_layouts.size()), line.lineNumber(), y, y + line.height()});
            y += line.height();
        }
        layout->endLayout();
        m_layouts.push_back(std::move(layout));
    }
    // The bottom of the last line, without spacing after it, or 0 when there are no paragraphs.
    m_textHeight = y;
    {
        // One line measured from the font alone, wide enough not to wrap. The distance reported
        // below is the text height less this: 74 high with lines of 20 gives 54, which brings the
        // last line to where the first one began.
        QTextLayout probe(QStringLiteral("Ag"), wantedFont);
        probe.beginLayout();
        QTextLine line = probe.createLine();
        line.setLineWidth(1e6);
        probe.endLayout();
        m_lineHeight = line.height();
    }
    update();
    // Both heights must be known before the player hears of a distance.
    if (m_textHeight > 0 && m_lineHeight > 0)
        m_player->layoutChanged(std::max(0.0, m_textHeight - m_lineHeight));
}

// Takes over the player's current scroll and jumps to its start, where the text stays during a
// delay. A duration of 0 starts no animation and leaves the text there.
void PrompterShowcaseView::startScroll()
{
    m_scroll = m_player ? m_player->scroll() : PrompterPlayer::Scroll{};
    m_offset = m_scroll.from;
    // The progress handler reads the new m_scroll from here on, so the earlier run must end even
    // when no new one follows.
    m_scrollDriver->stop();
    if (m_scroll.duration > 0)
        m_scrollDriver->play(HubMotion::prompterScroll(m_scroll.duration, m_scroll.delay));
    update();
}

// Starts from the value on screen, so a fade reversed halfway does not jump: hiding at 0.4 runs
// from 0.4 to 0. The references are the members the driver's handler interpolates between.
void PrompterShowcaseView::fadeTo(HubDesign::AnimationDriver* driver, double& from, double& target, double current,
                                  double wanted)
{
    // Compared with the target and not the current value, so repeated calls during a fade are
    // ignored.
    if (wanted == target)
        return;
    from = current;
    target = wanted;
    driver->play(HubMotion::resolved(HubMotion::control, HubDesign::IslandEnvironment::reducesMotion(this)));
}

void PrompterShowcaseView::updateControls()
{
    // The buttons need both the pointer and a timeline; without a loaded script, hovering shows
    // nothing.
    const bool wanted = m_isHovering && m_player && m_player->timeline().has_value();
    fadeTo(m_controlsDriver, m_controlsFrom, m_controlsTarget, m_controlsOpacity, wanted ? 1 : 0);
    const double speed = m_player ? m_player->store().speed() : HubMotion::prompterDefaultSpeed;
    m_slower->setEnabled(speed > HubMotion::prompterSpeedRange.lowerBound);
    m_faster->setEnabled(speed < HubMotion::prompterSpeedRange.upperBound);
    const bool contrast = HubDesign::IslandEnvironment::increasesContrast(this);
    for (PrompterRoundButton* button : {m_slower, m_faster, m_stop}) {
        button->setOpacity(m_controlsOpacity);
        button->setIncreasedContrast(contrast);
        // Hidden at zero opacity, so invisible buttons take no clicks. They appear with the first
        // frame above zero, when the driver's handler calls this again.
        button->setVisible(m_controlsOpacity > 0);
    }
}

// Works from the right edge inwards: with buttons 24 wide in a width of 440, stop lands at 416,
// faster at 386 and slower at 356.
void PrompterShowcaseView::placeControls()
{
    double x = width();
    const double y = height() - m_stop->height();
    for (PrompterRoundButton* button : {m_stop, m_faster, m_slower}) {
        x -= button->width();
        button->move(static_cast<int>(x), static_cast<int>(y));
        x -= controlSpacing;
    }
}

void PrompterShowcaseView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControls();
    relayoutIfNeeded();
}

void PrompterShowcaseView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_isHovering = true;
    updateControls();
}

void PrompterShowcaseView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_isHovering = false;
    updateControls();
}

void PrompterShowcaseView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintText(painter);
    if (m_badgeOpacity > 0)
        paintBadge(painter);
}

void PrompterShowcaseView::paintText(QPainter& painter)
{
    const qreal ratio = devicePixelRatioF();
    // The layer is sized in device pixels and given the ratio below, so drawing on it still uses
    // the widget's own coordinates.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (pixels.isEmpty())
        return;
    // The fade masks the text only, so it is drawn on a layer of its own first.
    if (m_layer.size() != pixels) {
        m_layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_layer.setDevicePixelRatio(ratio);
    }
    // The layer is reused between frames and would otherwise still hold the last one.
    m_layer.fill(Qt::transparent);
    {
        // This painter lives in its own block so that it has finished before the layer is drawn to
        // the widget.
        QPainter layer(&m_layer);
        layer.setRenderHint(QPainter::TextAntialiasing);
        const bool contrast = HubDesign::IslandEnvironment::increasesContrast(this);
        layer.setPen(m_isDimmed ? HubDesign::HubColor::Notch::textSecondary(contrast)
                                : HubDesign::HubColor::Notch::textPrimary());
        // At offset 0 the first line starts just below the top fade. With a fade of 20, an offset
        // of 100 and a height of 100, the shift is -80 and the lines between 80 and 180 are drawn.
        const double shift = HubSize::prompterFade - m_offset;
        const double visibleTop = -shift;
        const double visibleBottom = height() - shift;
        // The binary search relies on m_lines being in order from top to bottom.
        auto first = std::lower_bound(m_lines.begin(), m_lines.end(), visibleTop,
                                      [](const PlacedLine& line, double top) { return line.bottom < top; });
        for (auto it = first; it != m_lines.end() && it->top <= visibleBottom; ++it)
            m_layouts[it->layout]->lineAt(it->line).draw(&layer, QPointF(0, shift));

        const double stop = fadeStop(height());
        QLinearGradient mask(0, 0, 0, height());
        mask.setColorAt(0, Qt::transparent);
        mask.setColorAt(stop, Qt::black);
        mask.setColorAt(1 - stop, Qt::black);
        mask.setColorAt(1, Qt::transparent);
        // Multiplies what is already drawn by the mask's alpha, so black keeps the text's own
        // colour and transparent removes it.
        layer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        layer.fillRect(QRectF(0, 0, width(), height()), mask);
    }
    painter.drawImage(QPointF(0, 0), m_layer);
}

void PrompterShowcaseView::paintBadge(QPainter& painter)
{
    const QFont badgeFont = HubDesign::HubFont::tab();
    const QFontMetricsF metrics(badgeFont);
    const QString title = pausedTitle();
    // Symbol, gap and title: a title 50 wide needs 66, and the badge is 86 with its padding.
    const double contentWidthNeeded = badgeSymbolSize + badgeSymbolGap + metrics.horizontalAdvance(title);
    const double badgeHeight = std::max(metrics.height(), badgeSymbolSize) + 2 * badgeVerticalPadding;
    const double badgeWidth = contentWidthNeeded + 2 * badgeHorizontalPadding;
    const QRectF badge((width() - badgeWidth) / 2, height() - badgeHeight, badgeWidth, badgeHeight);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_badgeOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(HubDesign::HubColor::Notch::surfaceElevated());
    // A radius of half the height makes the ends round.
    painter.drawRoundedRect(badge, badgeHeight / 2, badgeHeight / 2);
    const QColor white = HubDesign::HubColor::Notch::textPrimary();
    const QRectF symbol(badge.left() + badgeHorizontalPadding, badge.center().y() - badgeSymbolSize / 2,
                        badgeSymbolSize, badgeSymbolSize);
    HubDesign::SystemSymbol::paint(painter, symbol, u"pause.fill", badgeSymbolSize, white);
    painter.setFont(badgeFont);
    painter.setPen(white);
    // The extra point of width leaves room for rounding, so the last letter is not cut.
    painter.drawText(
        QRectF(symbol.right() + badgeSymbolGap, badge.top(), metrics.horizontalAdvance(title) + 1, badge.height()),
        Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.restore();
}

} // namespace ModulePrompter
