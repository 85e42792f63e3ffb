#pragma once

#include <QString>

#include <expected>

namespace Brimvale {

// Whether the application opens when the user logs in. The system's own record is the only
// truth: nothing of it is kept in the application's settings, and it is read again after
// every change.
class LoginItemService {
public:
    enum class Error {
        // The folder the item lives in cannot be made or is not a folder.
        folderUnavailable,
        // The item could not be written in full, or not put in place.
        writeFailed,
        // The item is there and could not be taken away.
        removeFailed,
    };

    virtual ~LoginItemService() = default;

    virtual bool isEnabled() const = 0;
    // Adds (true) or removes (false) the item; a failure leaves what was there before.
    virtual std::expected<void, Error> setEnabled(bool enabled) = 0;
    // The folder to look in when a change fails, as the user would type it.
    virtual QString folderPath() const = 0;
};

} // namespace Brimvale
