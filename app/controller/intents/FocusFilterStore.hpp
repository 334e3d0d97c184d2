#pragma once
#include "app/controller/intents/TambleFocusFilter.hpp"

#include <QString>

namespace vorelo {

class Defaults;

// Where the Focus filter's parameter is kept: its own small suite, outside the controller's, so
// that `vorelo --focus-filter` can set it whether or not the application runs.
namespace focusfilterstore {

inline constexpr const char *pauseRemindersKey = "pauseReminders";

// $XDG_CONFIG_HOME/vorelo/focus-filter.json
QString path();
// The filter as configured (pauseReminders false when never set).
TambleFocusFilter load(const Defaults &suite);
void save(Defaults &suite, const TambleFocusFilter &filter);

} // namespace focusfilterstore
} // namespace vorelo
