#pragma once
#include "app/intents/TambleFocusFilter.hpp"

#include <QString>
#include <memory>

namespace vorelo {

class Defaults;
class FileDefaults;

// Where the Focus filter's parameter is kept: its own small suite, outside the controller's, so
// that `vorelo --focus-filter` can set it whether or not the application runs.
namespace focusfilterstore {

inline constexpr const char *pauseRemindersKey = "pauseReminders";

// $XDG_CONFIG_HOME/vorelo/focus-filter.json
QString path();
// The suite in its file, its folder made first so that changes by another process are seen
// even before anything was stored.
std::unique_ptr<FileDefaults> openSuite();
// The filter as configured (pauseReminders false when never set).
TambleFocusFilter load(const Defaults &suite);
void save(Defaults &suite, const TambleFocusFilter &filter);

} // namespace focusfilterstore
} // namespace vorelo
