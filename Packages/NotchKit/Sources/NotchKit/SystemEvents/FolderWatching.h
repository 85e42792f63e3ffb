#pragma once

#include <functional>

namespace NotchKit {

// Tells when the contents of one folder change. Main thread.
class FolderWatching {
public:
    virtual ~FolderWatching() = default;
    // Replaces a running watch; `handler` runs on the main thread after each change. False when
    // the folder cannot be watched.
    virtual bool start(std::function<void()> handler) = 0;
    virtual void stop() = 0;
};

} // namespace NotchKit
