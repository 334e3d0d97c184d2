#pragma once
#include "platform/loginitem/LoginItem.hpp"

namespace vorelo {

// A login item in memory; failure makes every change fail with that description.
class MemoryLoginItem final : public LoginItem {
public:
    bool isEnabled() const override { return enabled; }
    std::optional<QString> setEnabled(bool on) override
    {
        ++changes;
        if (failure)
            return failure;
        enabled = on && !needsApproval;
        return std::nullopt;
    }
    bool enabled = false;
    bool needsApproval = false; // registered but not yet allowed by the user
    std::optional<QString> failure;
    int changes = 0;
};

} // namespace vorelo
