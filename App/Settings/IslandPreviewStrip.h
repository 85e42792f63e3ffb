#pragma once

#include <NotchKit/App/AppServices.h>

#include <QWidget>

namespace NotchKit {
class NotchPreview;
}

namespace Brimvale {

// A live miniature of the compact island over the application's modules and island settings,
// framed for the top of a settings page. It never reacts to the pointer, so it never opens.
class IslandPreviewStrip final : public QWidget {
    Q_OBJECT
public:
    // The camera housing the miniature is drawn with.
    static constexpr QSizeF housingSize{200, 32};

    // `services` must hold the registry and the island settings, and outlive the strip.
    explicit IslandPreviewStrip(const NotchKit::AppServices& services, QWidget* parent = nullptr);

    NotchKit::NotchPreview* preview() const { return m_preview; }

private:
    NotchKit::NotchPreview* m_preview;
};

} // namespace Brimvale
