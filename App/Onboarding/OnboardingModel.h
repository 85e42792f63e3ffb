#pragma once

#include <QObject>

namespace Brimvale {

// Stand-in until the welcome window lands.
class OnboardingModel : public QObject {
    Q_OBJECT
};

} // namespace Brimvale
