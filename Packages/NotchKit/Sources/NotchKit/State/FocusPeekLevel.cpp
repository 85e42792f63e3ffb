/*
 * Decides whether an activity passes a Focus level.
 */
#include <NotchKit/State/FocusPeekLevel.h>

namespace NotchKit {

bool allows(FocusPeekLevel level, const NotchActivity& activity)
{
    if (activity.isRequested() || activity.isFeedback())
        return true;
    using Priority = NotchActivity::Priority;
    switch (level) {
    case FocusPeekLevel::all: return true;
    // Compares by order, so critical passes as well as high.
    case FocusPeekLevel::important: return activity.priority() >= Priority::high;
    case FocusPeekLevel::criticalOnly: return activity.priority() == Priority::critical;
    case FocusPeekLevel::none: return false;
    }
    // Reached only by a value outside the enum, which blocks nothing.
    return true;
}

} // namespace NotchKit
