#pragma once

#include <ModulePrompter/Playback/PrompterPlayer.h>

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QTextLayout;

namespace HubDesign {
class AnimationDriver;
}

namespace ModulePrompter {

class PrompterRoundButton;

// The showcase activity's body: the playing script scrolling upwards between faded edges, a
// "Paused" badge while paused, and slower, faster and stop while the pointer is over it. The
// paragraphs are laid out once per text, font or width; a frame only moves laid-out lines, and
// each timeline change (a new revision) runs one linear animation from where the text stands.
class PrompterShowcaseView final : public QWidget {
    Q_OBJECT
public:
    explicit PrompterShowcaseView(PrompterPlayer& player, QWidget* parent = nullptr);
    ~PrompterShowcaseView() override;

    // Measurements of the current layout (0 before the first one).
    double textHeight() const { return m_textHeight; }
    double lineHeight() const { return m_lineHeight; }
    double offset() const { return m_offset; }
    // How often the paragraphs were laid out: frames never add to it.
    int layoutCount() const { return m_layoutCount; }
    const PrompterPlayer::Scroll& currentScroll() const { return m_scroll; }
    HubDesign::AnimationDriver* scrollAnimation() const { return m_scrollDriver; }
    bool isHovering() const { return m_isHovering; }
    double badgeOpacity() const { return m_badgeOpacity; }
    double controlsOpacity() const { return m_controlsOpacity; }
    PrompterRoundButton* slowerButton() const { return m_slower; }
    PrompterRoundButton* fasterButton() const { return m_faster; }
    PrompterRoundButton* stopButton() const { return m_stop; }
    // The top fade stop of a window `height` points high.
    static double fadeStop(double height);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct PlacedLine {
        int layout = 0;
        int line = 0;
        double top = 0;
        double bottom = 0;
    };

    void playerChanged();
    void relayoutIfNeeded();
    void startScroll();
    void fadeTo(HubDesign::AnimationDriver* driver, double& from, double& target, double current, double wanted);
    void updateControls();
    void placeControls();
    void paintText(QPainter& painter);
    void paintBadge(QPainter& painter);

    QPointer<PrompterPlayer> m_player;
    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
    std::vector<PlacedLine> m_lines;
    QStringList m_laidOutParagraphs;
    QFont m_laidOutFont;
    int m_laidOutWidth = -1;
    double m_textHeight = 0;
    double m_lineHeight = 0;
    int m_layoutCount = 0;

    int m_revision = -1;
    PrompterPlayer::Scroll m_scroll;
    double m_offset = 0;
    HubDesign::AnimationDriver* m_scrollDriver = nullptr;

    bool m_isHovering = false;
    bool m_isDimmed = false;
    HubDesign::AnimationDriver* m_badgeDriver = nullptr;
    double m_badgeOpacity = 0;
    double m_badgeFrom = 0;
    double m_badgeTarget = 0;
    HubDesign::AnimationDriver* m_controlsDriver = nullptr;
    double m_controlsOpacity = 0;
    double m_controlsFrom = 0;
    double m_controlsTarget = 0;
    PrompterRoundButton* m_slower = nullptr;
    PrompterRoundButton* m_faster = nullptr;
    PrompterRoundButton* m_stop = nullptr;

    QImage m_layer;
};

} // namespace ModulePrompter
