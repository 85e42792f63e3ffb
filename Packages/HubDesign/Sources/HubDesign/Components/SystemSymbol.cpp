/*
 * Turns symbol names into glyphs of the Material Icons font and paints them centred in a
 * rectangle. A name is looked up in a fixed table, with a question-mark glyph standing in for
 * unknown names, and the resulting one-character string only makes sense when drawn with the font
 * that font() returns. The font is located once, on first use, and that result is shared by all
 * later calls. paint() joins both halves: it measures the glyph at a fixed reference size, then
 * scales and shifts the painter to place it.
 */
#include <HubDesign/Components/SystemSymbol.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>

namespace HubDesign::SystemSymbol {

namespace {

// The family name looked for among the installed fonts, and the name font() still asks for when
// nothing could be loaded.
constexpr auto family = "Material Icons";
// Read only when the family is not already installed; if the file is absent too, fontIsLoaded()
// reports false.
constexpr auto fontFile = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
// Kept outside the table, so it is drawn for unknown names but is not listed by knownNames().
constexpr char16_t fallbackCodepoint = 0xE8FD; // help_outline

// Pairs a name with one UTF-16 unit. That is enough because the codepoints used lie in the
// private-use area below 0xFFFF; a glyph beyond it would need a surrogate pair and a wider field.
// Several names may share a codepoint, as "bolt" and "bolt.fill" do, so a glyph cannot be mapped
// back to one name.
struct Entry {
    const char16_t* name;
    char16_t codepoint;
};

// Symbol names as views use them, each with the nearest Material Icons codepoint.
constexpr std::array table{
    Entry{u"accessibility", 0xE84E},                           // accessibility
    Entry{u"airpods", 0xF003},                                 // earbuds
    Entry{u"airpodsmax", 0xF01F},                              // headphones
    Entry{u"airpodspro", 0xF003},                              // earbuds
    Entry{u"antenna.radiowaves.left.and.right.slash", 0xE0CE}, // portable_wifi_off
    Entry{u"arrow.clockwise", 0xE5D5},                         // refresh
    Entry{u"arrow.down", 0xE5DB},                              // arrow_downward
    Entry{u"arrow.down.circle.fill", 0xF181},                  // arrow_circle_down
    Entry{u"arrow.up", 0xE5D8},                                // arrow_upward
    Entry{u"arrow.up.arrow.down", 0xE8D5},                     // swap_vert
    Entry{u"backward.fill", 0xE020},                           // fast_rewind
    Entry{u"barcode", 0xF206},                                 // qr_code_scanner
    Entry{u"battery.75percent", 0xEBD4},                       // battery_5_bar
    Entry{u"bell.badge", 0xE7F7},                              // notifications_active
    Entry{u"bolt", 0xEA0B},                                    // bolt
    Entry{u"bolt.fill", 0xEA0B},                               // bolt
    Entry{u"bolt.slash.fill", 0xE3E6},                         // flash_off
    Entry{u"cable.connector.slash", 0xE4FA},                   // usb_off
    Entry{u"calendar", 0xE935},                                // calendar_today
    Entry{u"calendar.badge.exclamationmark", 0xE615},          // event_busy
    Entry{u"camera.viewfinder", 0xF056},                       // screenshot
    Entry{u"checklist", 0xE6B1},                               // checklist
    Entry{u"checkmark", 0xE5CA},                               // check
    Entry{u"checkmark.circle.fill", 0xE86C},                   // check_circle
    Entry{u"chevron.down", 0xE5CF},                            // expand_more
    Entry{u"chevron.up.chevron.down", 0xE5D7},                 // unfold_more
    Entry{u"circle", 0xE836},                                  // radio_button_unchecked
    Entry{u"circle.dashed", 0xE836},                           // radio_button_unchecked
    Entry{u"circle.dotted", 0xE836},                           // radio_button_unchecked
    Entry{u"clock", 0xE8B5},                                   // schedule
    Entry{u"computermouse", 0xE323},                           // mouse
    Entry{u"cpu", 0xE322},                                     // memory
    Entry{u"cup.and.saucer.fill", 0xE541},                     // local_cafe
    Entry{u"doc.on.doc", 0xE14D},                              // content_copy
    Entry{u"exclamationmark.triangle", 0xE002},                // warning
    Entry{u"exclamationmark.triangle.fill", 0xE002},           // warning
    Entry{u"eye.slash", 0xE8F5},                               // visibility_off
    Entry{u"folder", 0xE2C7},                                  // folder
    Entry{u"folder.badge.questionmark", 0xEB83},               // folder_off
    Entry{u"forward.fill", 0xE01F},                            // fast_forward
    Entry{u"gamecontroller", 0xE338},                          // videogame_asset
    Entry{u"gearshape", 0xE8B8},                               // settings
    Entry{u"gearshape.fill", 0xE8B8},                          // settings
    Entry{u"hand.raised", 0xE925},                             // pan_tool
    Entry{u"hand.raised.fill", 0xE925},                        // pan_tool
    Entry{u"hand.raised.slash", 0xF1B0},                       // do_not_touch
    Entry{u"hand.wave.fill", 0xE766},                          // waving_hand
    Entry{u"hare.fill", 0xE9E4},                               // speed
    Entry{u"headphones", 0xF01F},                              // headphones
    Entry{u"hifispeaker.fill", 0xE32D},                        // speaker
    Entry{u"info.circle", 0xE88F},                             // info_outline
    Entry{u"info.circle.fill", 0xE88E},                        // info
    Entry{u"internaldrive", 0xE1DB},                           // storage
    Entry{u"keyboard", 0xE312},                                // keyboard
    Entry{u"list.bullet", 0xE896},                             // list
    Entry{u"lock.fill", 0xE897},                               // lock
    Entry{u"lock.shield", 0xE9E0},                             // shield
    Entry{u"magicmouse", 0xE323},                              // mouse
    Entry{u"magnifyingglass", 0xE8B6},                         // search
    Entry{u"mappin", 0xE55F},                                  // place
    Entry{u"memorychip", 0xE30D},                              // developer_board
    Entry{u"mic.fill", 0xE029},                                // mic
    Entry{u"mic.slash.fill", 0xE02B},                          // mic_off
    Entry{u"minus.circle", 0xE15D},                            // remove_circle_outline
    Entry{u"moon.fill", 0xE51C},                               // dark_mode
    Entry{u"moon.haze.fill", 0xEA46},                          // nights_stay
    Entry{u"moon.stars", 0xEF44},                              // bedtime
    Entry{u"moon.stars.fill", 0xEF44},                         // bedtime
    Entry{u"music.note", 0xE405},                              // music_note
    Entry{u"network", 0xEB2F},                                 // lan
    Entry{u"network.slash", 0xE2C1},                           // cloud_off
    Entry{u"pause.fill", 0xE034},                              // pause
    Entry{u"personalhotspot", 0xE1E2},                         // wifi_tethering
    Entry{u"play.fill", 0xE037},                               // play_arrow
    Entry{u"plus", 0xE145},                                    // add
    Entry{u"powerplug", 0xE63C},                               // power
    Entry{u"powerplug.fill", 0xE63C},                          // power
    Entry{u"questionmark", 0xEB8B},                            // question_mark
    Entry{u"rectangle.and.hand.point.up.left", 0xE913},        // touch_app
    Entry{u"rectangle.connected.to.line.below", 0xE06C},       // call_to_action
    Entry{u"rectangle.split.2x1", 0xE8EC},                     // view_column
    Entry{u"rectangle.topthird.inset.filled", 0xE069},         // web_asset
    Entry{u"safari", 0xE87A},                                  // explore
    Entry{u"server.rack", 0xE875},                             // dns
    Entry{u"shippingbox", 0xE1A1},                             // inventory_2
    Entry{u"slider.vertical.3", 0xE429},                       // tune
    Entry{u"speaker.slash", 0xE04F},                           // volume_off
    Entry{u"speaker.slash.fill", 0xE04F},                      // volume_off
    Entry{u"speaker.wave.1.fill", 0xE04D},                     // volume_down
    Entry{u"speaker.wave.2", 0xE04D},                          // volume_down
    Entry{u"speaker.wave.2.fill", 0xE04D},                     // volume_down
    Entry{u"speaker.wave.3.fill", 0xE050},                     // volume_up
    Entry{u"square.and.arrow.down", 0xE171},                   // save_alt
    Entry{u"square.and.arrow.up", 0xE6B8},                     // ios_share
    Entry{u"square.grid.2x2", 0xE9B0},                         // grid_view
    Entry{u"stop.fill", 0xE047},                               // stop
    Entry{u"sun.max.fill", 0xE518},                            // light_mode
    Entry{u"sun.min.fill", 0xE1AD},                            // brightness_low
    Entry{u"sunrise.fill", 0xE1C6},                            // wb_twilight
    Entry{u"sunset.fill", 0xE1C6},                             // wb_twilight
    Entry{u"tag", 0xE892},                                     // label
    Entry{u"terminal", 0xEB8E},                                // terminal
    Entry{u"text.justify.leading", 0xE236},                    // format_align_left
    Entry{u"textformat.size", 0xE245},                         // format_size
    Entry{u"timer", 0xE425},                                   // timer
    Entry{u"tortoise.fill", 0xE068},                           // slow_motion_video
    Entry{u"trash", 0xE872},                                   // delete
    Entry{u"tray.and.arrow.down", 0xE168},                     // move_to_inbox
    Entry{u"tray.full", 0xE156},                               // inbox
    Entry{u"tray.full.fill", 0xE156},                          // inbox
    Entry{u"turkishlirasign.circle", 0xEAEF},                  // currency_lira
    Entry{u"video", 0xE04B},                                   // videocam
    Entry{u"video.fill", 0xE04B},                              // videocam
    Entry{u"video.slash.fill", 0xE04C},                        // videocam_off
    Entry{u"waveform", 0xE1B8},                                // graphic_eq
    Entry{u"wifi.circle.fill", 0xE63E},                        // wifi
    Entry{u"wifi.exclamationmark", 0xF063},                    // signal_wifi_bad
    Entry{u"wifi.slash", 0xE648},                              // wifi_off
    Entry{u"xmark", 0xE5CD},                                   // close
    Entry{u"xmark.circle.fill", 0xE5C9},                       // cancel
    Entry{u"xmark.octagon.fill", 0xE99A},                      // dangerous
};

// Finds the icon font's family name, or an empty string if there is none. The static keeps the
// first outcome for the life of the process, failure included, so a font installed later is not
// noticed until a restart. The first call has to come after the application object exists, because
// QFontDatabase depends on it.
QString loadedFamily()
{
    static const QString name = [] {
        // An installed font is used as it is, which avoids registering the same file a second
        // time.
        if (QFontDatabase::families().contains(QString::fromLatin1(family)))
            return QString::fromLatin1(family);
        if (!QFile::exists(QString::fromLatin1(fontFile)))
            return QString();
        // Registers the file for this process only. A negative id means Qt could not load it, and
        // asking for the families is skipped then. The family name comes from the font itself, so
        // it need not equal the constant above.
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(fontFile));
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return name;
}

// Fonts take whole pixel sizes, so symbols are drawn at this size and scaled.
constexpr double referencePixelSize = 64;

} // namespace

// Matches the whole name, case included: "bolt.fill" gives U+EA0B, while "Bolt" gives nullopt.
// Callers that need to know whether a symbol exists use this one; the others below hide the
// difference.
std::optional<QString> glyph(QStringView name)
{
    // A linear search that stops at the first match, so if a name were entered twice the later
    // entry would have no effect. The table's order does not matter to the lookup.
    for (const Entry& entry : table) {
        if (name == QStringView(entry.name))
            return QString(QChar(entry.codepoint));
    }
    return std::nullopt;
}

// Gives a drawable string for whatever name comes in, so a misspelt name shows up as the
// question-mark glyph instead of a blank.
QString glyphOrFallback(QStringView name) { return glyph(name).value_or(fallbackGlyph()); }

QString fallbackGlyph() { return QString(QChar(fallbackCodepoint)); }

// Builds a fresh list on each call, in table order. Each entry can be passed to glyph() and is
// sure to be found.
QStringList knownNames()
{
    QStringList names;
    for (const Entry& entry : table)
        names.append(QString::fromUtf16(entry.name));
    return names;
}

// Gives the icon font at a whole pixel size. The size is rounded and kept at 1 or more, since Qt
// rejects a pixel size of zero or less: 13.5 becomes 14 and 0.3 becomes 1. paint() gets exact
// fractional sizes by scaling instead.
QFont font(double pixelSize)
{
    // With no font loaded the family is still requested by name; Qt then picks a substitute, in
    // which these private-use codepoints are unlikely to show the intended symbols. fontIsLoaded()
    // tells the two cases apart.
    QFont result(loadedFamily().isEmpty() ? QString::fromLatin1(family) : loadedFamily());
    result.setPixelSize(std::max(1, qRound(pixelSize)));
    // Ligatures and fallbacks would swap the private-use glyph for something else.
    result.setStyleStrategy(QFont::NoFontMerging);
    return result;
}

// The first call also does the loading, so asking has the same cost and the same need for an
// application object as drawing.
bool fontIsLoaded() { return !loadedFamily().isEmpty(); }

// For showing a symbol as ordinary text, in a label for one. The widget or painter has to use
// font(), as the codepoint has no agreed meaning in other fonts.
QString text(QStringView name) { return glyphOrFallback(name); }

// Only the centre of `rect` is used: the symbol is neither fitted nor clipped to it, and a larger
// `pixelSize` draws past its edges. `pixelSize` is the font size, so the visible shape may well be
// smaller than that.
void paint(QPainter& painter, const QRectF& rect, QStringView name, double pixelSize, const QColor& color)
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // sizes.
    if (!(pixelSize > 0))
        return;
    const QFont reference = font(referencePixelSize);
    const QString symbol = glyphOrFallback(name);
    // Measures the ink, not the advance box, so glyphs with uneven margins still end up visually
    // centred. The measurement is in reference units, which fits because the text is drawn after
    // the painter has been scaled.
    const QRectF bounds = QFontMetricsF(reference).tightBoundingRect(symbol);
    // A 16 pixel symbol gives 16 / 64 = 0.25, and 13.5 gives about 0.21 with no rounding of the
    // font size.
    const double scale = pixelSize / referencePixelSize;
    // Saves the caller's transform, font and pen, all changed below, until the matching restore.
    painter.save();
    // Moving comes before scaling so the centre stays in the caller's coordinates. The other way
    // round, a centre of (10, 10) at a scale of 0.25 would land on (2.5, 2.5).
    painter.translate(rect.center());
    painter.scale(scale, scale);
    painter.setFont(reference);
    painter.setPen(color);
    // Text is positioned by its baseline, so the ink's own centre is subtracted to bring it to the
    // origin. Ink from x 8 to 56 and y -60 to -12 has its centre at (32, -36); drawing at (-32,
    // 36) puts that point on the centre of `rect`.
    painter.drawText(QPointF(-bounds.center().x(), -bounds.center().y()), symbol);
    painter.restore();
}

} // namespace HubDesign::SystemSymbol
