#pragma once
#include "platform/focus/DoNotDisturb.hpp"

namespace vorelo {

// Do-Not-Disturb that the test turns on and off.
class ManualDoNotDisturb final : public DoNotDisturb {
public:
    using DoNotDisturb::DoNotDisturb;

    std::optional<bool> state() const override { return state_; }
    void set(std::optional<bool> state)
    {
        if (state == state_)
            return;
        state_ = state;
        emit stateChanged();
    }

private:
    std::optional<bool> state_;
};

} // namespace vorelo
