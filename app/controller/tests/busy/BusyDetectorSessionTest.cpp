// The detector over the real probes: fake /proc and /dev trees, real windows of other processes
// under Xvfb, and iCalendar files chosen through the access request.
#include "app/controller/BusyDetector.hpp"
#include "platform/calendar/ical/ICalEventStore.hpp"
#include "platform/camera/v4l/V4lCameraProbe.hpp"
#include "platform/defaults/test/MemoryDefaults.hpp"
#include "platform/microphone/alsa/AlsaMicrophoneProbe.hpp"
#include "platform/texts/Texts.hpp"
#include "platform/windows/qt/QtScreenSizes.hpp"
#include "platform/windows/tests/FakeWindowManager.hpp"
#include "platform/windows/x11/X11WindowSystem.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/VirtualDisplay.hpp"

#include <QCoreApplication>
#include <chrono>
#include <QDateTime>
#include <QTimeZone>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vorelo;
using namespace vorelo::testing;
using tamble::Date;
namespace fs = std::filesystem;

namespace {

// Turns on both holds, so a busy camera, microphone or full-screen window and a calendar event can
// each give a reason.
tamble::ReminderSettings bothHolds()
{
    tamble::ReminderSettings s;
    s.holdDuringMeetings = true;
    s.holdDuringCalendarEvents = true;
    return s;
}

// Parses a local ISO time without an offset, and setTimeZone keeps the wall-clock fields while
// giving them Madrid's zone, so "10:10" means 10:10 in Madrid: 08:10 UTC in summer time, 09:10 UTC
// in winter.
Date madrid(const char *isoLocal)
{
    QDateTime t = QDateTime::fromString(isoLocal, Qt::ISODate);
    t.setTimeZone(QTimeZone("Europe/Madrid"));
    return Date::fromUnix(double(t.toSecsSinceEpoch()));
}

} // namespace

TEST(BusyDetectorSession, CameraAndMicrophoneFromTheProcTree)
{
    TempHome home;
    const fs::path root = home.root();
    // The fake tree needs a video node, its video4linux index, a capture stream whose status reads
    // RUNNING, and a process whose fd 7 links to the node.
    writeFile(root / "dev/video0", "");
    writeFile(root / "sys/class/video4linux/video0/index", "0\n");
    writeFile(root / "proc/asound/card0/pcm0c/sub0/status", "state: RUNNING\n");
    fs::create_directories(root / "proc/4321/fd");
    fs::create_symlink(root / "dev/video0", root / "proc/4321/fd/7");

    BusyDetector::Probes p;
    // The probe reads the fake proc, dev and sys roots, and is given this test's own pid.
    p.camera = std::make_unique<V4lCameraProbe>(
        V4lCameraProbe::Roots{(root / "proc").string(), (root / "dev").string(), (root / "sys").string()}, ::getpid());
    p.microphone = std::make_unique<AlsaMicrophoneProbe>((root / "proc").string());
    BusyDetector detector(std::move(p));
    // Each later call is at least 5 s after the one before, so it runs a fresh pass and does not
    // reuse the cached answer.
    const Date now(750000000);
    // The camera and the microphone are both live here, and the camera is reported.
    EXPECT_EQ(detector.busyReason(bothHolds(), now), text("Your camera is on"));

    // Removing the process drops its link to the video node, which leaves only the running capture
    // stream.
    fs::remove_all(root / "proc/4321");
    EXPECT_EQ(detector.busyReason(bothHolds(), now + 5), text("Your microphone is on"));

    // A status without "state: RUNNING" counts as a closed microphone.
    writeFile(root / "proc/asound/card0/pcm0c/sub0/status", "closed\n");
    EXPECT_EQ(detector.busyReason(bothHolds(), now + 10), std::nullopt);
}

TEST(BusyDetectorSession, FullScreenWindowsOfOtherApplications)
{
    if (!VirtualDisplay::available())
        GTEST_SKIP() << "Xvfb is not installed";
    // Xvfb is started at 1920 x 1080, which is the size the detector is given as its only screen.
    VirtualDisplay display(1920, 1080);
    FakeWindowManager wm(display.name());
    qint64 ownPid = ::getpid();
    // The lambda builds a new detector for each check, so no earlier answer carries over, and it
    // captures ownPid by reference, so the reassignment below changes later detectors.
    auto detectorWith = [&] {
        BusyDetector::Probes p;
        p.windows = std::make_unique<X11WindowSystem>(display.name());
        p.screenSizes = [] { return std::vector<QSizeF>{QSizeF(1920, 1080)}; };
        p.ownPid = ownPid;
        return std::make_unique<BusyDetector>(std::move(p));
    };

    const auto editor = wm.open(1280, 720);
    wm.activate(editor.id);
    EXPECT_FALSE(detectorWith()->isFrontmostAppFullScreen()) << "a window smaller than the screen";

    const auto player = wm.open(1920, 1080);
    // The smaller editor is activated again, which leaves the full-screen player behind it.
    wm.activate(editor.id);
    EXPECT_FALSE(detectorWith()->isFrontmostAppFullScreen()) << "the full-screen player is not in front";

    wm.activate(player.id);
    EXPECT_TRUE(detectorWith()->isFrontmostAppFullScreen());
    // With no camera, microphone or calendar probe, full screen is the only reason this detector
    // can give.
    EXPECT_EQ(detectorWith()->busyReason(bothHolds(), Date(0)), text("You're presenting or watching full screen"));

    // Once the front window's pid is our own, it no longer counts as full screen.
    ownPid = player.pid; // as if the full-screen window were our own break overlay
    EXPECT_FALSE(detectorWith()->isFrontmostAppFullScreen());
    ownPid = ::getpid();

    // The window manager marks this window as the desktop, and a frontmost desktop never counts,
    // even at the screen's size.
    const auto desktop = wm.open(1920, 1080, "desktop");
    wm.activate(desktop.id);
    EXPECT_FALSE(detectorWith()->isFrontmostAppFullScreen()) << "the desktop";
}

TEST(BusyDetectorSession, CalendarFilesChosenThroughTheAccessRequest)
{
    TempHome home;
    const fs::path folder = home.root() / "calendars/work";
    fs::create_directories(folder);
    fs::copy_file(std::string(std::getenv("VORELO_SOURCE_DIR")) + "/platform/calendar/tests/fixtures/team.ics",
                  folder / "team.ics");
    MemoryDefaults defaults;
    BusyDetector::Probes p;
    // The store keeps its choice in defaults, works in Madrid time, and has an access request that
    // chooses the parent "calendars" folder, so the copied file is found in the "work" folder
    // below it.
    p.events = std::make_unique<ICalEventStore>(
        defaults,
        [&](const QStringList &, auto done) {
            done(QStringList{QString::fromStdString((home.root() / "calendars").string())});
        },
        "Europe/Madrid");
    // The raw pointer is taken before the move, so the test can wait on the store; the pointer
    // stays valid while the detector owns the store.
    auto *store = static_cast<ICalEventStore *>(p.events.get());
    BusyDetector detector(std::move(p));
    // The calendar thread prepares a time when it is first asked about; the next ask has it.
    const auto inEvent = [&](Date when) {
        (void)detector.isInCalendarEvent(when);
        EXPECT_TRUE(store->waitUntilPrepared(std::chrono::seconds(30)));
        return detector.isInCalendarEvent(when);
    };
    EXPECT_FALSE(detector.hasFullCalendarAccess());
    // Before access is granted, no reason is given even at a meeting time.
    EXPECT_EQ(detector.busyReason(bothHolds(), madrid("2024-04-15T10:10:00")), std::nullopt);

    std::optional<bool> granted;
    // The grant arrives only once the event loop runs.
    detector.requestCalendarAccess([&](bool g) { granted = g; });
    QCoreApplication::processEvents();
    ASSERT_EQ(granted, true);
    EXPECT_TRUE(detector.hasFullCalendarAccess());

    struct Case {
        const char *what;
        const char *when;
        bool inEvent;
    };
    // The cases are Madrid wall times. The weekly meeting runs from 10:00 up to, but not
    // including, 10:30.
    const std::vector<Case> cases = {
        {"weekly meeting after the daylight-saving change", "2024-04-15T10:10:00", true},
        {"the same meeting 30 s before it starts", "2024-04-22T09:59:30", false},
        {"the meeting's first second", "2024-04-22T10:00:00", true},
        {"the meeting's end", "2024-04-22T10:30:00", false},
        {"the excluded date", "2024-03-18T10:10:00", false},
        {"all day", "2024-04-01T16:00:00", false},
        {"marked free", "2024-04-02T12:30:00", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each lookup asks twice: the first ask makes the calendar thread prepare that time, and
        // the second ask reads the prepared answer.
        EXPECT_EQ(inEvent(madrid(c.when)), c.inEvent);
    }
    // The first answer (before access) was cached for its own time only.
    ASSERT_TRUE(inEvent(madrid("2024-04-22T10:10:00")));
    // The calendar is the only probe here, so a time inside the meeting gives the calendar reason.
    EXPECT_EQ(detector.busyReason(bothHolds(), madrid("2024-04-22T10:10:00")), text("You're in a calendar event"));
}

// A calendar export followed by another in one file: the first calendar's cancelled meeting lets a
// due reminder through, the second calendar's meeting holds it.
TEST(BusyDetectorSession, ACancelledMeetingIsFreeAndEveryCalendarOfAFileCounts)
{
    TempHome home;
    const fs::path file = home.root() / "exported.ics";
    // The fixture file holds two calendars, one after the other.
    fs::copy_file(std::string(std::getenv("VORELO_SOURCE_DIR")) + "/platform/calendar/tests/fixtures/two-calendars.ics", file);
    MemoryDefaults defaults;
    BusyDetector::Probes p;
    p.events = std::make_unique<ICalEventStore>(
        defaults, [&](const QStringList &, auto done) { done(QStringList{QString::fromStdString(file.string())}); },
        "Europe/Madrid");
    auto *store = static_cast<ICalEventStore *>(p.events.get());
    BusyDetector detector(std::move(p));
    std::optional<bool> granted;
    // The request answers with the file itself, not a folder.
    detector.requestCalendarAccess([&](bool g) { granted = g; });
    QCoreApplication::processEvents();
    ASSERT_EQ(granted, true);

    // The calendar thread prepares a time when it is first asked about; the reminder's check has it.
    const auto reasonAt = [&](Date when) {
        (void)detector.isInCalendarEvent(when);
        EXPECT_TRUE(store->waitUntilPrepared(std::chrono::seconds(30)));
        return detector.busyReason(bothHolds(), when);
    };
    // At 10:10 the first calendar's meeting is cancelled, so it counts as free.
    EXPECT_EQ(reasonAt(madrid("2024-04-04T10:10:00")), std::nullopt) << "the cancelled budget review";
    EXPECT_EQ(reasonAt(madrid("2024-04-04T16:10:00")), text("You're in a calendar event")) << "the second calendar's meeting";
}

TEST(BusyDetectorSession, TheSessionDetectorAnswersOnThisMachine)
{
    // Whatever this machine is doing, one uncached pass gives a known reason or none.
    MemoryDefaults defaults;
    // forSession builds the probes for this machine. Because nothing has been chosen, the calendar
    // gives no reason, so only the three other texts are possible.
    auto detector = BusyDetector::forSession(defaults);
    const auto reason = detector->busyReason(bothHolds(), Date(750000000));
    if (reason) {
        const QStringList known{text("Your camera is on"), text("Your microphone is on"),
                                text("You're presenting or watching full screen")};
        EXPECT_TRUE(known.contains(*reason)) << reason->toStdString();
    }
    EXPECT_FALSE(detector->hasFullCalendarAccess()) << "nothing chosen yet";
    // The screens are the application's own (the offscreen platform's here).
    EXPECT_FALSE(qtScreenSizes().empty());
}
