#pragma once

#include <HubDesign/Components/NotchTab.h>

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <vector>

namespace HubDesign {

class AnimationDriver;

// One capsule of the tab bar. The bar decides its look; a click only asks the bar to select it.
class NotchTabButton final : public QAbstractButton {
    Q_OBJECT
public:
    NotchTabButton(const NotchTab& tab, QWidget* parent);

    const NotchTab& tab() const { return m_tab; }
    bool isSelected() const { return m_to.selected; }
    bool showsTitle() const { return m_to.showsTitle; }
    double horizontalPadding() const { return m_to.padding; }
    // The colours drawn now, between the old and the new look while the selection animates.
    QColor foreground() const;
    QColor background() const;

    // Width of the capsule around the title or the symbol: the title at its full size, never cut.
    static int widthFor(const NotchTab& tab, bool showsTitle, double padding);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void nextCheckState() override {}

private:
    friend class NotchTabBar;
    struct Look {
        bool selected = false;
        bool showsTitle = true;
        double padding = 0;
        QColor foreground;
        QColor background;
        QRectF frame;
    };
    void setLook(const Look& look, bool animated);
    void setProgress(double progress);

    NotchTab m_tab;
    Look m_from;
    Look m_to;
    double m_progress = 1.0;
};

// The row of capsule tabs at the top of the open island. It never truncates a title: it shows
// every title if they fit, else only the selected tab's, else a tighter row, else a row that
// scrolls sideways with the selected tab kept in the middle.
class NotchTabBar final : public QWidget {
    Q_OBJECT
public:
    enum class Form { everyTitle, selectedTitle, narrow, scrolling };

    explicit NotchTabBar(QWidget* parent = nullptr);

    const std::vector<NotchTab>& tabs() const { return m_tabs; }
    void setTabs(std::vector<NotchTab> tabs);
    // The selected tab's id; one that matches no tab highlights none.
    const QString& selection() const { return m_selection; }
    // Once the bar is shown a change animates, and a scrolling row scrolls to the new selection.
    void setSelection(const QString& id);
    // The environment's higher-contrast setting; only unselected tabs change with it.
    bool increasedContrast() const;

    // The form shown at the current width, and the width a form would need.
    Form form() const { return m_form; }
    int idealWidth(Form form) const;
    // How far the scrolling row is scrolled, 0 in the other forms.
    double scrollOffset() const { return m_scrollOffset; }
    std::vector<NotchTabButton*> buttons() const { return m_buttons; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A click selected another tab; setSelection() does not emit.
    void selectionChanged(const QString& id);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Row;
    Row rowFor(Form form) const;
    // `recentres`: a scrolling row brings the selected tab to the middle.
    void relayout(bool animated, bool recentres);
    void select(const QString& id);
    void applyProgress(double progress);

    std::vector<NotchTab> m_tabs;
    std::vector<NotchTabButton*> m_buttons;
    QString m_selection;
    bool m_hasBeenShown = false;
    Form m_form = Form::everyTitle;
    double m_scrollOffset = 0;
    double m_scrollFrom = 0;
    double m_scrollTo = 0;
    AnimationDriver* m_driver;
};

} // namespace HubDesign
