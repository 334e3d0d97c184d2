#pragma once
#include <QString>

namespace vorelo::updates {

// Starts program as the successor of this process: detached, and told (through its environment)
// to wait until this process has ended before it claims the single instance. False when it could
// not be started.
bool startSuccessor(const QString &program);

// In a program started by startSuccessor: waits until the process it replaces has ended, at most
// timeoutMs, and returns true. Returns false at once in a program started any other way.
bool waitForPredecessor(int timeoutMs = 30000);

} // namespace vorelo::updates
