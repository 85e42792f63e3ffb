#pragma once

namespace NotchKit {

// Answers whether the internet is reachable beyond the local link.
class InternetChecking {
public:
    virtual ~InternetChecking() = default;
};

} // namespace NotchKit
