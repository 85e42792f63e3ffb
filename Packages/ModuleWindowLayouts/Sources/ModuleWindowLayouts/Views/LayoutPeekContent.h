#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace HubDesign {
class OneLineText;
class PeekLayout;
class PillButton;
} // namespace HubDesign

namespace ModuleWindowLayouts {

class LayoutSymbol;

// The "Layout restored" peek: the layout symbol beside the title and the layout's name left of
// the camera, an Undo pill right of it.
class LayoutPeekContent : public QWidget {
    Q_OBJECT
public:
    static constexpr double symbolSize = 14;
    static constexpr int maximumTextWidth = 150;

    LayoutPeekContent(const QString& title, const QString& layoutName, std::function<void()> undo,
                      QWidget* parent = nullptr);

    HubDesign::PeekLayout* layoutView() const { return m_layout; }
    LayoutSymbol* symbol() const { return m_symbol; }
    HubDesign::OneLineText* titleText() const { return m_title; }
    HubDesign::OneLineText* nameText() const { return m_name; }
    HubDesign::PillButton* undoButton() const { return m_undo; }

private:
    HubDesign::PeekLayout* m_layout;
    LayoutSymbol* m_symbol;
    HubDesign::OneLineText* m_title;
    HubDesign::OneLineText* m_name;
    HubDesign::PillButton* m_undo;
};

} // namespace ModuleWindowLayouts
