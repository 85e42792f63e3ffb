#pragma once

namespace NotchKit {

// Lists the files of one folder.
class FolderListing {
public:
    virtual ~FolderListing() = default;
};

} // namespace NotchKit
