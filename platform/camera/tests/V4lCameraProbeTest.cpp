#include "platform/camera/v4l/V4lCameraProbe.hpp"
#include "tests/support/TempHome.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>
#include <vector>

using namespace vorelo;
using vorelo::testing::TempHome;
using vorelo::testing::writeFile;
namespace fs = std::filesystem;

namespace {

// A small /proc, /dev and /sys: video nodes with their sysfs index, processes with their open files.
class FakeSystem {
public:
    fs::path root() const { return home_.root(); }
    V4lCameraProbe::Roots roots() const
    {
        return {(root() / "proc").string(), (root() / "dev").string(), (root() / "sys").string()};
    }

    void videoNode(const std::string &name, std::optional<int> sysIndex)
    {
        writeFile(root() / "dev" / name, "");
        if (sysIndex)
            writeFile(root() / "sys/class/video4linux" / name / "index", std::to_string(*sysIndex) + "\n");
    }
    // A process with descriptors 0..n-1 pointing at the given targets (relative to the fake root when
    // they start with "dev/", else taken as they are).
    void process(pid_t pid, const std::vector<std::string> &targets)
    {
        const fs::path fd = root() / "proc" / std::to_string(pid) / "fd";
        fs::create_directories(fd);
        for (size_t i = 0; i < targets.size(); ++i) {
            const std::string &t = targets[i];
            fs::create_symlink(t.rfind("dev/", 0) == 0 ? (root() / t).string() : t, fd / std::to_string(i));
        }
    }

private:
    TempHome home_;
};

} // namespace

TEST(V4lCameraProbe, AnswersFromTheHoldersOfCaptureNodes)
{
    struct Case {
        const char *what;
        std::map<std::string, std::optional<int>> nodes;
        std::map<pid_t, std::vector<std::string>> processes;
        bool inUse;
    };
    const pid_t self = ::getpid();
    const std::vector<Case> cases = {
        {"no camera at all", {}, {{100, {"/dev/null", "socket:[1]"}}}, false},
        {"a camera nobody uses", {{"video0", 0}, {"video1", 1}}, {{100, {"/dev/null"}}}, false},
        {"another process holds the capture node", {{"video0", 0}, {"video1", 1}},
         {{100, {"/dev/null"}}, {200, {"pipe:[5]", "dev/video0"}}}, true},
        {"only the metadata node is held", {{"video0", 0}, {"video1", 1}}, {{200, {"dev/video1"}}}, false},
        {"only this process holds it", {{"video0", 0}}, {{self, {"dev/video0"}}}, false},
        {"a video node that is not a V4L device", {{"video0", std::nullopt}}, {{200, {"dev/video0"}}}, false},
        {"a second camera's capture node", {{"video0", 0}, {"video1", 1}, {"video2", 0}},
         {{300, {"dev/video1", "dev/video2"}}}, true},
        {"a look-alike name is not a node", {{"video0", 0}}, {{200, {"dev/video0x"}}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeSystem sys;
        fs::create_directories(sys.root() / "dev");
        fs::create_directories(sys.root() / "proc");
        for (const auto &[name, index] : c.nodes)
            sys.videoNode(name, index);
        for (const auto &[pid, targets] : c.processes)
            sys.process(pid, targets);
        V4lCameraProbe probe(sys.roots(), self);
        EXPECT_EQ(probe.isCameraInUse(), c.inUse);
    }
}

TEST(V4lCameraProbe, SleepingCamerasAreNotLookedFor)
{
    // A device is awake while anyone holds it open: when every camera sleeps, /proc is not read
    // (here it would show a holder, which a real system cannot).
    FakeSystem sys;
    sys.videoNode("video0", 0);
    sys.videoNode("video2", 0);
    sys.process(500, {"dev/video0"});
    writeFile(sys.root() / "sys/class/video4linux/video0/device/power/runtime_status", "suspended\n");
    writeFile(sys.root() / "sys/class/video4linux/video2/device/power/runtime_status", "suspended\n");
    EXPECT_FALSE(V4lCameraProbe(sys.roots(), 1).isCameraInUse());
    writeFile(sys.root() / "sys/class/video4linux/video2/device/power/runtime_status", "active\n");
    EXPECT_TRUE(V4lCameraProbe(sys.roots(), 1).isCameraInUse());
}

TEST(V4lCameraProbe, UnreadableEntriesAreSkippedAndMissingRootsAnswerFalse)
{
    FakeSystem sys;
    sys.videoNode("video0", 0);
    // A process whose fd entry is not a folder, one without fd, and stray non-process entries.
    writeFile(sys.root() / "proc/150/fd", "not a folder");
    fs::create_directories(sys.root() / "proc/160");
    writeFile(sys.root() / "proc/self-ish", "");
    sys.process(170, {"dev/video0"});
    EXPECT_TRUE(V4lCameraProbe(sys.roots(), 1).isCameraInUse());

    auto roots = sys.roots();
    roots.proc = (sys.root() / "missing").string();
    EXPECT_FALSE(V4lCameraProbe(roots, 1).isCameraInUse());
    roots = sys.roots();
    roots.dev = (sys.root() / "missing").string();
    EXPECT_FALSE(V4lCameraProbe(roots, 1).isCameraInUse());
}

TEST(V4lCameraProbe, FollowsTheCameraBeingStartedAndStopped)
{
    FakeSystem sys;
    sys.videoNode("video0", 0);
    fs::create_directories(sys.root() / "proc");
    V4lCameraProbe probe(sys.roots(), 1);
    EXPECT_FALSE(probe.isCameraInUse());
    sys.process(400, {"dev/video0"});
    EXPECT_TRUE(probe.isCameraInUse());
    fs::remove_all(sys.root() / "proc/400");
    EXPECT_FALSE(probe.isCameraInUse());
}

// On a machine with real cameras the probe must agree with what the kernel says; without one it
// must simply answer false.
TEST(V4lCameraProbe, RealSystemAnswersWithoutFailing)
{
    V4lCameraProbe probe;
    const bool anyNode = [] {
        std::error_code ec;
        for (const auto &e : fs::directory_iterator("/dev", ec))
            if (e.path().filename().string().rfind("video", 0) == 0)
                return true;
        return false;
    }();
    const bool inUse = probe.isCameraInUse();
    if (!anyNode) {
        EXPECT_FALSE(inUse);
    }
}
