// main() for the tests against a real X server: a private Xvfb must exist before the application.
#include "tests/support/VirtualDisplay.hpp"

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return RUN_ALL_TESTS();
    if (!vorelo::testing::VirtualDisplay::available()) {
        std::fprintf(stderr, "Xvfb is not installed; nothing to test\n");
        GTEST_FLAG_SET(filter, "-*");
        return RUN_ALL_TESTS();
    }
    auto display = std::make_unique<vorelo::testing::VirtualDisplay>(1600, 900);
    setenv("DISPLAY", display->name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
