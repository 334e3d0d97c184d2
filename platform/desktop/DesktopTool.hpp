#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;

namespace vorelo {

// How long a desktop tool (gsettings, xdg-mime) may take to answer: a stuck settings daemon or a
// hung lookup gives no answer rather than holding one back for good.
inline constexpr int desktopToolTimeoutMs = 5000;

// Runs a command-line tool of the desktop once, without ever waiting for it: done gets what it
// printed when it exits with status 0, or nothing when it is missing, fails or does not finish
// within timeoutMs. done is called once, on context's thread, and never once context is gone.
// A tool that is cut short (timed out, or context went) is killed with whatever it started, and
// reaped later by the event loop: nobody waits for its end, not even at quit.
void askDesktopTool(const QString &program, const QStringList &arguments, QObject *context,
                    std::function<void(std::optional<QByteArray> output)> done, int timeoutMs = desktopToolTimeoutMs);

} // namespace vorelo
