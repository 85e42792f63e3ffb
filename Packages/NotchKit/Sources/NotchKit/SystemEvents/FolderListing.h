#pragma once

#include <NotchKit/SystemEvents/FolderEntry.h>

#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace NotchKit {

// Lists the files of one folder.
class FolderListing {
public:
    // The entries, or none when the folder cannot be read.
    using Listing = std::optional<std::vector<FolderEntry>>;
    using Done = std::function<void(Listing)>;

    virtual ~FolderListing() = default;
    // Lists away from the calling thread and answers once on `context`'s thread; never when
    // `context` is gone by then.
    virtual void list(QObject* context, Done done) = 0;
};

} // namespace NotchKit
