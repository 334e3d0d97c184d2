#pragma once
#include "platform/focus/DoNotDisturb.hpp"

namespace vorelo {

// Do-Not-Disturb that the test turns on and off.
class ManualDoNotDisturb final : public DoNotDisturb {
public:
    using DoNotDisturb::DoNotDisturb;

    std::optional<bool> state() const override { return known_ ? std::optional<bool>(on_) : std::nullopt; }
    void set(std::optional<bool> state)
    {
        const bool known = state.has_value();
        const bool on = state.value_or(false);
        if (known == known_ && on == on_)
            return;
        known_ = known;
        on_ = on;
        emit stateChanged();
    }

private:
    // Two plain flags: GCC takes a stored optional<bool> for uninitialized.
    bool known_ = false;
    bool on_ = false;
};

} // namespace vorelo
