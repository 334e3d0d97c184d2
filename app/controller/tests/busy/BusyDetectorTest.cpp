/*
 * Tests BusyDetector over stub probes. Fixture hands the stubs to the detector but keeps raw
 * pointers to them, so each case can set their fields and read their call counters. The cases
 * check several things: the order camera, microphone, full screen, then calendar; that the meeting
 * hold gates the first three checks and the calendar hold gates the last; that the first reason
 * stops the pass; that an answer is reused for 5 s; how closely a window must match a screen to
 * cover it; and that calendar access is answered from the event loop.
 */
#include "app/controller/BusyDetector.hpp"
#include "platform/calendar/test/MemoryEventStore.hpp"
#include "platform/camera/test/StubCameraProbe.hpp"
#include "platform/microphone/test/StubMicrophoneProbe.hpp"
#include "platform/texts/Texts.hpp"
#include "platform/windows/test/StubWindowSystem.hpp"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace vorelo;
using tamble::Date;
using tamble::ReminderSettings;

namespace {

constexpr qint64 kOwnPid = 100;
constexpr qint64 kPlayerPid = 200;
const Date kNow(750000000);

// A detector over doubles; the doubles stay reachable through the raw pointers.
struct Fixture {
    // The detector owns these once the constructor runs; the pointers stay valid only while the
    // detector lives.
    StubCameraProbe *camera = new StubCameraProbe;
    StubMicrophoneProbe *microphone = new StubMicrophoneProbe;
    StubWindowSystem *windows = new StubWindowSystem;
    MemoryEventStore *events = new MemoryEventStore;
    std::unique_ptr<BusyDetector> detector;

    Fixture()
    {
        BusyDetector::Probes p;
        p.camera.reset(camera);
        p.microphone.reset(microphone);
        p.windows.reset(windows);
        p.events.reset(events);
        // The application's own screens. A window must match one of them unless the window system
        // reports sizes of its own.
        p.screenSizes = [] { return std::vector<QSizeF>{QSizeF(1920, 1080), QSizeF(2560, 1440)}; };
        p.ownPid = kOwnPid;
        detector = std::make_unique<BusyDetector>(std::move(p));
    }

    void fullScreenPlayer()
    {
        // The player is frontmost and is not the desktop.
        windows->frontmost = FrontmostApplication{kPlayerPid, false};
        // The player's window is on layer 0 and matches the second screen exactly.
        windows->windows = {WindowInfo{kPlayerPid, 0, QSizeF(2560, 1440)}};
    }
    void meetingNow()
    {
        events->fullAccess = true;
        // The event runs from 10 min before kNow to 20 min after it. It is neither all-day nor
        // marked free.
        events->stored = {CalendarEvent{kNow - 600, kNow + 1200, false, false}};
    }
};

ReminderSettings holds(bool meetings, bool calendar)
{
    ReminderSettings s;
    s.holdDuringMeetings = meetings;
    s.holdDuringCalendarEvents = calendar;
    return s;
}

// The expected texts come through text(), just as the detector's reasons do.
const QString kCamera = text("Your camera is on");
const QString kMicrophone = text("Your microphone is on");
const QString kFullScreen = text("You're presenting or watching full screen");
const QString kCalendar = text("You're in a calendar event");

} // namespace

TEST(BusyDetector, ChecksInOrderUnderTheirHolds)
{
    struct Case {
        const char *what;
        bool camera, microphone, fullScreen, meeting, calendarAccess;
        bool holdMeetings, holdCalendar;
        std::optional<QString> reason;
    };
    const std::vector<Case> cases = {
        {"nothing going on", false, false, false, false, false, true, true, std::nullopt},
        {"camera and microphone: the camera's", true, true, true, true, true, true, true, kCamera},
        {"microphone", false, true, true, false, false, true, false, kMicrophone},
        {"full screen", false, false, true, true, true, true, true, kFullScreen},
        {"calendar event", false, false, false, true, true, true, true, kCalendar},
        {"meeting hold off, camera on, calendar event", true, true, true, true, true, false, true, kCalendar},
        {"both holds off", true, true, true, true, true, false, false, std::nullopt},
        {"calendar event without access", false, false, false, true, false, true, true, std::nullopt},
        {"calendar event with the calendar hold off", false, false, false, true, true, true, false, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case, so no cached answer from an earlier case is reused.
        Fixture f;
        f.camera->inUse = c.camera;
        f.microphone->inUse = c.microphone;
        if (c.fullScreen)
            f.fullScreenPlayer();
        if (c.meeting)
            f.meetingNow();
        // Set after meetingNow(), so a case can have the meeting without access.
        f.events->fullAccess = c.calendarAccess;
        EXPECT_EQ(f.detector->busyReason(holds(c.holdMeetings, c.holdCalendar), kNow), c.reason);
    }
}

// The camera's reason returns before the microphone, window list or calendar is touched, as the
// zero counters show.
TEST(BusyDetector, AMeetingReasonEndsTheChecks)
{
    Fixture f;
    f.camera->inUse = true;
    f.meetingNow();
    EXPECT_EQ(f.detector->busyReason(holds(true, true), kNow), kCamera);
    EXPECT_EQ(f.microphone->calls, 0);
    EXPECT_EQ(f.windows->listReads, 0);
    EXPECT_EQ(f.events->queries, 0);
}

TEST(BusyDetector, AnswersAreReusedForFiveSecondsWhateverTheSettings)
{
    Fixture f;
    f.camera->inUse = true;
    EXPECT_EQ(f.detector->busyReason(holds(true, false), kNow), kCamera);

    // Holds off, camera off: the cached answer stands for 5 s, and for any earlier time.
    f.camera->inUse = false;
    // From kNow, offsets below 5 s and any earlier time reuse the answer; the camera is read only
    // once.
    for (double dt : {0.0, 1.0, 4.999, -3.0, -3600.0})
        EXPECT_EQ(f.detector->busyReason(holds(false, false), kNow + dt), kCamera) << dt;
    EXPECT_EQ(f.camera->calls, 1);

    // At +5 the cache expires, and the holds-off pass finds nothing.
    EXPECT_EQ(f.detector->busyReason(holds(false, false), kNow + 5), std::nullopt);
    // A "free" answer is cached as well.
    f.camera->inUse = true;
    // +9 falls within 5 s of the +5 pass, so that pass's free answer is reused even though the
    // camera is on again. At +10 a new pass reads the camera.
    EXPECT_EQ(f.detector->busyReason(holds(true, false), kNow + 9), std::nullopt);
    EXPECT_EQ(f.camera->calls, 1);
    EXPECT_EQ(f.detector->busyReason(holds(true, false), kNow + 10), kCamera);
}

// A window covers a screen when its pid is the one given, its layer is 0, and both sides are less
// than one point from the same screen's sides. So 1919.5 and 1920.99 pass, while 1919, 1921 and
// 1918.9 fail.
TEST(BusyDetector, WindowCoversAScreenWithinOnePoint)
{
    const std::vector<QSizeF> screens{QSizeF(1920, 1080), QSizeF(1280, 800)};
    struct Case {
        const char *what;
        WindowInfo window;
        bool covers;
    };
    const std::vector<Case> cases = {
        {"exactly the screen", {kPlayerPid, 0, QSizeF(1920, 1080)}, true},
        {"half a point narrower", {kPlayerPid, 0, QSizeF(1919.5, 1080)}, true},
        {"half a point shorter", {kPlayerPid, 0, QSizeF(1920, 1079.5)}, true},
        {"just under a point off both ways", {kPlayerPid, 0, QSizeF(1920.99, 1079.01)}, true},
        {"a whole point narrower", {kPlayerPid, 0, QSizeF(1919, 1080)}, false},
        {"a whole point wider", {kPlayerPid, 0, QSizeF(1921, 1080)}, false},
        {"1.1 points narrower", {kPlayerPid, 0, QSizeF(1918.9, 1080)}, false},
        {"a whole point shorter", {kPlayerPid, 0, QSizeF(1920, 1079)}, false},
        {"a whole point taller", {kPlayerPid, 0, QSizeF(1920, 1081)}, false},
        {"one screen's width, the other's height", {kPlayerPid, 0, QSizeF(1920, 800)}, false},
        {"the size of the other screen", {kPlayerPid, 0, QSizeF(1280, 800)}, true},
        {"another process", {kPlayerPid + 1, 0, QSizeF(1920, 1080)}, false},
        {"an always-on-top layer", {kPlayerPid, 3, QSizeF(1920, 1080)}, false},
        {"no owner", {std::nullopt, 0, QSizeF(1920, 1080)}, false},
        {"no layer", {kPlayerPid, std::nullopt, QSizeF(1920, 1080)}, false},
        {"no size", {kPlayerPid, 0, std::nullopt}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BusyDetector::windowCoversScreen(c.window, kPlayerPid, screens), c.covers);
    }
    // With no screens, nothing can be covered.
    EXPECT_FALSE(BusyDetector::windowCoversScreen({kPlayerPid, 0, QSizeF(1920, 1080)}, kPlayerPid, {}));
}

TEST(BusyDetector, FullScreenCountsOnlyForTheFrontmostOtherApplication)
{
    struct Case {
        const char *what;
        std::optional<FrontmostApplication> front;
        bool fullScreen;
    };
    const std::vector<Case> cases = {
        {"a player in front", FrontmostApplication{kPlayerPid, false}, true},
        {"nothing in front", std::nullopt, false},
        {"the desktop in front", FrontmostApplication{kPlayerPid, true}, false},
        {"this application in front", FrontmostApplication{kOwnPid, false}, false},
        {"another application in front of the player", FrontmostApplication{kPlayerPid + 1, false}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.windows->frontmost = c.front;
        // Our own window is also full size. Only the frontmost pid's windows are measured, and
        // never ours or the desktop's.
        f.windows->windows = {WindowInfo{kOwnPid, 0, QSizeF(1920, 1080)}, WindowInfo{kPlayerPid, 0, QSizeF(1920, 1080)}};
        EXPECT_EQ(f.detector->isFrontmostAppFullScreen(), c.fullScreen);
    }
}

TEST(BusyDetector, ACompositorsOwnScreenSizesComeBeforeTheApplications)
{
    // A compositor reports logical sizes; the application's screens (1920 x 1080, 2560 x 1440) are
    // then not the measure.
    Fixture f;
    f.windows->frontmost = FrontmostApplication{kPlayerPid, false};
    f.windows->windows = {WindowInfo{kPlayerPid, 0, QSizeF(1280, 720)}};
    EXPECT_FALSE(f.detector->isFrontmostAppFullScreen());
    // Once the window system reports sizes, they replace the application's screens, so 1280 x 720
    // covers a screen and 1920 x 1080 no longer does.
    f.windows->sizes = std::vector<QSizeF>{QSizeF(1280, 720)};
    EXPECT_TRUE(f.detector->isFrontmostAppFullScreen());
    f.windows->windows = {WindowInfo{kPlayerPid, 0, QSizeF(1920, 1080)}};
    EXPECT_FALSE(f.detector->isFrontmostAppFullScreen());
}

TEST(BusyDetector, AnotherProgramsIdleInhibitorCountsAsFullScreenWhereNoWindowsAreTold)
{
    for (bool held : {false, true}) {
        // The detector has only an inhibitor probe and no window system, so a held inhibitor alone
        // makes the app count as full screen.
        BusyDetector::Probes p;
        auto *inhibitors = new StubIdleInhibitors;
        inhibitors->held = held;
        p.inhibitors.reset(inhibitors);
        BusyDetector detector(std::move(p));
        EXPECT_EQ(detector.isFrontmostAppFullScreen(), held);
        // Under the meeting hold, that full-screen answer becomes a reason.
        EXPECT_EQ(detector.busyReason(holds(true, false), kNow).has_value(), held);
    }
}

TEST(BusyDetector, CalendarEventCountsFromItsStartUntilBeforeItsEnd)
{
    struct Case {
        const char *what;
        CalendarEvent event;
        bool inEvent;
    };
    // Events count from start, included, up to end, excluded. All-day events and events marked
    // free never count.
    const std::vector<Case> cases = {
        {"going on", {kNow - 600, kNow + 600, false, false}, true},
        {"starting right now", {kNow, kNow + 600, false, false}, true},
        {"ending right now", {kNow - 600, kNow, false, false}, false},
        {"starting in 30 s", {kNow + 30, kNow + 600, false, false}, false},
        {"all day", {kNow - 3600, kNow + 3600, true, false}, false},
        {"marked free", {kNow - 600, kNow + 600, false, true}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.events->fullAccess = true;
        f.events->stored = {c.event};
        EXPECT_EQ(f.detector->isInCalendarEvent(kNow), c.inEvent);
        // The same answer gives a reason when only the calendar hold is on.
        EXPECT_EQ(f.detector->busyReason(holds(false, true), kNow).has_value(), c.inEvent);
    }
}

TEST(BusyDetector, CalendarAccessAnswersFromTheEventLoop)
{
    for (bool grant : {true, false}) {
        Fixture f;
        f.events->grant = grant;
        std::optional<bool> answer;
        f.detector->requestCalendarAccess([&](bool g) { answer = g; });
        // The callback never runs inside the call, only when the event loop runs.
        EXPECT_FALSE(answer) << "never inside the call";
        QCoreApplication::processEvents();
        EXPECT_EQ(answer, grant);
        EXPECT_EQ(f.detector->hasFullCalendarAccess(), grant);
    }

    // Without a store the request is refused; a detector gone before the answer calls nobody.
    std::optional<bool> answer;
    // A detector with no probes refuses access and gives no reason.
    BusyDetector bare;
    bare.requestCalendarAccess([&](bool g) { answer = g; });
    QCoreApplication::processEvents();
    EXPECT_EQ(answer, false);
    EXPECT_FALSE(bare.hasFullCalendarAccess());
    EXPECT_EQ(bare.busyReason(holds(true, true), kNow), std::nullopt);

    answer.reset();
    {
        Fixture f;
        f.events->grant = true;
        f.detector->requestCalendarAccess([&](bool g) { answer = g; });
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(answer);
}

TEST(BusyDetector, AFailingProbeMeansFree)
{
    // A probe that throws is treated as "not in use", so the pass goes on to the microphone.
    struct ThrowingCamera : CameraProbe {
        bool isCameraInUse() override { throw std::runtime_error("gone"); }
    };
    BusyDetector::Probes p;
    p.camera = std::make_unique<ThrowingCamera>();
    auto microphone = std::make_unique<StubMicrophoneProbe>();
    microphone->inUse = true;
    p.microphone = std::move(microphone);
    BusyDetector detector(std::move(p));
    EXPECT_EQ(detector.busyReason(holds(true, false), kNow), kMicrophone);
}
