#pragma once

#include <ModuleWindowLayouts/Models/WindowRecord.h>

#include <QList>

#include <functional>

class QObject;

namespace ModuleWindowLayouts {

// Reads and moves the standard windows of the other running applications. Both operations
// answer asynchronously: the callback runs exactly once, on the thread of `context`, unless
// `context` is gone by then. Neither fails; what cannot be read or moved narrows the answer.
class WindowAccessing {
public:
    virtual ~WindowAccessing() = default;

    // Whether the windows can be reached at all (an X connection is open).
    virtual bool isAvailable() const = 0;
    // The records of every qualifying window open now, application by application.
    virtual void capture(QObject* context, std::function<void(QList<WindowRecord>)> done) = 0;
    // Moves the open windows that match `records`; answers how many were moved.
    virtual void restore(const QList<WindowRecord>& records, QObject* context, std::function<void(int)> done) = 0;
};

} // namespace ModuleWindowLayouts
