#pragma once
#include "kit/Date.hpp"
#include "widget/Entry.hpp"

namespace vorelo {

// A timeline of one entry; the host asks for a new one once reloadAfter has passed.
struct Timeline {
    Entry entry;
    tamble::Date reloadAfter;

    bool operator==(const Timeline &) const = default;
};

} // namespace vorelo
