#include "platform/urlschemes/SchemeHandlers.hpp"
#include "tests/support/TempHome.hpp"

#include <QString>
#include <gtest/gtest.h>

using vorelo::hasSchemeHandler;

TEST(SchemeHandlers, FoundInAnyDataFolderAmongTheTypes)
{
    vorelo::testing::TempHome home;
    const auto system = home.root() / "system";
    const auto user = home.root() / "user";
    vorelo::testing::writeFile(system / "applications/viewer.desktop", "[Desktop Entry]\nMimeType=image/png;\n");
    vorelo::testing::writeFile(system / "applications/kde/centre.desktop",
                       "[Desktop Entry]\nName=Centre\nMimeType = text/plain;x-scheme-handler/appstream;\n");
    vorelo::testing::writeFile(user / "applications/notes.desktop", "[Desktop Entry]\nMimeType=x-scheme-handler/appstreamx;\n");

    const QStringList both = {QString::fromStdString(user.string()), QString::fromStdString(system.string())};
    EXPECT_TRUE(hasSchemeHandler(QStringLiteral("appstream"), both));
    EXPECT_FALSE(hasSchemeHandler(QStringLiteral("appstream"), {QString::fromStdString(user.string())}));
    EXPECT_FALSE(hasSchemeHandler(QStringLiteral("mailto"), both));
}
