#pragma once

#include <App/Settings/StripEditor/StripItemSymbol.h>

#include <NotchKit/Status/IslandStripItem.h>
#include <NotchKit/Views/IslandStripItemView.h>
#include <NotchKit/Status/IslandStripOptions.h>

#include <QPointer>
#include <QWidget>

#include <optional>

namespace Brimvale {

class StripEditorModel;

// One item as the island draws it: the island's own item view with live values while the item
// has something to show, else its grey symbol. Follows the status, the options and the modules.
class StripEditorItemContent final : public QWidget {
    Q_OBJECT
public:
    // No `form`: the user's display options.
    StripEditorItemContent(NotchKit::IslandStripItem item, StripEditorModel& model,
                           std::optional<NotchKit::IslandStripOptions> form = std::nullopt, QWidget* parent = nullptr);
    ~StripEditorItemContent() override;

    const NotchKit::IslandStripItem& item() const { return m_item; }
    void setForm(const std::optional<NotchKit::IslandStripOptions>& form);
    // The island's view while it draws live values, else nullptr.
    NotchKit::IslandStripItemView* liveView() const { return m_live; }
    // The placeholder symbol while it draws one, else nullptr.
    StripItemSymbol* symbol() const { return m_symbol; }
    bool isLive() const { return m_live != nullptr; }
    // The symbol drawn for the item when it has nothing to show.
    static QString symbolName(const NotchKit::IslandStripItem& item, const StripEditorModel& model);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // The natural size may have changed.
    void contentResized();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    NotchKit::IslandStripOptions form() const;
    bool wouldBeLive() const;

    NotchKit::IslandStripItem m_item;
    StripEditorModel& m_model;
    std::optional<NotchKit::IslandStripOptions> m_form;
    QPointer<NotchKit::IslandStripItemView> m_live;
    QPointer<StripItemSymbol> m_symbol;
};

} // namespace Brimvale
