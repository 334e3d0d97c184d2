#pragma once
#include <QString>

namespace vorelo::actionsbus {

// The actions object on the session bus. Bus name: the application id (claimed by the running
// application). Object path: the id with '.' as '/', e.g. /app/vorelo/Vorelo. Interface:
// "<app id>.Actions", with the methods
//   StartBreak()          StartEyeBreak()          LogStandUp() -> s (the dialog text)
//   Pause(s length)       (a PauseLength raw value) Resume()
// Errors: "<app id>.Error.NotRunning" (the controller did not appear), "<app id>.Error.NotSaved"
// (done, but the change could not be saved; the message says why), "<app id>.Error.Cancelled",
// org.freedesktop.DBus.Error.InvalidArgs (wrong arguments, unknown pause length),
// org.freedesktop.DBus.Error.AccessDenied (a caller of another user), UnknownMethod.
inline QString objectPath(const QString &appId)
{
    return QLatin1Char('/') + QString(appId).replace(QLatin1Char('.'), QLatin1Char('/'));
}
inline QString interfaceName(const QString &appId) { return appId + QLatin1String(".Actions"); }
inline QString notRunningError(const QString &appId) { return appId + QLatin1String(".Error.NotRunning"); }
inline QString notSavedError(const QString &appId) { return appId + QLatin1String(".Error.NotSaved"); }
inline QString cancelledError(const QString &appId) { return appId + QLatin1String(".Error.Cancelled"); }

inline constexpr const char *startBreak = "StartBreak";
inline constexpr const char *startEyeBreak = "StartEyeBreak";
inline constexpr const char *logStandUp = "LogStandUp";
inline constexpr const char *pause = "Pause";
inline constexpr const char *resume = "Resume";

} // namespace vorelo::actionsbus
