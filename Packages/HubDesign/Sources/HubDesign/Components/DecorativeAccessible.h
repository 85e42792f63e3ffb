#pragma once

#include <QAccessible>
#include <QString>

#include <functional>

class QWidget;

namespace HubDesign {

// Keeps a purely decorative widget (and whatever it holds) away from assistive technologies:
// they see it as invisible, without a name and without children. Call it in the constructor,
// before anything asks for the widget's accessible interface.
void hideFromAccessibility(QWidget* widget);

// What assistive technologies read of a widget shown as one element; each is asked at every
// read, and an empty one leaves the widget's own text.
struct OneElementTexts {
    std::function<QString()> name;
    std::function<QString()> value;
};

// Shows `widget` to assistive technologies as one element of `role`, none of its children.
// Call it in the constructor, before anything asks for the widget's accessible interface.
void presentAsOneElement(QWidget* widget, QAccessible::Role role, OneElementTexts texts);

} // namespace HubDesign
