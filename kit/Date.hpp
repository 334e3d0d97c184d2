#pragma once
#include <compare>

namespace tamble {

// An absolute instant: seconds since 2001-01-01 00:00:00 UTC, with sub-second precision. Stored
// and compared exactly as the double that the JSON records hold.
struct Date {
    double seconds = 0;

    constexpr Date() = default;
    constexpr explicit Date(double secondsSinceReference) : seconds(secondsSinceReference) {}

    // Seconds between 2001-01-01 and 1970-01-01.
    static constexpr double unixEpochOffset = 978307200.0;
    static constexpr Date fromUnix(double unixSeconds) { return Date(unixSeconds - unixEpochOffset); }
    constexpr double toUnix() const { return seconds + unixEpochOffset; }

    constexpr Date operator+(double s) const { return Date(seconds + s); }
    constexpr Date operator-(double s) const { return Date(seconds - s); }
    constexpr double operator-(Date other) const { return seconds - other.seconds; }
    constexpr auto operator<=>(const Date &) const = default;
};

} // namespace tamble
