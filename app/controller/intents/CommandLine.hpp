#pragma once
#include <optional>

namespace vorelo {

// The command line of the program `vorelo`:
//   vorelo --action start-break | start-eye-break | log-stand-up | pause[=<length>] | resume
//   vorelo --focus-filter pause|on
//   vorelo --help
// An action is run by the running instance over the session bus (D-Bus activation starts it when
// needed); its dialog is printed to standard output, a failure's text to standard error.
// --focus-filter stores the Focus filter's parameter and prints its display representation.
// For any of these the whole job is done here (with a QCoreApplication of its own when there is
// none) and the exit status comes back: 0 done, 1 the action failed, 2 a usage error. For a normal
// launch the answer is none.
std::optional<int> handleCommandLine(int argc, char **argv);

} // namespace vorelo
