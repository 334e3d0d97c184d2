/*
 * Decides whether a due reminder should wait by asking optional probes for the camera, microphone,
 * window list or idle inhibitors, and calendar. forSession picks these probes for the running
 * desktop. busyReason asks them in a fixed order, stops at the first that reports busy, and caches
 * the localized reason with its time, so calls within cacheSeconds reuse it. Every probe call goes
 * through guarded, so a missing probe, or one that throws, counts as free. Calendar access answers
 * are posted back through context_, a QObject the detector owns, so none runs once the detector is
 * gone.
 */
#include "app/controller/BusyDetector.hpp"

#include "platform/calendar/ical/CalendarSourceDialog.hpp"
#include "platform/calendar/ical/ICalEventStore.hpp"
#include "platform/camera/v4l/V4lCameraProbe.hpp"
#include "platform/defaults/Defaults.hpp"
#include "platform/microphone/alsa/AlsaMicrophoneProbe.hpp"
#include "platform/texts/Texts.hpp"
#include "platform/windows/qt/QtScreenSizes.hpp"
#include "platform/desktop/DesktopSession.hpp"
#include "platform/windows/gnome/GnomeIdleInhibitors.hpp"
#include "platform/windows/kwin/KWinWindowSystem.hpp"
#include "platform/windows/wlroots/ForeignToplevelWindowSystem.hpp"
#include "platform/windows/x11/X11WindowSystem.hpp"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace vorelo {

namespace {

// A probe that throws is a probe that failed: the user counts as free.
template <typename F> bool guarded(F &&probe)
{
    // catch (...) also covers exceptions that do not derive from std::exception.
    try {
        return probe();
    } catch (...) {
        return false;
    }
}

} // namespace

// Empty Probes: every pointer is null, screenSizes is empty and ownPid is 0, so each check returns
// false.
BusyDetector::BusyDetector() : BusyDetector(Probes{}) {}

// context_ exists from construction on, so requestCalendarAccess can always take a QPointer to it.
BusyDetector::BusyDetector(Probes probes) : probes_(std::move(probes)), context_(std::make_unique<QObject>()) {}

BusyDetector::~BusyDetector() = default;

std::unique_ptr<BusyDetector> BusyDetector::forSession(Defaults &standard)
{
    Probes p;
    p.camera = std::make_unique<V4lCameraProbe>();
    p.microphone = std::make_unique<AlsaMicrophoneProbe>();
    const QString appId = QGuiApplication::desktopFileName();
    // Only the source that sessionBackends names is tried. A KWin or wlroots source that reports
    // itself unavailable is dropped, which leaves p.windows null with no fallback to another
    // source.
    switch (sessionBackends().fullScreen) {
    case FullScreenSource::x11WindowList:
        p.windows = std::make_unique<X11WindowSystem>();
        break;
    case FullScreenSource::kwinScript:
        if (auto kwin = std::make_unique<KWinWindowSystem>(QDBusConnection::sessionBus()); kwin->isAvailable())
            p.windows = std::move(kwin);
        break;
    case FullScreenSource::wlrForeignToplevel:
        if (auto wlr = std::make_unique<ForeignToplevelWindowSystem>(appId, ::getpid()); wlr->isAvailable())
            p.windows = std::move(wlr);
        break;
    case FullScreenSource::gnomeInhibitors:
        // Here the window list stays null, and full screen is judged by idle inhibitors that other
        // programs hold.
        p.inhibitors = std::make_unique<GnomeIdleInhibitors>(QDBusConnection::sessionBus(), appId);
        break;
    case FullScreenSource::none:
        break;
    }
    if (!p.windows && !p.inhibitors)
        qInfo("This desktop tells nothing of its windows; full-screen programs do not hold reminders.");
    // This is the fallback that isFrontmostAppFullScreen uses when the window system reports no
    // sizes of its own.
    p.screenSizes = qtScreenSizes;
    p.events = std::make_unique<ICalEventStore>(standard, chooseCalendarSources,
                                                QTimeZone::systemTimeZoneId().toStdString());
    // Lets the full-screen check skip this process's own windows.
    p.ownPid = ::getpid();
    return std::make_unique<BusyDetector>(std::move(p));
}

std::optional<QString> BusyDetector::busyReason(const tamble::ReminderSettings &settings, tamble::Date now)
{
    // A negative difference (the clock went back) also reuses the answer.
    if (cached_ && now - cached_->at < cacheSeconds)
        return cached_->reason;

    // These are untranslated keys; text() localizes only the chosen one, once all checks are done.
    const char *reason = nullptr;
    // A single setting gates camera, microphone and full screen, and the first hit wins: with
    // camera and microphone both on, the reason names the camera.
    if (settings.holdDuringMeetings) {
        if (isCameraInUse())
            reason = "Your camera is on";
        else if (isMicrophoneInUse())
            reason = "Your microphone is on";
        else if (isFrontmostAppFullScreen())
            reason = "You're presenting or watching full screen";
    }
    // The calendar is read only when nothing else held and full access is granted.
    if (!reason && settings.holdDuringCalendarEvents && hasFullCalendarAccess() && isInCalendarEvent(now))
        reason = "You're in a calendar event";

    // A free answer is cached too. Cached at 100, a call at 104.9 reuses it even if the camera has
    // just turned on; a call at 105 asks the probes again.
    cached_ = Cached{now, reason ? std::optional<QString>(text(reason)) : std::nullopt};
    return cached_->reason;
}

void BusyDetector::requestCalendarAccess(std::function<void(bool)> done)
{
    // The answer always arrives from the event loop, never inside this call.
    QPointer<QObject> context = context_.get();
    // However the store answers, the queued call runs done in context_'s thread on a later turn of
    // the event loop. If the detector is gone, context is null and done is dropped.
    auto answer = [context, done](bool granted) {
        if (context)
            QMetaObject::invokeMethod(context, [done, granted] { done(granted); }, Qt::QueuedConnection);
    };
    // Without a store the answer is a refusal, still delivered later through answer.
    if (!probes_.events) {
        answer(false);
        return;
    }
    // A request that throws counts as refused.
    try {
        probes_.events->requestFullAccess(answer);
    } catch (...) {
        answer(false);
    }
}

// The && stops at a null store, so guarded never dereferences it.
bool BusyDetector::hasFullCalendarAccess() const
{
    return probes_.events && guarded([&] { return probes_.events->hasFullAccess(); });
}

bool BusyDetector::isCameraInUse()
{
    return probes_.camera && guarded([&] { return probes_.camera->isCameraInUse(); });
}

bool BusyDetector::isMicrophoneInUse()
{
    return probes_.microphone && guarded([&] { return probes_.microphone->isMicrophoneInUse(); });
}

bool BusyDetector::isFrontmostAppFullScreen()
{
    // The frontmost application counts only if it is not the desktop and not this process, and one
    // of its own windows matches a screen size.
    const bool windowCovers = probes_.windows && guarded([&] {
        const auto app = probes_.windows->frontmostApplication();
        if (!app || app->isDesktop || app->pid == probes_.ownPid)
            return false;
        // Sizes in the window list's own units where it has them (a compositor's logical pixels).
        auto sizes = probes_.windows->screenSizes();
        // When both sources give no sizes the list is empty, and then no window can match.
        if (!sizes)
            sizes = probes_.screenSizes ? probes_.screenSizes() : std::vector<QSizeF>();
        const auto windows = probes_.windows->onScreenWindows();
        return std::any_of(windows.begin(), windows.end(),
                           [&](const WindowInfo &w) { return windowCoversScreen(w, app->pid, *sizes); });
    });
    // Inhibitors are asked only when the window check found nothing; if both probes are given,
    // either one can report full screen.
    return windowCovers || (probes_.inhibitors && guarded([&] { return probes_.inhibitors->heldByAnotherProgram(); }));
}

bool BusyDetector::windowCoversScreen(const WindowInfo &entry, qint64 pid, const std::vector<QSizeF> &screenSizes)
{
    if (entry.ownerPid != pid || entry.layer != 0 || !entry.size)
        return false;
    // The window need not be on that screen: any screen of its size will do.
    return std::any_of(screenSizes.begin(), screenSizes.end(), [&](const QSizeF &screen) {
        // The tolerance is under one unit per side: a 1919.5×1080 window matches a 1920×1080
        // screen, while a 1919×1080 window does not.
        return std::abs(screen.width() - entry.size->width()) < 1 && std::abs(screen.height() - entry.size->height()) < 1;
    });
}

bool BusyDetector::isInCalendarEvent(tamble::Date now)
{
    if (!probes_.events)
        return false;
    // The store is asked for events within a minute on either side of now. All-day and free events
    // never hold: a busy event from 10:00 to 10:30 holds at 10:00:00 but not at 10:30:00.
    return guarded([&] {
        // From its first second up to, not including, its end.
        for (const CalendarEvent &e : probes_.events->events(now - 60, now + 60))
            if (!e.isAllDay && !e.isFree && e.start <= now && e.end > now)
                return true;
        return false;
    });
}

} // namespace vorelo
