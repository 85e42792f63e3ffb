#include <NotchKit/Views/NotchRootView.h>

#include <NotchKit/Geometry/IslandShapeRegion.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/NotchViewModel.h>
#include <NotchKit/Views/BandedPaint.h>
#include <NotchKit/Views/CompactView.h>
#include <NotchKit/Views/ExpandedView.h>
#include <NotchKit/Views/FileDropTarget.h>
#include <NotchKit/Views/PeekView.h>
#include <NotchKit/Views/ViewTransition.h>
#include <NotchKit/Window/DesktopAppearance.h>

#include <HubCore/Platform/Scheduler.h>
#include <HubCore/Platform/UserDefaults.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubAccent.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubMotion.h>

#include <QGraphicsDropShadowEffect>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <vector>

namespace NotchKit {

namespace {

namespace HubColor = HubDesign::HubColor;
namespace HubIsland = HubDesign::HubIsland;

// Bezier handles as a share of the corner's radius: a circle's, and longer ones that let the
// curvature grow gently out of the straight edges.
constexpr double circleHandle = 0.5523;
constexpr double smoothHandle = 0.64;

double lerp(double from, double to, double progress) { return from + (to - from) * progress; }

// The island's shadow, drawn from a blurred picture of a shape with the island's corners and
// made again only when the island rests in a new shape (new corners, DPR or, for a short island,
// height): the straight middle of a long edge is the same all along, so one column and one row of
// the picture stretch to any width and height, and its corners and edges are drawn as nine
// slices. Blurring the whole island each frame cost a frame's budget on its own. While the island
// moves, its corners and size change every frame; the slices of the picture it had stretch and
// shrink with it, which no one sees in a 40-pixel blur in motion, and the exact shape is blurred
// once the island rests.
class IslandShadow {
    using Corners = NotchRootView::Corners;

public:
    // `region` is what the paint needs, in the painter's logical pixels; empty for everything.
    void paint(QPainter& painter, const QRectF& island, double topRadius, double bottomRadius, double opacity,
               bool moving, const QRegion& region = QRegion())
    {
        if (island.isEmpty() || opacity <= 0)
            return;
        // The pixels drawn into, which a render into an image may not share with the widget.
        const QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : painter.device();
        const qreal ratio = device->devicePixelRatioF();
        const Corners exact = NotchRootView::corners(island.size(), topRadius, bottomRadius);
        const double maxRadius = std::max(exact.top, exact.bottom);
        if (!moving || m_current.image.isNull() || m_current.key.ratio != ratio) {
            const Key key = keyFor(island, exact, ratio);
            if (!(key == m_current.key) || m_current.image.isNull()) {
                // The one it replaces is kept: the island often goes back to the shape it had.
                std::swap(m_current, m_spare);
                if (!(key == m_current.key) || m_current.image.isNull())
                    m_current = make(key, exact);
            }
        }
        const Key& key = m_current.key;
        const double width = key.width;
        const double height = key.height;
        const QPointF at(key.x, key.y);
        const QImage& picture = m_current.image;

        // Device pixels from here: the picture and the place it goes, split at the same
        // distances from their edges; a place too small for the picture's ends shrinks them.
        const QRectF target(std::round((island.left() - at.x() - margin) * ratio),
                            std::round((island.top() - at.y() - margin) * ratio),
                            picture.width() + std::round((island.width() - width) * ratio),
                            picture.height() + std::round((island.height() - height) * ratio));
        const double columnAt = std::floor((margin + width / 2) * ratio);
        const double rowAt = std::floor((margin + height / 2) * ratio);
        const double unit = std::max(1.0, std::round(ratio));
        const double xs[] = {0, columnAt, columnAt + unit, double(picture.width())};
        const double ys[] = {0, rowAt, rowAt + unit, double(picture.height())};
        const auto split = [](const double(&from)[4], double start, double length, double(&to)[4]) {
            const double ends = from[1] + (from[3] - from[2]);
            const double shrink = length < ends ? std::max(0.0, length) / ends : 1.0;
            to[0] = start;
            to[1] = start + from[1] * shrink;
            to[3] = start + std::max(0.0, length);
            to[2] = to[3] - (from[3] - from[2]) * shrink;
        };
        double xt[4];
        double yt[4];
        split(xs, target.left(), target.width(), xt);
        split(ys, target.top(), target.height(), yt);
        // Where a point of the picture lands.
        const auto place = [](const double(&from)[4], const double(&to)[4], double value) {
            for (int piece = 0; piece < 3; ++piece) {
                if (value <= from[piece + 1] || piece == 2) {
                    const double span = from[piece + 1] - from[piece];
                    const double share = span > 0 ? (value - from[piece]) / span : 0;
                    return to[piece] + share * (to[piece + 1] - to[piece]);
                }
            }
            return to[3];
        };

        painter.save();
        // Only the part of the picture with any shadow in it is drawn: the blur's far tail is
        // clear. An opaque island hides all of its shadow that lies inside it, most of the picture:
        // only the ring around it is drawn, band by band, since Qt draws a scaled image fast only
        // inside a rectangular clip; and of the ring only what the paint needs.
        const QRectF drawn(QPointF(place(xs, xt, m_current.drawn.left()), place(ys, yt, m_current.drawn.top())) / ratio,
                           QPointF(place(xs, xt, m_current.drawn.left() + m_current.drawn.width()),
                                   place(ys, yt, m_current.drawn.top() + m_current.drawn.height()))
                               / ratio);
        QRegion ring(drawn.toAlignedRect());
        if (painter.opacity() >= 1.0) {
            const QRectF inside = island.adjusted(maxRadius, maxRadius, -maxRadius, -maxRadius);
            if (!inside.isEmpty())
                ring -= QRegion(inside.toRect());
        }
        if (!region.isEmpty())
            ring &= region;
        // The shadow's opacity goes into a copy of the picture, made again only when it changes:
        // Qt draws the stretched middle with an opacity at a fraction of the speed of one without.
        // Blended onto a clear image the way a draw at that opacity blends, the copy lands on
        // exactly the pixels the picture drawn at that opacity would.
        const QImage& tinted = tint(m_current, opacity);
        for (const QRect& band : ring) {
            painter.setClipRect(band);
            for (int column = 0; column < 3; ++column) {
                for (int row = 0; row < 3; ++row) {
                    const QRectF to(QPointF(xt[column], yt[row]) / ratio, QPointF(xt[column + 1], yt[row + 1]) / ratio);
                    const QRectF from(QPointF(xs[column], ys[row]), QPointF(xs[column + 1], ys[row + 1]));
                    if (to.width() > 0 && to.height() > 0 && from.width() > 0 && from.height() > 0
                        && to.intersects(QRectF(band)))
                        painter.drawImage(to, tinted, from);
                }
            }
        }
        painter.restore();
    }

    // Blurs the shape an island moving to `island` will rest in now, before its first frame,
    // so that its last frame only draws.
    void prepare(const QRectF& island, double topRadius, double bottomRadius, double opacity, qreal ratio)
    {
        if (island.isEmpty() || opacity <= 0 || ratio <= 0)
            return;
        const Corners exact = NotchRootView::corners(island.size(), topRadius, bottomRadius);
        const Key key = keyFor(island, exact, ratio);
        if (key == m_current.key && !m_current.image.isNull())
            return;
        if (!(key == m_spare.key) || m_spare.image.isNull())
            m_spare = make(key, exact);
        tint(m_spare, opacity);
    }

    // The device pixel ratio of the last paint; 0 before the first.
    qreal ratio() const { return m_current.key.ratio; }

private:
    // The blur's reach and the shadow's drop, as the island's tokens give them; the picture keeps
    // room for the blur's long tail.
    static constexpr double blur = 2 * HubIsland::shadowRadius;
    static constexpr double offset = HubIsland::shadowYOffset;
    static constexpr double margin = 2 * blur;

    struct Key {
        double width = 0, height = 0, top = 0, bottom = 0, x = 0, y = 0;
        qreal ratio = 0;
        bool operator==(const Key&) const = default;
    };
    struct Picture {
        Key key;
        QImage image;
        // Where the picture has any shadow, in its pixels.
        QRect drawn;
        // The picture with the shadow's opacity baked in.
        double tintOpacity = -1;
        QImage tinted;
    };

    // The picture a resting island of this outline draws from: its corners, and the island's
    // own width and height where they are too short to stretch.
    static Key keyFor(const QRectF& island, const Corners& exact, qreal ratio)
    {
        const double maxRadius = std::max(exact.top, exact.bottom);
        const double stretchable = 2 * (blur + offset) + 4;
        const bool longRow = island.width() > 2 * maxRadius + stretchable + 1;
        const bool longColumn = island.height() > exact.top + exact.bottom + stretchable + 1;
        // The picture's shape sits at the island's own fraction of a logical pixel and has the
        // island's own fraction of width and height, so every piece lands on whole pixels
        // unscaled but for the one middle column and row.
        const auto fraction = [](double value) { return value - std::floor(value); };
        const double width = longRow ? std::ceil(2 * maxRadius + stretchable) + fraction(island.width())
                                     : island.width();
        const double height = longColumn ? std::ceil(exact.top + exact.bottom + stretchable) + fraction(island.height())
                                         : island.height();
        return Key{width, height, exact.top, exact.bottom, fraction(island.left()), fraction(island.top()), ratio};
    }

    // The shape's shadow with the shape, fully opaque, blurred by Qt's own drop shadow. Qt blurs
    // in device pixels, so the blur runs on logical pixels and the result is scaled up to the
    // DPR: the shadow spreads as far on a dense screen as on any other, at a quarter of the cost
    // on a 2x one.
    static QImage picture(const QRectF& shape, const Corners& corners, qreal ratio)
    {
        // Bilinear doubling where the ratio is 2, on the alpha alone: the picture is black
        // throughout. A general scaled draw of the picture cost more than the blur itself.
        const auto doubled = [ratio](const QImage& source) {
            if (ratio != 2.0)
                return QImage();
            const int w = source.width();
            const int h = source.height();
            std::vector<quint16> rows(size_t(w) * 2 * size_t(h));
            for (int y = 0; y < h; ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
                quint16* out = rows.data() + size_t(y) * 2 * size_t(w);
                for (int x = 0; x < w; ++x) {
                    if (line[x] & 0x00ffffffU)
                        return QImage();
                    // Four times the alpha: 3/4 of this pixel and 1/4 of its neighbour, each side.
                    const int here = int(line[x] >> 24);
                    const int left = int(line[std::max(0, x - 1)] >> 24);
                    const int right = int(line[std::min(w - 1, x + 1)] >> 24);
                    out[2 * x] = quint16(3 * here + left);
                    out[2 * x + 1] = quint16(3 * here + right);
                }
            }
            QImage result(w * 2, h * 2, QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < h; ++y) {
                const quint16* here = rows.data() + size_t(y) * 2 * size_t(w);
                const quint16* above = rows.data() + size_t(std::max(0, y - 1)) * 2 * size_t(w);
                const quint16* below = rows.data() + size_t(std::min(h - 1, y + 1)) * 2 * size_t(w);
                auto* top = reinterpret_cast<QRgb*>(result.scanLine(2 * y));
                auto* bottom = reinterpret_cast<QRgb*>(result.scanLine(2 * y + 1));
                for (int x = 0; x < 2 * w; ++x) {
                    top[x] = QRgb((3 * here[x] + above[x] + 8) / 16) << 24;
                    bottom[x] = QRgb((3 * here[x] + below[x] + 8) / 16) << 24;
                }
            }
            return result;
        };
        const QSize canvas(static_cast<int>(std::ceil(shape.right() + margin)),
                           static_cast<int>(std::ceil(shape.bottom() + margin + offset)));
        QGraphicsScene scene(QRectF(QPointF(0, 0), canvas));
        auto* item = scene.addPath(NotchRootView::shape(shape, corners.top, corners.bottom), Qt::NoPen,
                                   QBrush(Qt::black));
        auto* effect = new QGraphicsDropShadowEffect;
        effect->setBlurRadius(blur);
        effect->setOffset(0, offset);
        effect->setColor(Qt::black);
        item->setGraphicsEffect(effect);
        QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(QPointF(0, 0), canvas), QRectF(QPointF(0, 0), canvas));
        painter.end();
        if (ratio == 1.0)
            return image;
        QImage scaled = doubled(image);
        const bool exact = !scaled.isNull();
        if (!exact) {
            scaled = QImage((QSizeF(canvas) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            scaled.fill(Qt::transparent);
        }
        scaled.setDevicePixelRatio(ratio);
        QPainter up(&scaled);
        if (!exact) {
            up.setRenderHint(QPainter::SmoothPixmapTransform);
            up.drawImage(QRectF(QPointF(0, 0), canvas), image);
        }
        // The shape's own edge again at full resolution: it shows through the island's
        // antialiased outline, which a scaled-up edge would blur.
        up.setRenderHint(QPainter::Antialiasing);
        up.fillPath(NotchRootView::shape(shape, corners.top, corners.bottom), Qt::black);
        up.end();
        return scaled;
    }

    // The smallest rectangle of `image` outside which every pixel is clear.
    static QRect drawnPart(const QImage& image)
    {
        const auto clearRow = [&image](int y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            return std::all_of(line, line + image.width(), [](QRgb pixel) { return qAlpha(pixel) == 0; });
        };
        const auto clearColumn = [&image](int x, int top, int bottom) {
            for (int y = top; y <= bottom; ++y)
                if (qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]) != 0)
                    return false;
            return true;
        };
        int top = 0;
        int bottom = image.height() - 1;
        while (top <= bottom && clearRow(top))
            ++top;
        while (bottom >= top && clearRow(bottom))
            --bottom;
        if (top > bottom)
            return {};
        int left = 0;
        int right = image.width() - 1;
        while (left <= right && clearColumn(left, top, bottom))
            ++left;
        while (right >= left && clearColumn(right, top, bottom))
            --right;
        return QRect(QPoint(left, top), QPoint(right, bottom));
    }

    // The picture `key` names, with where it has any shadow.
    Picture make(const Key& key, const Corners& exact)
    {
        Picture made;
        made.key = key;
        made.image = picture(QRectF(QPointF(key.x, key.y) + QPointF(margin, margin), QSizeF(key.width, key.height)),
                             exact, key.ratio);
        made.drawn = drawnPart(made.image);
        ++m_picturesMade;
        return made;
    }

    const QImage& tint(Picture& shown, double opacity)
    {
        if (shown.tintOpacity == opacity && !shown.tinted.isNull())
            return shown.tinted;
        shown.tintOpacity = opacity;
        const QImage& picture = shown.image;
        QImage& tinted = shown.tinted;
        if (tinted.size() != picture.size())
            tinted = QImage(picture.size(), QImage::Format_ARGB32_Premultiplied);
        tinted.setDevicePixelRatio(1);
        // The picture is black throughout, so a pixel's tint hangs on its alpha alone: the painter
        // tints each of the 256 alphas once and the copy looks them up, at a fraction of the cost
        // of a draw of the whole picture at that opacity.
        const auto draw = [opacity](QImage& onto, const QImage& from) {
            onto.fill(Qt::transparent);
            QPainter painter(&onto);
            painter.setOpacity(opacity);
            painter.drawImage(QPoint(0, 0), from);
        };
        QImage ramp(256, 1, QImage::Format_ARGB32_Premultiplied);
        for (int alpha = 0; alpha < 256; ++alpha)
            reinterpret_cast<QRgb*>(ramp.scanLine(0))[alpha] = QRgb(alpha) << 24;
        QImage tintedRamp(256, 1, QImage::Format_ARGB32_Premultiplied);
        draw(tintedRamp, ramp);
        const auto* table = reinterpret_cast<const QRgb*>(tintedRamp.constScanLine(0));
        bool black = true;
        for (int y = 0; y < picture.height() && black; ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            auto* to = reinterpret_cast<QRgb*>(tinted.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                if (from[x] & 0x00ffffffU) {
                    black = false;
                    break;
                }
                to[x] = table[from[x] >> 24];
            }
        }
        if (!black) {
            QImage source = picture;
            source.setDevicePixelRatio(1);
            draw(tinted, source);
        }
        tinted.setDevicePixelRatio(picture.devicePixelRatio());
        ++m_tintsMade;
        return tinted;
    }

public:
    int picturesMade() const { return m_picturesMade; }
    int tintsMade() const { return m_tintsMade; }

private:
    Picture m_current;
    // The picture shown before, or the one made ahead for the shape the island is moving to.
    Picture m_spare;
    int m_picturesMade = 0;
    int m_tintsMade = 0;
};

// The black outline with its shadow under it; it takes no input.
class IslandShapeView final : public QWidget {
public:
    explicit IslandShapeView(NotchRootView* root) : QWidget(root), m_root(root)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setShadowOpacity(double opacity) { m_shadowOpacity = std::clamp(opacity, 0.0, 1.0); }
    void setMoving(bool moving) { m_moving = moving; }
    int shadowPicturesMade() const { return m_shadow.picturesMade(); }
    int shadowTintsMade() const { return m_shadow.tintsMade(); }
    // The ratio the island was last drawn at: the next frames are drawn there too.
    qreal drawnRatio() const { return m_shadow.ratio() > 0 ? m_shadow.ratio() : devicePixelRatioF(); }
    void prepareShadow(const QRectF& island, double topRadius, double bottomRadius, double opacity)
    {
        m_shadow.prepare(island, topRadius, bottomRadius, std::clamp(opacity, 0.0, 1.0), drawnRatio());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const double opacity = m_root->islandOpacity();
        if (opacity <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(opacity);
        m_shadow.paint(painter, m_root->islandRect(), m_root->displayedTopRadius(), m_root->displayedBottomRadius(),
                       m_shadowOpacity, m_moving, event->region());
        painter.fillPath(m_root->islandShape(), HubColor::Notch::background());
    }

private:
    NotchRootView* m_root;
    IslandShadow m_shadow;
    double m_shadowOpacity = 0;
    bool m_moving = false;
};

// The island's own area: cut to its outline, so only the outline takes clicks and drops, and
// holding the state's content.
class IslandHost final : public QWidget {
public:
    IslandHost(NotchRootView* root, NotchViewModel& model) : QWidget(root), m_root(root), m_model(model) {}

    bool contains(const QPointF& position) const
    {
        return m_root->islandShape().contains(mapTo(m_root, position.toPoint()));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        m_pressed = event->button() == Qt::LeftButton && contains(event->position());
        event->setAccepted(m_pressed);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool click = m_pressed && event->button() == Qt::LeftButton && contains(event->position());
        m_pressed = false;
        event->accept();
        // What a click does is the state machine's decision.
        if (click)
            m_model.send(NotchStateMachine::Event::islandClicked());
    }

private:
    NotchRootView* m_root;
    NotchViewModel& m_model;
    bool m_pressed = false;
};

QPalette darkPalette(QPalette palette)
{
    palette.setColor(QPalette::Window, HubColor::Notch::background());
    palette.setColor(QPalette::WindowText, HubColor::Notch::textPrimary());
    palette.setColor(QPalette::Base, HubColor::Notch::surface());
    palette.setColor(QPalette::AlternateBase, HubColor::Notch::surfaceElevated());
    palette.setColor(QPalette::Text, HubColor::Notch::textPrimary());
    palette.setColor(QPalette::Button, HubColor::Notch::surfaceElevated());
    palette.setColor(QPalette::ButtonText, HubColor::Notch::textPrimary());
    palette.setColor(QPalette::PlaceholderText, HubColor::Notch::textTertiary(false));
    return palette;
}

} // namespace

NotchRootView::NotchRootView(NotchViewModel& model, HubCore::Scheduler& scheduler, HubCore::UserDefaults* appDefaults,
                             QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_scheduler(scheduler)
    , m_appDefaults(appDefaults)
    , m_environment(new HubDesign::IslandEnvironment(this))
    , m_driver(new HubDesign::AnimationDriver(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setPalette(darkPalette(palette()));
    HubDesign::IslandEnvironment::install(this, m_environment);

    m_shapeView = new IslandShapeView(this);
    auto* host = new IslandHost(this, model);
    m_host = host;
    m_dropTarget = new FileDropTarget(model, host,
                                      [host](const QPointF& position) { return host->contains(position); });

    connect(m_driver, &HubDesign::AnimationDriver::progressed, this, [this](double progress) {
        m_look.size = QSizeF(std::max(0.0, lerp(m_from.size.width(), m_to.size.width(), progress)),
                             std::max(0.0, lerp(m_from.size.height(), m_to.size.height(), progress)));
        m_look.topRadius = std::max(0.0, lerp(m_from.topRadius, m_to.topRadius, progress));
        m_look.bottomRadius = std::max(0.0, lerp(m_from.bottomRadius, m_to.bottomRadius, progress));
        m_look.shadowOpacity = std::clamp(lerp(m_from.shadowOpacity, m_to.shadowOpacity, progress), 0.0, 1.0);
        m_look.opacity = std::clamp(lerp(m_from.opacity, m_to.opacity, progress), 0.0, 1.0);
        applyLook();
    });
    // The last frame is drawn while the driver still runs; at rest the shadow takes its exact shape.
    connect(m_driver, &QAbstractAnimation::stateChanged, this, [this](QAbstractAnimation::State state) {
        if (state == QAbstractAnimation::Running)
            return;
        static_cast<IslandShapeView*>(m_shapeView)->setMoving(false);
        m_shapeView->update();
    });
    connect(&model, &NotchViewModel::stateChanged, this, [this](const HubDesign::HubAnimation& animation) {
        applyEnvironment();
        updateContent();
        animate(animation);
        prepareContent();
    });
    connect(&model, &NotchViewModel::measurementsChanged, this, &NotchRootView::animate);
    connect(&model, &NotchViewModel::geometryChanged, this, [this] {
        applyEnvironment();
        animate(m_model.measurementAnimation());
    });
    connect(&model.activityCenter(), &ActivityCenter::currentChanged, this, [this] {
        updateContent();
        prepareContent();
    });
    connect(&model, &NotchViewModel::reducesMotionChanged, this, &NotchRootView::applyReducedMotion);
    if (appDefaults) {
        connect(appDefaults, &HubCore::UserDefaults::changed, this, [this](const QString& key) {
            if (key == HubDesign::hubAccentStorageKey)
                applyAccent();
        });
    }

    m_look = targetLook();
    m_from = m_to = m_look;
    applyAccent();
    applyReducedMotion();
    applyEnvironment();
    resize(NotchGeometry::panelSize.toSize());
    // The first content comes without a transition: nothing was there before.
    m_contentKey = ContentKey{NotchState::Kind::idle, {}};
    updateContent();
    if (m_content) {
        if (auto* transition = qobject_cast<ViewTransition*>(m_content->graphicsEffect()))
            transition->finish();
    }
    applyLook();
}

NotchRootView::~NotchRootView()
{
    // The island's driver is a child and goes after this object is gone; the stop it reports
    // as it goes must not reach this object any more.
    disconnect(m_driver, nullptr, this, nullptr);
}

void NotchRootView::setSystemReducesMotion(bool on)
{
    if (m_systemReducesMotion == on)
        return;
    m_systemReducesMotion = on;
    // The model announces the change, which reaches the environment.
    m_model.setSystemReducesMotion(on);
}

void NotchRootView::setIncreasedContrast(bool increased)
{
    if (m_increasedContrast == increased)
        return;
    m_increasedContrast = increased;
    m_environment->setIncreasesContrast(increased);
}

void NotchRootView::follow(DesktopAppearance& appearance)
{
    const auto apply = [this, &appearance] {
        setSystemReducesMotion(appearance.reducesMotion());
        setIncreasedContrast(appearance.increasedContrast());
    };
    connect(&appearance, &DesktopAppearance::changed, this, apply);
    apply();
}

QRectF NotchRootView::islandRect() const
{
    const double x = (width() - m_look.size.width()) / 2;
    return QRectF(QPointF(x, m_model.geometry().topOffset()), m_look.size);
}

int NotchRootView::shadowPicturesMade() const
{
    return static_cast<IslandShapeView*>(m_shapeView)->shadowPicturesMade();
}

int NotchRootView::shadowTintsMade() const { return static_cast<IslandShapeView*>(m_shapeView)->shadowTintsMade(); }

QPainterPath NotchRootView::islandShape() const { return shape(islandRect(), m_look.topRadius, m_look.bottomRadius); }

NotchRootView::Corners NotchRootView::corners(const QSizeF& size, double topRadius, double bottomRadius)
{
    double top = std::clamp(topRadius, 0.0, size.width() / 2);
    double bottom = std::clamp(bottomRadius, 0.0, size.width() / 2);
    if (top + bottom > size.height()) {
        const double scale = size.height() / (top + bottom);
        top *= scale;
        bottom *= scale;
    }
    return {top, bottom};
}

QPainterPath NotchRootView::shape(const QRectF& rect, double topRadius, double bottomRadius)
{
    QPainterPath path;
    if (rect.isEmpty())
        return path;
    const auto [top, bottom] = corners(rect.size(), topRadius, bottomRadius);
    // Corners that meet halfway up a side form a round end, drawn as a circle.
    const double end = top + bottom >= rect.height() - 1e-6 ? circleHandle : smoothHandle;
    const auto corner = [&path, end](QPointF from, QPointF at, QPointF to, double radius) {
        // `from` and `to` lie `radius` before and after the corner `at` along its two edges.
        const QPointF c1 = from + (at - from) * end;
        const QPointF c2 = to + (at - to) * end;
        path.lineTo(from);
        if (radius > 0)
            path.cubicTo(c1, c2, to);
    };
    const double l = rect.left();
    const double r = rect.right();
    const double t = rect.top();
    const double b = rect.bottom();
    path.moveTo(l + top, t);
    corner({r - top, t}, {r, t}, {r, t + top}, top);
    corner({r, b - bottom}, {r, b}, {r - bottom, b}, bottom);
    corner({l + bottom, b}, {l, b}, {l, b - bottom}, bottom);
    corner({l, t + top}, {l, t}, {l + top, t}, top);
    path.closeSubpath();
    return path;
}

void NotchRootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_shapeView->setGeometry(rect());
    applyLook();
}

NotchRootView::Look NotchRootView::targetLook() const
{
    const NotchMetrics metrics = m_model.metrics();
    Look look;
    look.size = metrics.size;
    look.topRadius = metrics.topRadius;
    look.bottomRadius = metrics.bottomRadius;
    const bool visible = m_model.isVisible();
    look.shadowOpacity = visible && m_model.state().kind() != NotchState::Kind::idle ? HubIsland::shadowOpacity : 0;
    look.opacity = visible ? 1 : 0;
    return look;
}

void NotchRootView::animate(const HubDesign::HubAnimation& animation)
{
    m_from = m_look;
    m_to = targetLook();
    placeContent();
    if (!isVisible()) {
        // Nothing to watch: the island simply is in its new shape.
        m_driver->stop();
        m_look = m_to;
        applyLook();
        return;
    }
    if (m_to.opacity > 0) {
        const QRectF resting(QPointF((width() - m_to.size.width()) / 2, m_model.geometry().topOffset()), m_to.size);
        static_cast<IslandShapeView*>(m_shapeView)
            ->prepareShadow(resting, m_to.topRadius, m_to.bottomRadius, m_to.shadowOpacity);
    }
    m_driver->play(HubDesign::HubMotion::resolved(animation, m_model.reducesMotion()));
}

void NotchRootView::applyLook()
{
    const QRect island = islandRect().toAlignedRect();
    m_host->setGeometry(island);
    m_host->setMask(islandShapeRegion(islandShape().translated(-island.topLeft())));
    auto* shapeView = static_cast<IslandShapeView*>(m_shapeView);
    shapeView->setShadowOpacity(m_look.shadowOpacity);
    shapeView->setMoving(m_driver->state() == QAbstractAnimation::Running);
    m_shapeView->update();
    placeContent();
    Q_EMIT islandShapeChanged();
}

void NotchRootView::updateContent()
{
    const NotchState& state = m_model.state();
    ContentKey key{state.kind(), state.activityID()};
    const std::optional<NotchActivity> peek = m_model.peekActivity();
    if (state.isPeek() && !peek)
        key = ContentKey{NotchState::Kind::idle, {}};
    if (key == m_contentKey)
        return;
    m_contentKey = key;

    const bool reduces = m_model.reducesMotion();
    if (m_content) {
        QWidget* leaving = m_content;
        m_content = nullptr;
        // Leaving content takes no clicks while it fades.
        leaving->setAttribute(Qt::WA_TransparentForMouseEvents);
        ViewTransition::content(leaving, ViewTransition::Direction::removal, reduces);
    }
    switch (key.kind) {
    case NotchState::Kind::idle: return;
    case NotchState::Kind::compact: m_content = new CompactView(m_model, m_host); break;
    case NotchState::Kind::peek: m_content = new PeekView(*peek, m_model, m_host); break;
    case NotchState::Kind::expanded: {
        m_content = new ExpandedView(m_model, m_model.metrics().size, m_scheduler, m_host);
        break;
    }
    }
    placeContent();
    m_content->show();
    ViewTransition::content(m_content, ViewTransition::Direction::insertion, reduces);
}

void NotchRootView::prepareContent()
{
    // Laid out and drawn once the island knows where it goes, before its first frame: the first
    // paint of new content cost more than a frame.
    if (!m_content || !isVisible())
        return;
    if (auto* transition = qobject_cast<ViewTransition*>(m_content->graphicsEffect()))
        transition->prepare(static_cast<IslandShapeView*>(m_shapeView)->drawnRatio());
}

void NotchRootView::placeContent()
{
    const QSizeF target = m_to.size;
    for (QWidget* child : m_host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QSize size = child->size();
        if (child == m_content) {
            size = target.toSize();
            if (auto* expanded = qobject_cast<ExpandedView*>(child))
                expanded->setIslandSize(target);
            else
                child->resize(size);
        }
        // Top-aligned and centred: the island reveals its content as it grows.
        child->move((m_host->width() - size.width()) / 2, 0);
    }
}

void NotchRootView::applyReducedMotion() { m_environment->setReducesMotion(m_model.reducesMotion()); }

void NotchRootView::applyEnvironment()
{
    m_environment->setCameraGap(m_model.geometry().cameraGap());
    m_environment->setShowing(m_model.isVisible());
}

void NotchRootView::applyAccent()
{
    HubDesign::AccentTint::apply(this, m_appDefaults ? m_appDefaults->stringValue(HubDesign::hubAccentStorageKey)
                                                     : std::nullopt);
}

} // namespace NotchKit
