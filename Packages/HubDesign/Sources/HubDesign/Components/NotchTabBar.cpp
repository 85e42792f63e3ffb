/*
 * Lays out a row of tab buttons and picks the roomiest form that fits the width, falling back to a
 * scrolling row. Changes of tabs, selection, size or environment lead to relayout(), which
 * computes a look per tab through rowFor(), hands it to the button and then either starts the
 * driver or applies the end state at once. One progress number drives the frames, the colours and
 * the scroll offset together. The buttons and tabs are kept in the same order and number, because
 * looks are matched to buttons by index.
 */
#include <HubDesign/Components/NotchTabBar.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace HubDesign {

namespace {

double symbolSize() { return HubFont::tab().pixelSize(); }

QPainterPath capsule(const QRectF& rect)
{
    const double radius = rect.height() / 2.0;
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

double mix(double from, double to, double progress) { return from + (to - from) * progress; }

QColor mix(const QColor& from, const QColor& to, double progress)
{
    // Colour channels must stay within 0 to 1, so progress is clamped here; the rectangle version
    // below leaves it unclamped.
    const double p = std::clamp(progress, 0.0, 1.0);
    return QColor::fromRgbF(
        static_cast<float>(mix(from.redF(), to.redF(), p)), static_cast<float>(mix(from.greenF(), to.greenF(), p)),
        static_cast<float>(mix(from.blueF(), to.blueF(), p)), static_cast<float>(mix(from.alphaF(), to.alphaF(), p)));
}

QRectF mix(const QRectF& from, const QRectF& to, double progress)
{
    return QRectF(mix(from.x(), to.x(), progress), mix(from.y(), to.y(), progress),
                  mix(from.width(), to.width(), progress), mix(from.height(), to.height(), progress));
}

// Rounds the edges rather than the size, so frames that share an edge also share it in pixels. A
// left of 10.4 and a width of 20.3 end at 30.7, which gives 10 to 31 and a width of 21.
QRect pixelRect(const QRectF& rect)
{
    const int left = static_cast<int>(std::lround(rect.left()));
    const int top = static_cast<int>(std::lround(rect.top()));
    return QRect(left, top, static_cast<int>(std::lround(rect.right())) - left,
                 static_cast<int>(std::lround(rect.bottom())) - top);
}

} // namespace

NotchTabButton::NotchTabButton(const NotchTab& tab, QWidget* parent) : QAbstractButton(parent), m_tab(tab)
{
    setFont(HubFont::tab());
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    setText(tab.title);
    setToolTip(tab.title);
    setAccessibleName(tab.title);
}

QColor NotchTabButton::foreground() const { return mix(m_from.foreground, m_to.foreground, m_progress); }
QColor NotchTabButton::background() const { return mix(m_from.background, m_to.background, m_progress); }

int NotchTabButton::widthFor(const NotchTab& tab, bool showsTitle, double padding)
{
    const double content = showsTitle ? QFontMetricsF(HubFont::tab()).horizontalAdvance(tab.title) : symbolSize();
    // Rounded up so that the text is never cut: a content of 40.3 with a padding of 10 gives 61.
    return static_cast<int>(std::ceil(content + 2 * padding));
}

void NotchTabButton::setLook(const Look& look, bool animated)
{
    if (animated) {
        // A selection change in the middle of another starts from what is drawn now.
        Look now = m_to;
        now.frame = mix(m_from.frame, m_to.frame, m_progress);
        now.foreground = foreground();
        now.background = background();
        m_from = now;
        m_to = look;
        m_progress = 0.0;
    } else {
        m_from = look;
        m_to = look;
        m_progress = 1.0;
    }
    setChecked(look.selected);
    // Applies the geometry right away: the start frame when animated, the final one otherwise.
    setProgress(m_progress);
}

void NotchTabButton::setProgress(double progress)
{
    m_progress = progress;
    setGeometry(pixelRect(mix(m_from.frame, m_to.frame, progress)));
    update();
}

void NotchTabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.fillPath(capsule(bounds), background());
    const QColor color = foreground();
    // The title or symbol switches as soon as the look is set; only the frame and colours move
    // gradually.
    if (m_to.showsTitle) {
        painter.setPen(color);
        painter.setFont(font());
        // Centred on the capsule and never elided: while the capsule grows, it clips the title.
        const double width = QFontMetricsF(font()).horizontalAdvance(m_tab.title);
        const QRectF line((bounds.width() - width) / 2.0, 0, width, bounds.height());
        painter.setClipPath(capsule(bounds));
        painter.drawText(line, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, m_tab.title);
    } else {
        SystemSymbol::paint(painter, bounds, m_tab.systemImage, symbolSize(), color);
    }
}

// Clicks in the corners outside the rounded shape do not count.
bool NotchTabButton::hitButton(const QPoint& pos) const { return capsule(QRectF(rect())).contains(QPointF(pos)); }

// The looks of one form in tab order, with frames that start at x = 0 until relayout() moves them
// into place.
struct NotchTabBar::Row {
    std::vector<NotchTabButton::Look> looks;
    int width = 0;
};

NotchTabBar::NotchTabBar(QWidget* parent) : QWidget(parent), m_driver(new AnimationDriver(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_driver, &AnimationDriver::progressed, this, &NotchTabBar::applyProgress);
    IslandEnvironment::follow(this, [this] { relayout(false, false); });
}

void NotchTabBar::setTabs(std::vector<NotchTab> tabs)
{
    // Compared before the move below empties the argument. Equality ignores titles, so a
    // translated list keeps its buttons.
    const bool sameTabs = tabs == m_tabs;
    m_tabs = std::move(tabs);
    if (sameTabs) {
        // Only titles can differ: they change the widths, not the buttons.
        for (std::size_t i = 0; i < m_buttons.size(); ++i) {
            // paintEvent() draws m_tab.title, so setting the button's text alone would leave the
            // old title on screen.
            m_buttons[i]->m_tab.title = m_tabs[i].title;
            m_buttons[i]->setText(m_tabs[i].title);
            m_buttons[i]->setToolTip(m_tabs[i].title);
            m_buttons[i]->setAccessibleName(m_tabs[i].title);
        }
        relayout(false, false);
        return;
    }
    for (NotchTabButton* button : m_buttons)
        delete button;
    m_buttons.clear();
    for (const NotchTab& tab : m_tabs) {
        auto* button = new NotchTabButton(tab, this);
        // The id is captured by value, so the handler does not depend on m_tabs, which a later
        // call replaces.
        connect(button, &QAbstractButton::clicked, this, [this, id = tab.id] { select(id); });
        button->show();
        m_buttons.push_back(button);
    }
    relayout(false, true);
    // The size hint is built from the tabs, so the parent layout has to ask for it again.
    updateGeometry();
}

void NotchTabBar::setSelection(const QString& id)
{
    if (id == m_selection)
        return;
    m_selection = id;
    // Before the first show there is nothing on screen to move from, so the selection is placed
    // without animation. Unlike select(), this emits no signal.
    relayout(m_hasBeenShown && isVisible(), true);
}

void NotchTabBar::select(const QString& id)
{
    if (id == m_selection)
        return;
    // Stored before the signal goes out, so a slot that answers with setSelection() for the same
    // id returns at once.
    m_selection = id;
    relayout(true, true);
    Q_EMIT selectionChanged(id);
}

bool NotchTabBar::increasedContrast() const { return IslandEnvironment::increasesContrast(this); }

// Widths of 60 and 40 with a spacing of 6 give frames at 0 and 66 and a row width of 106. The
// scrolling form has the same looks as the narrow one and differs only in how relayout() places
// it.
NotchTabBar::Row NotchTabBar::rowFor(Form form) const
{
    const bool narrow = form == Form::narrow || form == Form::scrolling;
    const double spacing = narrow ? HubSpacing::s4 : HubSpacing::s6;
    Row row;
    double x = 0;
    for (const NotchTab& tab : m_tabs) {
        NotchTabButton::Look look;
        look.selected = tab.id == m_selection;
        look.showsTitle = form == Form::everyTitle || look.selected;
        look.padding = narrow && !look.selected ? HubSpacing::s8 : HubSpacing::s14;
        look.foreground = look.selected ? HubColor::Notch::tabActiveText()
                                        : HubColor::Notch::textSecondary(increasedContrast());
        look.background = look.selected ? HubColor::Notch::tabActiveBackground() : HubColor::Notch::surface();
        const int width = NotchTabButton::widthFor(tab, look.showsTitle, look.padding);
        if (!row.looks.empty())
            x += spacing;
        look.frame = QRectF(x, 0, width, HubSize::tabHeight);
        x += width;
        row.looks.push_back(look);
    }
    row.width = static_cast<int>(std::ceil(x));
    return row;
}

int NotchTabBar::idealWidth(Form form) const { return rowFor(form).width; }

void NotchTabBar::relayout(bool animated, bool recentres)
{
    const Form previous = m_form;
    m_form = Form::scrolling;
    // Tried from the roomiest to the tightest; when none fits, the scrolling form set above
    // remains.
    for (const Form candidate : {Form::everyTitle, Form::selectedTitle, Form::narrow}) {
        if (idealWidth(candidate) <= width()) {
            m_form = candidate;
            break;
        }
    }
    Row row = rowFor(m_form);

    double origin = 0;
    double target = 0;
    if (m_form != Form::scrolling) {
        origin = (width() - row.width) / 2.0;
    } else {
        const double furthest = std::max(0.0, double(row.width - width()));
        target = m_scrollOffset;
        const auto selected = std::ranges::find_if(row.looks, [](const auto& look) { return look.selected; });
        // A row that just became the scrolling one, and every selection change, centres the
        // selected tab; a selection that matches no tab does not scroll.
        if (selected != row.looks.end() && (recentres || previous != Form::scrolling || !m_hasBeenShown))
            target = selected->frame.center().x() - width() / 2.0;
        // With a row of 500 in a width of 300 the offset can reach 200. A selected tab centred at
        // 400 asks for 250 and gets 200, so the row ends flush with the bar.
        target = std::clamp(target, 0.0, furthest);
        origin = -target;
    }

    const double top = (height() - HubSize::tabHeight) / 2.0;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        row.looks[i].frame.translate(origin, top);
        m_buttons[i]->setLook(row.looks[i], animated);
    }
    // Starting from the current offset lets a new animation take over from an unfinished one. The
    // target is 0 in the forms that do not scroll.
    m_scrollFrom = m_scrollOffset;
    m_scrollTo = target;
    if (animated) {
        m_driver->play(HubMotion::resolved(HubMotion::control, IslandEnvironment::reducesMotion(this)));
    } else {
        // Stopped first, so that a running animation does not go on to overwrite the final state.
        m_driver->stop();
        applyProgress(1.0);
    }
}

void NotchTabBar::applyProgress(double progress)
{
    m_scrollOffset = mix(m_scrollFrom, m_scrollTo, progress);
    for (NotchTabButton* button : m_buttons)
        button->setProgress(progress);
}

QSize NotchTabBar::sizeHint() const
{
    return QSize(idealWidth(Form::everyTitle), static_cast<int>(HubSize::tabHeight));
}

// A minimum width of 0 lets a parent layout squeeze the bar below its ideal width, which is when
// the tighter forms come into use.
QSize NotchTabBar::minimumSizeHint() const { return QSize(0, static_cast<int>(HubSize::tabHeight)); }

void NotchTabBar::resizeEvent(QResizeEvent*) { relayout(false, false); }

void NotchTabBar::showEvent(QShowEvent*)
{
    if (m_hasBeenShown)
        return;
    relayout(false, true);
    // Set after the layout, which reads the flag; later shows return early and keep the scroll
    // offset.
    m_hasBeenShown = true;
}

void NotchTabBar::wheelEvent(QWheelEvent* event)
{
    if (m_form != Form::scrolling) {
        // Left unaccepted so that a parent can use the wheel when the whole row already fits.
        event->ignore();
        return;
    }
    // Pixel deltas are preferred. A common wheel notch of 120 becomes 30 pixels, and a vertical
    // wheel also scrolls the row when there is no horizontal part.
    const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() / 4 : event->pixelDelta();
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    m_scrollOffset -= step;
    // Without a selection change the row keeps the offset it was given, clamped to the row.
    relayout(false, false);
    event->accept();
}

} // namespace HubDesign
