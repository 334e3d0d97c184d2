#pragma once
#include "platform/session/SessionEvents.hpp"

#include <QByteArray>
#include <QDBusConnection>
#include <memory>

namespace vorelo {

class LogindMonitor;
class ScreenSaverMonitor;
class DpmsMonitor;

// SessionEvents of a Linux desktop: logind's PrepareForSleep for sleep and wake, the display's
// DPMS level for the screens, and the screensaver's ActiveChanged together with the logind
// session's lock state for locking. Lock and unlock are announced once per change, whichever
// source tells first.
class LinuxSessionEvents final : public SessionEvents {
    Q_OBJECT
public:
    struct Options {
        QString sessionId;      // XDG_SESSION_ID
        quint32 pid = 0;        // this process, to find the session when there is no id
        QByteArray displayName; // empty: DISPLAY; DPMS is not watched without an X display
        bool watchDpms = true;
        int dpmsPollMs = 2000;
    };

    LinuxSessionEvents(QDBusConnection systemBus, QDBusConnection sessionBus, Options options, QObject *parent = nullptr);
    ~LinuxSessionEvents() override;

    // The environment's buses, session and display.
    static std::unique_ptr<LinuxSessionEvents> forThisSession(QObject *parent = nullptr);

    LogindMonitor &logind() { return *logind_; }
    DpmsMonitor *dpms() { return dpms_.get(); }

private:
    void setLocked(bool locked);

    std::unique_ptr<LogindMonitor> logind_;
    std::unique_ptr<ScreenSaverMonitor> screenSaver_;
    std::unique_ptr<DpmsMonitor> dpms_;
    bool locked_ = false;
};

} // namespace vorelo
