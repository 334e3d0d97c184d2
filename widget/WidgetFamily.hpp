#pragma once

namespace vorelo {

// The sizes the Today widget comes in.
enum class WidgetFamily { systemSmall, systemMedium };

} // namespace vorelo
