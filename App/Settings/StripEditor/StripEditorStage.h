#pragma once

#include <NotchKit/Status/IslandStripItem.h>
#include <NotchKit/Status/IslandStripOptions.h>

#include <QHash>
#include <QList>
#include <QWidget>

class QAction;
class QGraphicsEffect;
class QLabel;
class QScrollArea;

namespace Brimvale {

class StripAnimatedValue;
class StripEditorItem;
class StripEditorItemContent;
class StripEditorModel;
class StripEditorRow;

// The upper band of the strip editor: the row as the island will draw it, a tray of the layout's
// items the row does not show, and a hint. Once an item is selected the arrow keys move it and
// Delete removes it; Escape deselects, or goes on to the window when nothing is selected. An
// invisible layer keeps the model's widths of every layout item in every display form current.
class StripEditorStage final : public QWidget {
    Q_OBJECT
public:
    explicit StripEditorStage(StripEditorModel& model, QWidget* parent = nullptr);
    ~StripEditorStage() override;

    StripEditorRow* row() const { return m_row; }
    // The tray's items in order; empty while the tray is gone.
    QList<StripEditorItem*> trayItems() const { return m_trayItems; }
    // Whether the tray stands on the stage; while it fades out it is already counted as gone.
    bool showsTray() const;
    // The tray's coming and going, 0 (gone) to 1 (shown): a fade with a scale down from 1.02.
    StripAnimatedValue* trayTransition() const { return m_trayFade; }
    bool showsTrayDivider() const;
    // The hint's lines as shown.
    QStringList hintLines() const;
    // What the measuring layer holds: (form, item) pairs drawn off screen.
    int measuredDrawings() const { return int(m_measures.size()); }
    QAction* deleteAction() const { return m_delete; }

    // Selects `item` and takes the keyboard focus.
    void select(const NotchKit::IslandStripItem& item);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct MeasureKey {
        NotchKit::IslandStripOptions form;
        NotchKit::IslandStripItem item;
        friend bool operator==(const MeasureKey&, const MeasureKey&) = default;
        friend size_t qHash(const MeasureKey& key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.form, key.item);
        }
    };

    void syncTray();
    void syncHint();
    void measure();
    void storeWidth(const MeasureKey& key, const StripEditorItemContent* content);

    StripEditorModel& m_model;
    StripEditorRow* m_row;
    QScrollArea* m_trayScroll;
    QWidget* m_tray;
    QWidget* m_trayDivider = nullptr;
    QList<StripEditorItem*> m_trayItems;
    QList<NotchKit::IslandStripItem> m_trayShown;
    StripAnimatedValue* m_trayFade;
    QGraphicsEffect* m_trayEffect;
    bool m_trayReady = false;
    QWidget* m_hint;
    QList<QLabel*> m_hintTexts;
    QWidget* m_measureLayer;
    QHash<MeasureKey, StripEditorItemContent*> m_measures;
    QAction* m_delete;
};

} // namespace Brimvale
