#pragma once
#include "platform/idle/IdleTime.hpp"

namespace vorelo {

// Idle seconds chosen by the test; counts the queries.
class FakeIdleTime final : public IdleTime {
public:
    double secondsSinceLastInput() override
    {
        ++queries;
        return seconds;
    }
    double seconds = 0;
    int queries = 0;
};

} // namespace vorelo
