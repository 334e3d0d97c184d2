// main() for tests that need a QApplication: offscreen unless the test asks for a real display.
#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

std::size_t threadCount()
{
    std::error_code error;
    std::size_t n = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end; it.increment(error))
        ++n;
    return n;
}

// Qt's painting threads are told to end when the application goes and finish a moment later. The
// leak check at exit must not run while one is half gone: its thread data is then no longer
// reachable from the thread, nor yet freed, and is reported as a leak. No signal says a thread we
// do not own has ended, so this waits, briefly and boundedly, for the count of threads to settle.
void letEndingThreadsFinish()
{
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 1s;
    std::size_t last = threadCount();
    int steady = 0;
    while (steady < 20 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
        const std::size_t now = threadCount();
        steady = now == last ? steady + 1 : 0;
        last = now;
    }
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        // Listing the cases (test discovery) needs no application.
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) {
            testing::InitGoogleTest(&argc, argv);
            return RUN_ALL_TESTS();
        }
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int result = 0;
    {
        QApplication app(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    letEndingThreadsFinish();
    return result;
}
