#pragma once
#include "kit/Date.hpp"
#include "kit/WidgetSnapshot.hpp"

namespace vorelo {

// One timeline entry: when it was made and the record to draw.
struct Entry {
    tamble::Date date;
    tamble::WidgetSnapshot snap;

    bool operator==(const Entry &) const = default;
};

} // namespace vorelo
