#pragma once
#include "kit/Date.hpp"
#include "kit/ReminderSettings.hpp"
#include "platform/calendar/EventStore.hpp"
#include "platform/camera/CameraProbe.hpp"
#include "platform/microphone/MicrophoneProbe.hpp"
#include "platform/windows/WindowSystem.hpp"

#include <QObject>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vorelo {

class Defaults;

// Decides whether the user is busy right now (camera, microphone, full screen, calendar event), so
// that a due reminder waits. Answers are cached for 5 s.
class BusyDetector {
public:
    // What the detector asks. A missing probe answers "not busy".
    struct Probes {
        std::unique_ptr<CameraProbe> camera;
        std::unique_ptr<MicrophoneProbe> microphone;
        std::unique_ptr<WindowSystem> windows;
        // The application's screens, for window systems without sizes of their own.
        std::function<std::vector<QSizeF>()> screenSizes;
        // Where the desktop tells nothing of its windows: another program's idle inhibitor counts as
        // full screen.
        std::unique_ptr<IdleInhibitors> inhibitors;
        std::unique_ptr<EventStore> events;
        // This process: its windows never count as someone else's full screen.
        qint64 ownPid = 0;
    };

    // Seconds an answer is reused for.
    static constexpr double cacheSeconds = 5;

    // A detector with no probes: never busy, no calendar access.
    BusyDetector();
    explicit BusyDetector(Probes probes);
    virtual ~BusyDetector();
    BusyDetector(const BusyDetector &) = delete;
    BusyDetector &operator=(const BusyDetector &) = delete;

    // The detector of this session: /proc, /dev and ALSA for camera and microphone, the window list
    // the desktop offers (X11, KWin, wlroots; GNOME's idle inhibitors on Wayland) with Qt's screens,
    // and the calendar files chosen by the user (remembered in `standard`, which must outlive the
    // detector).
    static std::unique_ptr<BusyDetector> forSession(Defaults &standard);

    // The localized reason, or none when the user is free.
    virtual std::optional<QString> busyReason(const tamble::ReminderSettings &settings, tamble::Date now);
    // Asks the user for calendar access; done(granted) runs later on the main thread.
    virtual void requestCalendarAccess(std::function<void(bool)> done);
    // Whether the calendar check has full access now.
    virtual bool hasFullCalendarAccess() const;

    bool isCameraInUse();
    bool isMicrophoneInUse();
    bool isFrontmostAppFullScreen();
    bool isInCalendarEvent(tamble::Date now);
    // The entry is a normal window of process pid as large as one of the screens (within a point).
    static bool windowCoversScreen(const WindowInfo &entry, qint64 pid, const std::vector<QSizeF> &screenSizes);

private:
    struct Cached {
        tamble::Date at;
        std::optional<QString> reason;
    };

    Probes probes_;
    std::optional<Cached> cached_;
    // Owns the queued access answers, so none arrives after the detector is gone.
    std::unique_ptr<QObject> context_;
};

} // namespace vorelo
