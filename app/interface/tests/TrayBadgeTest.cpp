#include "app/interface/MenuBarItem.hpp"
#include "app/interface/TrayBadge.hpp"
#include "app/interface/tests/InterfaceFixture.hpp"
#include "platform/badge/test/MemoryLauncherBadge.hpp"

#include <QDir>
#include <QSystemTrayIcon>
#include <cstdlib>
#include <gtest/gtest.h>

namespace vorelo::testing {
namespace {

bool redAt(const QImage &image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return c.alpha() > 200 && c.red() > 180 && c.green() < 90 && c.blue() < 90;
}

TEST(TrayBadge, ALabelInTheTopRightCorner)
{
    QImage icon(44, 44, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    const QImage blank = icon;
    drawTrayBadge(icon, QString());
    EXPECT_EQ(icon, blank);

    drawTrayBadge(icon, QStringLiteral("1"));
    EXPECT_TRUE(redAt(icon, 40, 4));
    EXPECT_FALSE(redAt(icon, 4, 40));
    EXPECT_EQ(icon.pixelColor(4, 40).alpha(), 0) << "the rest of the icon is untouched";
}

TEST(MenuBarItem, DrawsTheLauncherBadgeOnTheTrayIcon)
{
    InterfaceFixture f;
    MemoryLauncherBadge badge;
    MenuBarItem item(f.model());
    item.setBadge(&badge);
    // Whatever the icon's shape (the countdown makes it wide), the badge is in its top-right corner.
    const auto badged = [&] {
        const QIcon icon = item.trayIcon().icon();
        const QImage image = icon.pixmap(icon.availableSizes().value(0, QSize(44, 44))).toImage();
        for (int x = image.width() - 8; x < image.width(); ++x)
            for (int y = 0; y < 8; ++y)
                if (redAt(image, x, y))
                    return true;
        return false;
    };
    EXPECT_FALSE(badged());
    const int before = item.renders();
    badge.setLabel(QStringLiteral("1"));
    EXPECT_EQ(item.renders(), before + 1);
    EXPECT_TRUE(badged());
    if (const char *build = std::getenv("VORELO_BUILD_DIR")) {
        QDir(QString::fromLocal8Bit(build)).mkpath(QStringLiteral("renders"));
        const QIcon icon = item.trayIcon().icon();
        icon.pixmap(icon.availableSizes().value(0)).save(QString::fromLocal8Bit(build) + QStringLiteral("/renders/tray-badge.png"));
    }
    badge.setLabel(std::nullopt);
    EXPECT_FALSE(badged());
}

} // namespace
} // namespace vorelo::testing
