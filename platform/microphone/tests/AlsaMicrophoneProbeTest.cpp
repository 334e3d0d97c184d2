/*
 * Builds a fresh fake proc tree for each table case, writes its status files under proc/asound and
 * checks the probe's answer, then checks a missing root and the machine's real tree.
 */
#include "platform/microphone/alsa/AlsaMicrophoneProbe.hpp"
#include "tests/support/TempHome.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

using namespace vorelo;
using vorelo::testing::TempHome;
using vorelo::testing::writeFile;
namespace fs = std::filesystem;

namespace {
// Only the first line is read by the probe; the rest mirrors a real status file.
const char *const kRunning = "state: RUNNING\nowner_pid   : 4242\ntrigger_time: 1.0\n";
const char *const kPrepared = "state: PREPARED\nowner_pid   : 4242\n";
const char *const kClosed = "closed\n";
} // namespace

TEST(AlsaMicrophoneProbe, OnlyARunningCaptureSubstreamCounts)
{
    struct Case {
        const char *what;
        std::map<std::string, std::string> statusFiles; // path under asound/ -> contents
        bool inUse;
    };
    // The later-card case needs the walk to go on past card0's closed substream and past card2's
    // closed sub0. "PCH" fails the card prefix because digits must follow it.
    const std::vector<Case> cases = {
        {"no sound cards", {}, false},
        {"capture closed", {{"card0/pcm0c/sub0/status", kClosed}}, false},
        {"capture prepared but not running", {{"card0/pcm0c/sub0/status", kPrepared}}, false},
        {"capture running", {{"card0/pcm0c/sub0/status", kRunning}}, true},
        {"playback running (no capture substream)", {{"card0/pcm0p/sub0/status", kRunning}}, false},
        {"second substream of a later card",
         {{"card0/pcm0c/sub0/status", kClosed}, {"card2/pcm3c/sub0/status", kClosed},
          {"card2/pcm3c/sub1/status", kRunning}},
         true},
        {"a card alias folder is not a card", {{"PCH/pcm0c/sub0/status", kRunning}}, false},
        {"a damaged status file", {{"card0/pcm0c/sub0/status", "state: RUNNINGX\n"}}, false},
        {"an empty status file", {{"card0/pcm0c/sub0/status", ""}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new TempHome per case keeps one case's files out of the next.
        TempHome home;
        // Created even with no files, so "no sound cards" reads an empty asound folder rather than
        // a missing one.
        fs::create_directories(home.root() / "proc/asound");
        for (const auto &[path, contents] : c.statusFiles)
            writeFile(home.root() / "proc/asound" / path, contents);
        AlsaMicrophoneProbe probe((home.root() / "proc").string());
        EXPECT_EQ(probe.isMicrophoneInUse(), c.inUse);
    }
}

TEST(AlsaMicrophoneProbe, MissingTreeAndRealSystemAnswerWithoutFailing)
{
    // opendir fails on the first level, so nothing is visited and the answer is false.
    EXPECT_FALSE(AlsaMicrophoneProbe("/nonexistent-proc").isMicrophoneInUse());
    // Whatever the machine records, the real tree must be read without failing.
    (void)AlsaMicrophoneProbe().isMicrophoneInUse();
}
