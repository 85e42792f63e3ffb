#pragma once

#include <ModuleWindowLayouts/Geometry/DisplayInfo.h>

#include <QList>

namespace ModuleWindowLayouts {

// Lists the active displays, in the order the system gives them. A listing that fails is
// empty; reading never fails otherwise.
class DisplayReading {
public:
    virtual ~DisplayReading() = default;
    virtual QList<DisplayInfo> activeDisplays() = 0;
};

} // namespace ModuleWindowLayouts
