#pragma once

#include <QObject>

#include <functional>

namespace NotchKit {

// One check whether the internet answers beyond the local link. It never fails: every failure
// answers false. `done` runs once, on the main thread, and never after `context` is gone.
class InternetChecking {
public:
    virtual ~InternetChecking() = default;
    virtual void check(QObject* context, std::function<void(bool reachable)> done) = 0;
};

} // namespace NotchKit
