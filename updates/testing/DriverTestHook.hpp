#pragma once

namespace vorelo::updates {

// Test builds only: the updater's windows can be listed and their buttons pressed over the session
// bus (object /app/vorelo/Vorelo/UpdateWindows), so end-to-end tests answer them as a person would.
void installDriverTestHook();

} // namespace vorelo::updates
