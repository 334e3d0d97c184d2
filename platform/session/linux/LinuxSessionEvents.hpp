#pragma once
#include "platform/desktop/DesktopSession.hpp"
#include "platform/session/SessionEvents.hpp"

#include <QByteArray>
#include <QDBusConnection>
#include <memory>

namespace vorelo {

class LogindMonitor;
class ScreenSaverMonitor;
class DpmsMonitor;
class MutterPowerSaveMonitor;
class KWinDpmsMonitor;

// SessionEvents of a Linux desktop: logind's PrepareForSleep for sleep and wake; for the screens the
// X display's DPMS level, or on Wayland GNOME's power-save mode, KWin's output power states or else
// logind's idle hint; and the screensaver's ActiveChanged together with the logind session's lock
// state for locking. Lock and unlock, screens asleep and awake, are announced once per change.
class LinuxSessionEvents final : public SessionEvents {
    Q_OBJECT
public:
    struct Options {
        QString sessionId;      // XDG_SESSION_ID
        quint32 pid = 0;        // this process, to find the session when there is no id
        QByteArray displayName; // empty: DISPLAY; DPMS is not watched without an X display
        bool watchScreens = true;
        int dpmsPollMs = 2000;
        ScreenPowerSource screens = ScreenPowerSource::dpms;
        QByteArray waylandSocket; // for KWin's power states; empty: WAYLAND_DISPLAY
    };

    LinuxSessionEvents(QDBusConnection systemBus, QDBusConnection sessionBus, Options options, QObject *parent = nullptr);
    ~LinuxSessionEvents() override;

    // The environment's buses, session and display.
    static std::unique_ptr<LinuxSessionEvents> forThisSession(QObject *parent = nullptr);

    LogindMonitor &logind() { return *logind_; }
    DpmsMonitor *dpms() { return dpms_.get(); }

private:
    void setLocked(bool locked);
    void setScreensAsleep(bool asleep);

    std::unique_ptr<LogindMonitor> logind_;
    std::unique_ptr<ScreenSaverMonitor> screenSaver_;
    std::unique_ptr<DpmsMonitor> dpms_;
    std::unique_ptr<MutterPowerSaveMonitor> mutter_;
    std::unique_ptr<KWinDpmsMonitor> kwinDpms_;
    bool locked_ = false;
    bool screensAsleep_ = false;
};

} // namespace vorelo
