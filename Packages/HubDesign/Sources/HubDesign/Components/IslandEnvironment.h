#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <functional>
#include <optional>

class QWidget;

namespace HubDesign {

// What a view needs to know about its host, set once on a container (the island, a settings
// window) and read by every widget below it. Outside any container the defaults apply.
class IslandEnvironment : public QObject {
    Q_OBJECT
public:
    explicit IslandEnvironment(QObject* parent = nullptr) : QObject(parent) {}

    bool reducesMotion() const { return m_reducesMotion; }
    bool isShowing() const { return m_isShowing; }
    // The desktop asks for stronger contrast: secondary and tertiary greys one step lighter.
    bool increasesContrast() const { return m_increasesContrast; }
    // Width of the camera housing content must keep free; 0 when there is none.
    double cameraGap() const { return m_cameraGap; }

    void setReducesMotion(bool on);
    void setShowing(bool on);
    void setIncreasesContrast(bool on);
    void setCameraGap(double points);

    // Makes `environment` the one of `container` and everything below it.
    static void install(QWidget* container, IslandEnvironment* environment);
    // The environment of the nearest container above (or at) `widget`, or nullptr.
    static IslandEnvironment* of(const QWidget* widget);

    static bool reducesMotion(const QWidget* widget);
    static bool isShowing(const QWidget* widget);
    static bool increasesContrast(const QWidget* widget);
    static double cameraGap(const QWidget* widget);

    // Calls `onChange` whenever the environment `widget` sees changes: a value of it, or another
    // environment after the widget moved. Lives as long as the widget.
    static void follow(QWidget* widget, std::function<void()> onChange);

Q_SIGNALS:
    void changed();

private:
    bool m_reducesMotion = false;
    bool m_isShowing = true;
    bool m_increasesContrast = false;
    double m_cameraGap = 0;
};

// Publishing side widths upwards: containers keep the larger of what their children report.
struct PeekSideWidthKey {
    static constexpr double defaultValue = 0;
    static double reduce(double value, double nextValue) { return value > nextValue ? value : nextValue; }
};
struct CompactSideWidthKey {
    static constexpr double defaultValue = 0;
    static double reduce(double value, double nextValue) { return value > nextValue ? value : nextValue; }
};

// Calls `action` with the widget's size once when first shown, then on every later change of size.
void readSize(QWidget* widget, std::function<void(QSizeF)> action);

// Tints a view tree with the user's accent: a stored name that is not one of the accents tints blue.
namespace AccentTint {
QColor colorFor(const std::optional<QString>& storedAccent);
void apply(QWidget* root, const std::optional<QString>& storedAccent);
} // namespace AccentTint

} // namespace HubDesign
