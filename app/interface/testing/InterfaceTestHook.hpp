#pragma once
#include <functional>

namespace vorelo {

// Test builds only: over the session bus (object /app/vorelo/Vorelo/Interface), end-to-end tests
// press "Check for Updates…", open and close the catalogue's window and read and answer the alerts, as a
// person would.
void installInterfaceTestHook(std::function<void()> checkForUpdates);

} // namespace vorelo
