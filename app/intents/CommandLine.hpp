#pragma once

namespace vorelo {

// The command line of the program `vorelo`:
//   vorelo --action start-break | start-eye-break | log-stand-up | pause[=<length>] | resume
//   vorelo --focus-filter pause|on
//   vorelo --help
// An action is run by the running instance over the session bus (D-Bus activation starts it when
// needed); its dialog is printed to standard output, a failure's text to standard error.
// --focus-filter stores the Focus filter's parameter and prints its display representation.
// For any of these the whole job is done here (with a QCoreApplication of its own when there is
// none) and the process ends with its status: 0 done, 1 the action failed, 2 a usage error. For a
// normal launch it returns.
void handleCommandLine(int argc, char **argv);

} // namespace vorelo
