// The stored records a damaged file or another program can hand us: settings, statistics and the
// widget snapshot. Each must decode or refuse without crashing, and re-encode what it accepts.
#include "kit/ReminderSettings.hpp"
#include "kit/Stats.hpp"
#include "kit/WidgetSnapshot.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    if (const auto settings = tamble::ReminderSettings::fromJson(text))
        (void)settings->toJson();
    if (const auto stats = tamble::Stats::fromJson(text))
        (void)stats->toJson();
    if (const auto snapshot = tamble::WidgetSnapshot::fromJson(text))
        (void)snapshot->toJson();
    return 0;
}
