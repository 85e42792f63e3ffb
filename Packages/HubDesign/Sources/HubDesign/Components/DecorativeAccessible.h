#pragma once

class QWidget;

namespace HubDesign {

// Keeps a purely decorative widget (and whatever it holds) away from assistive technologies:
// they see it as invisible, without a name and without children. Call it in the constructor,
// before anything asks for the widget's accessible interface.
void hideFromAccessibility(QWidget* widget);

} // namespace HubDesign
