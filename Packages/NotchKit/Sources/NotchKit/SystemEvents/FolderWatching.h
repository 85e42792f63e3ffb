#pragma once

namespace NotchKit {

// Tells when the contents of one folder change.
class FolderWatching {
public:
    virtual ~FolderWatching() = default;
};

} // namespace NotchKit
