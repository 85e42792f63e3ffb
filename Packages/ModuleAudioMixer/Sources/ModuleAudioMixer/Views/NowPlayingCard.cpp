/*
 * Shows the playing track with its cover, buttons and moving progress line, and builds the row
 * that offers to connect a player. A new track, an access change and an environment change all
 * pass through apply(), which refreshes the children and then calls redrawProgress() and arm().
 * redrawProgress() writes m_fraction, which the bar reads by reference when it paints. arm() keeps
 * one scheduled task that redraws and arms itself again until the track pauses or the card leaves
 * the screen. Button clicks go to the center as commands.
 */
#include <ModuleAudioMixer/Views/NowPlayingCard.h>

#include <ModuleAudioMixer/NowPlaying/NowPlayingCenter.h>
#include <ModuleAudioMixer/Views/MixerSymbol.h>
#include <ModuleAudioMixer/Views/NowPlayingArtwork.h>

#include <HubCore/Platform/DesktopEntries.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/NotchCard.h>
#include <HubDesign/Components/NotchRow.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubRadius.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <NotchKit/Views/ViewTransition.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ModuleAudioMixer {

namespace {

// In seconds. The times are shown in whole seconds, so a shorter step would mostly set the same
// text again.
constexpr double progressInterval = 1;

int points(double value) { return static_cast<int>(std::lround(value)); }
// A font sized in pixels reports a point size of -1, so the pixel size is used then.
double pixels(const QFont& font) { return font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize(); }

// One line of outside text: line breaks and bidi controls would let it break out of its box.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Format characters such as bidi overrides are dropped, not replaced by a space, since they
    // have no visible form of their own. Line breaks did separate words, so "a\nb" becomes "a b".
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    return text;
}

// A round button that paints its symbol, over a filled disc for the main one. Setting the public
// color does not repaint by itself, so the caller must follow it with update(), as apply() does.
class SymbolButton final : public QAbstractButton {
public:
    SymbolButton(QString symbol, double pixelSize, double box, bool filled, QWidget* parent = nullptr)
        : QAbstractButton(parent)
        , m_symbol(std::move(symbol))
        , m_pixelSize(pixelSize)
        , m_filled(filled)
    {
        setFixedSize(points(box), points(box));
        setCursor(Qt::PointingHandCursor);
    }
    void setSymbol(const QString& symbol)
    {
        m_symbol = symbol;
        update();
    }
    QString symbol() const { return m_symbol; }
    QColor color;

protected:
    bool hitButton(const QPoint& pos) const override
    {
        // Only the circle inside the square takes clicks. In a 30 pixel box, a press at (2, 2)
        // lies about 18.4 from the centre, beyond the radius of 15, and is ignored.
        const QPointF d = QPointF(pos) - QRectF(rect()).center();
        return std::hypot(d.x(), d.y()) <= width() / 2.0;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_filled) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(HubDesign::HubColor::Notch::surfaceElevated());
            painter.drawEllipse(QRectF(rect()));
        }
        HubDesign::SystemSymbol::paint(painter, QRectF(rect()), m_symbol, m_pixelSize, color);
    }

private:
    QString m_symbol;
    double m_pixelSize;
    bool m_filled;
};

// The progress bar: a full-width groove with the played part over it. It keeps a reference to the
// owner's fraction rather than a copy, so it needs no setter, but the number must live as long as
// the bar paints and the owner must call update() after changing it.
class Capsule final : public QWidget {
public:
    explicit Capsule(const double& value, QWidget* parent = nullptr) : QWidget(parent), m_value(value)
    {
        setFixedHeight(points(HubDesign::HubSize::playbackProgressHeight));
        setMinimumWidth(points(HubDesign::HubSpacing::s24));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const double r = height() / 2.0;
        painter.setBrush(HubDesign::HubColor::Notch::separator());
        painter.drawRoundedRect(QRectF(rect()), r, r);
        // std::clamp lets NaN through, so the value is tested for being finite first. NaN and
        // infinity both paint an empty bar.
        const double fraction = std::isfinite(m_value) ? std::clamp(m_value, 0.0, 1.0) : 0.0;
        if (fraction <= 0)
            return;
        painter.setBrush(HubDesign::HubColor::Notch::textPrimary());
        painter.drawRoundedRect(QRectF(0, 0, width() * fraction, height()), r, r);
    }

private:
    const double& m_value;
};

HubDesign::OneLineText* text(const QFont& font)
{
    auto* label = new HubDesign::OneLineText;
    label->setFont(font);
    return label;
}

void openAutomationSettings()
{
    // MPRIS players need no permission: there is no settings page to open.
}

} // namespace

QString musicPlayerDisplayName(const NowPlayingCenter& center, MusicPlayer player)
{
    // The environment's bundleID function may be unset, so it is tested before the call. A missing
    // id, a missing entry or an entry without a name each lead to the built-in name below.
    if (center.environment().bundleID) {
        if (const auto id = center.environment().bundleID(player); id && !id->isEmpty()) {
            if (const auto entry = HubCore::DesktopEntries().entry(*id); entry && !entry->name.isEmpty())
                return entry->name;
        }
    }
    return player == MusicPlayer::spotify ? QStringLiteral("Spotify") : QStringLiteral("Music");
}

// Creates every child once, without track data. The apply() at the end fills them in, so it must
// stay after the last child is made; later updates change these same widgets and never rebuild
// them.
NowPlayingCard::NowPlayingCard(NowPlayingCenter& center, NowPlaying track, HubCore::Scheduler& scheduler,
                               QWidget* parent)
    : QWidget(parent)
    , m_center(center)
    , m_track(std::move(track))
    , m_scheduler(scheduler)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new HubDesign::NotchCard;
    outer->addWidget(card);

    auto* top = new QHBoxLayout;
    top->setSpacing(points(HubDesign::HubSpacing::s12));
    QIcon icon;
    if (m_center.environment().bundleID)
        icon = musicPlayerIcon(m_center.environment().bundleID(m_track.player), HubCore::DesktopEntries());
    m_artwork = new NowPlayingArtwork(std::nullopt, icon, HubDesign::HubSize::nowPlayingArtwork,
                                      HubDesign::HubRadius::artwork);
    top->addWidget(m_artwork);
    m_heading = new QWidget;
    auto* column = new QVBoxLayout(m_heading);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(points(HubDesign::HubSpacing::s2));
    m_title = text(HubDesign::HubFont::cardTitle());
    m_subtitle = text(HubDesign::HubFont::cardBody());
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    top->addWidget(m_heading, 1);
    top->addSpacing(points(HubDesign::HubSpacing::s8));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(points(HubDesign::HubSpacing::s4));
    // The order is relied on elsewhere: apply() takes m_buttons[1] to be the play button.
    const struct {
        const char* symbol;
        const char* label;
        PlaybackCommand command;
        bool main;
    } specs[] = {
        {"backward.fill", QT_TRANSLATE_NOOP("NowPlayingCard", "Previous Track"), PlaybackCommand::previous, false},
        {"play.fill", QT_TRANSLATE_NOOP("NowPlayingCard", "Play"), PlaybackCommand::playPause, true},
        {"forward.fill", QT_TRANSLATE_NOOP("NowPlayingCard", "Next Track"), PlaybackCommand::next, false}};
    // QT_TRANSLATE_NOOP only marks the labels for the translation tools; the translated text is
    // looked up in this loop.
    for (const auto& spec : specs) {
        auto* button = new SymbolButton(
            QString::fromLatin1(spec.symbol),
            pixels(spec.main ? HubDesign::HubFont::cardTitle() : HubDesign::HubFont::cardBody()),
            spec.main ? HubDesign::HubSize::playbackMainButton : HubDesign::HubSize::playbackButton, spec.main);
        button->setAccessibleName(QCoreApplication::translate("NowPlayingCard", spec.label));
        // Copied so that the click handler holds the value itself and not a reference into specs,
        // which is gone once the constructor returns.
        const PlaybackCommand command = spec.command;
        connect(button, &QAbstractButton::clicked, this, [this, command] { m_center.perform(command); });
        buttons->addWidget(button);
        m_buttons.push_back(button);
    }
    top->addLayout(buttons);
    card->addLayout(top);

    m_progress = new QWidget;
    auto* progress = new QHBoxLayout(m_progress);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(points(HubDesign::HubSpacing::s8));
    const QFont caption = HubDesign::HubFont::metricLabel();
    m_elapsed = text(caption);
    // Fixed widths for both times keep the bar between them from changing length as the digits
    // change.
    m_elapsed->setFixedWidth(points(HubDesign::HubSize::playbackTimeWidth));
    m_remaining = text(caption);
    m_remaining->setFixedWidth(points(HubDesign::HubSize::playbackTimeWidth));
    m_remaining->setAlignment(Qt::AlignTrailing);
    m_capsule = new Capsule(m_fraction);
    progress->addWidget(m_elapsed);
    progress->addWidget(m_capsule, 1);
    progress->addWidget(m_remaining);
    m_progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card->addWidget(m_progress);

    m_deniedLine = new QWidget;
    auto* denied = new QHBoxLayout(m_deniedLine);
    denied->setContentsMargins(0, 0, 0, 0);
    denied->setSpacing(points(HubDesign::HubSpacing::s8));
    m_deniedText = text(HubDesign::HubFont::caption());
    denied->addWidget(m_deniedText, 1);
    denied->addWidget(new HubDesign::PillButton(HubDesign::PillButton::Kind::accent,
                                                QCoreApplication::translate("NowPlayingCard", "Open Settings"),
                                                std::nullopt, [] { openAutomationSettings(); }));
    m_deniedLine->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card->addWidget(m_deniedLine);

    // Access decides the button state and the denied line, so it needs a full apply(). New artwork
    // touches nothing but the cover.
    connect(&m_center, &NowPlayingCenter::accessChanged, this, [this] { apply(); });
    connect(&m_center, &NowPlayingCenter::artworksChanged, this,
            [this] { m_artwork->setImage(m_center.artwork(m_track)); });
    HubDesign::IslandEnvironment::follow(this, [this] { apply(); });
    apply();
}

void NowPlayingCard::setTrack(NowPlaying track)
{
    // Must be compared before m_track is overwritten. A pause or a new position of the same track
    // then refreshes the card without the fade.
    const bool newTrack = track.trackID != m_track.trackID;
    m_track = std::move(track);
    apply();
    // Another track's title and artist fade in rather than change in place; the short ease is
    // the same with reduced motion.
    if (newTrack && isVisible())
        NotchKit::ViewTransition::fade(
            m_heading, NotchKit::ViewTransition::Direction::insertion,
            HubDesign::HubMotion::resolved(HubDesign::HubMotion::control,
                                           HubDesign::IslandEnvironment::reducesMotion(this)));
}

bool NowPlayingCard::isDenied() const
{
    // A player with no entry in the map has unknown access, which does not count as denied, so its
    // buttons stay enabled.
    const auto found = m_center.access().find(m_track.player);
    return found != m_center.access().end() && found->second == AutomationAccess::denied;
}

// isHidden() reads the row's own flag, so the answer holds even while the whole card is off
// screen, when isVisible() would be false.
bool NowPlayingCard::showsProgress() const { return !m_progress->isHidden(); }
bool NowPlayingCard::showsDeniedLine() const { return !m_deniedLine->isHidden(); }

// Sets everything from the track, the access and the environment, so it can be run again after a
// change to any of them. The progress row must be shown or hidden before redrawProgress() and
// arm() run, because both check it.
void NowPlayingCard::apply()
{
    const bool contrast = HubDesign::IslandEnvironment::increasesContrast(this);
    m_artwork->setImage(m_center.artwork(m_track));
    m_title->setText(oneLine(m_track.title));
    m_title->setColor(HubDesign::HubColor::Notch::textPrimary());
    // Only an absent artist is replaced by the player's name; an empty one is kept as it is.
    m_subtitle->setText(oneLine(m_track.artist.value_or(musicPlayerDisplayName(m_center, m_track.player))));
    m_subtitle->setColor(HubDesign::HubColor::Notch::textSecondary(contrast));

    const bool enabled = !isDenied();
    const QColor color = enabled ? HubDesign::HubColor::Notch::textPrimary()
                                 : HubDesign::HubColor::Notch::textTertiary(contrast);
    for (QAbstractButton* button : m_buttons) {
        button->setEnabled(enabled);
        // The cast holds because the constructor puts nothing but SymbolButton objects in
        // m_buttons.
        static_cast<SymbolButton*>(button)->color = color;
        button->update();
    }
    auto* main = static_cast<SymbolButton*>(m_buttons[1]);
    main->setSymbol(m_track.isPlaying ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    main->setAccessibleName(m_track.isPlaying ? QCoreApplication::translate("NowPlayingCard", "Pause")
                                              : QCoreApplication::translate("NowPlayingCard", "Play"));

    // The row needs both values: a track with a position but no duration has no end to measure
    // against.
    m_progress->setHidden(!(m_track.duration && m_track.position));
    m_elapsed->setColor(HubDesign::HubColor::Notch::textTertiary(contrast));
    m_remaining->setColor(HubDesign::HubColor::Notch::textTertiary(contrast));
    m_deniedLine->setHidden(enabled);
    m_deniedText->setColor(HubDesign::HubColor::Notch::textSecondary(contrast));
    m_deniedText->setText(
        QCoreApplication::translate("NowPlayingCard",
                                    "To use the buttons, allow Brimvale to control %1 in your desktop's settings.")
            .arg(musicPlayerDisplayName(m_center, m_track.player)));
    redrawProgress();
    arm();
}

// The position is a reading taken at positionDate, so the time since then is added while the track
// plays. A reading of 30 taken 5 seconds ago gives 35, or 33 if the track lasts only 33; when
// paused it stays 30.
double NowPlayingCard::elapsedSeconds(const NowPlaying& track, const QDateTime& now)
{
    if (!track.position || !std::isfinite(*track.position))
        return 0;
    double elapsed = *track.position;
    // A reading dated later than now, as after a clock change, adds nothing instead of turning the
    // time back.
    if (track.isPlaying && track.positionDate.isValid())
        elapsed += std::max(0.0, static_cast<double>(track.positionDate.msecsTo(now)) / 1000.0);
    if (track.duration && std::isfinite(*track.duration))
        elapsed = std::min(elapsed, std::max(0.0, *track.duration));
    return std::max(0.0, elapsed);
}

// Fractions are cut off, so 59.9 shows as 0:59. For 7384 the parts are s = 4, m = 3 and h = 2,
// giving 2:03:04; minutes get a leading zero only when hours stand before them.
QString NowPlayingCard::timeText(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return QStringLiteral("0:00");
    // Years fit: a 64-bit count of seconds.
    const auto whole = static_cast<long long>(std::floor(std::min(seconds, 1e15)));
    const long long s = whole % 60;
    const long long m = (whole / 60) % 60;
    const long long h = whole / 3600;
    if (h == 0)
        return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

void NowPlayingCard::redrawProgress()
{
    if (m_progress->isHidden())
        return;
    // The environment can supply its own clock. The times and the fraction all use this one
    // reading, so text and bar describe the same moment.
    const QDateTime now = m_center.environment().now ? m_center.environment().now() : QDateTime::currentDateTime();
    const double elapsed = elapsedSeconds(m_track, now);
    // A missing or non-finite duration counts as 0, which leaves no time remaining.
    const double duration = m_track.duration && std::isfinite(*m_track.duration) ? std::max(0.0, *m_track.duration) : 0;
    const double remaining = std::max(0.0, duration - elapsed);
    const auto fraction = m_track.progress(now);
    m_fraction = fraction && std::isfinite(*fraction) ? std::clamp(*fraction, 0.0, 1.0) : 0.0;
    // Each time is cut to whole seconds separately, so the two need not add up to the duration:
    // 10.5 of 60 shows 0:10 and -0:49.
    m_elapsed->setText(timeText(elapsed));
    m_remaining->setText(QStringLiteral("-") + timeText(remaining));
    m_capsule->update();
}

// One pending redraw at most, and only while it would show something moving.
void NowPlayingCard::arm()
{
    // When one of these conditions fails the redraws stop, and nothing here watches for it to hold
    // again. Whatever restores it must lead to a call of arm(), as apply() and showEvent() do.
    const bool wanted = m_track.isPlaying && showsProgress() && isVisible()
                        && HubDesign::IslandEnvironment::isShowing(this);
    if (!wanted) {
        m_tick.reset();
        return;
    }
    // Keeps the waiting task instead of replacing it; otherwise frequent apply() calls would push
    // the next redraw back each time.
    if (m_tick.isPending())
        return;
    // The chain goes on only if m_tick no longer counts as pending while its callback runs, since
    // arm() would otherwise return early.
    m_tick = m_scheduler.after(progressInterval, [this] {
        redrawProgress();
        arm();
    });
}

void NowPlayingCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Access may have changed while the card was hidden, so it is asked for again. The progress is
    // stale too and is redrawn now, not one interval later.
    m_center.refreshAccess();
    redrawProgress();
    arm();
}

void NowPlayingCard::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Ends the redraws at once; showEvent() starts them again.
    m_tick.reset();
}

// Fixes all content here and keeps no link to the center, so a change of access or player calls
// for a new offer.
NowPlayingOffer::NowPlayingOffer(NowPlayingCenter& center, MusicPlayer player, std::optional<AutomationAccess> access,
                                 std::function<void()> show, QWidget* parent)
    : QWidget(parent)
    , m_player(player)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* row = new HubDesign::NotchRow;
    outer->addWidget(row);
    QIcon icon;
    if (center.environment().bundleID)
        icon = musicPlayerIcon(center.environment().bundleID(player), HubCore::DesktopEntries());
    // There is no track yet and so no cover: the player's icon is shown, or the note symbol if
    // that icon is null.
    row->addWidget(
        new NowPlayingArtwork(std::nullopt, icon, HubDesign::HubSize::appIcon, HubDesign::HubRadius::appIcon));
    const QString name = musicPlayerDisplayName(center, player);
    auto* column = new QVBoxLayout;
    column->setSpacing(points(HubDesign::HubSpacing::s2));
    m_title = text(HubDesign::HubFont::cardBody());
    m_title->setText(QCoreApplication::translate("NowPlayingCard", "%1 is playing").arg(oneLine(name)));
    m_title->setColor(HubDesign::HubColor::Notch::textPrimary());
    // An access not known yet compares unequal to denied, so it gets the wording about being asked
    // and the Show button.
    const bool denied = access == AutomationAccess::denied;
    m_message = denied ? QCoreApplication::translate("NowPlayingCard",
                                                     "Allow Brimvale to control %1 in your desktop's settings.")
                             .arg(oneLine(name))
                       : QCoreApplication::translate(
                             "NowPlayingCard", "Your desktop asks once to let Brimvale show the track and control %1.")
                             .arg(oneLine(name));
    auto* message = new QLabel(m_message);
    // The name comes from a desktop entry; plain text keeps any markup in it from being
    // interpreted.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setFont(HubDesign::HubFont::caption());
    QPalette palette = message->palette();
    palette.setColor(QPalette::WindowText, HubDesign::HubColor::Notch::textSecondary(false));
    message->setPalette(palette);
    // Limits the message to two lines of its font, however long the name is.
    message->setMaximumHeight(QFontMetrics(message->font()).lineSpacing() * 2);
    column->addWidget(m_title);
    column->addWidget(message);
    row->addLayout(column);
    row->addStretch();
    // The show callback is handed over only in the second case. When access is denied it is
    // dropped and never called.
    m_button = denied ? new HubDesign::PillButton(HubDesign::PillButton::Kind::accent,
                                                  QCoreApplication::translate("NowPlayingCard", "Open Settings"),
                                                  std::nullopt, [] { openAutomationSettings(); })
                      : new HubDesign::PillButton(HubDesign::PillButton::Kind::accent,
                                                  QCoreApplication::translate("NowPlayingCard", "Show"), std::nullopt,
                                                  std::move(show));
    row->addWidget(m_button);
}

} // namespace ModuleAudioMixer
