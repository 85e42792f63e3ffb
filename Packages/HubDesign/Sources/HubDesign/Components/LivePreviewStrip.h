#pragma once

#include <QPointer>
#include <QWidget>

namespace HubDesign {

// A live island framed for a settings window: the island hangs from the top centre of a rounded,
// bordered well that clips it.
class LivePreviewStrip : public QWidget {
    Q_OBJECT
public:
    // Takes `island` as its child.
    explicit LivePreviewStrip(QWidget* island, QWidget* parent = nullptr);

    QWidget* island() const { return m_island; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeIsland();

    QPointer<QWidget> m_island;
    QWidget* m_border;
};

} // namespace HubDesign
