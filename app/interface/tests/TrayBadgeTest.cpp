/*
 * Tests of the tray badge. drawTrayBadge paints a red label into an icon's top-right corner and
 * leaves the icon unchanged for an empty label. MenuBarItem redraws its tray icon once per
 * launcher badge change, with the badge in the corner at each size the tray asks for.
 */
#include "app/interface/MenuBarItem.hpp"
#include "app/interface/TrayBadge.hpp"
#include "app/interface/tests/InterfaceFixture.hpp"
#include "platform/badge/test/MemoryLauncherBadge.hpp"
#include "platform/tray/test/RecordingTrayItem.hpp"
#include "tests/support/Renders.hpp"

#include <QDir>
#include <cstdlib>
#include <gtest/gtest.h>

namespace vorelo::testing {
namespace {

// Red with room for antialiasing: nearly opaque, high red, low green and blue.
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
    // An empty label must leave every pixel as it was.
    drawTrayBadge(icon, QString());
    EXPECT_EQ(icon, blank);

    drawTrayBadge(icon, QStringLiteral("1"));
    // In a 44 by 44 icon, (40, 4) is near the top-right corner and (4, 40) near the bottom-left.
    EXPECT_TRUE(redAt(icon, 40, 4));
    EXPECT_FALSE(redAt(icon, 4, 40));
    EXPECT_EQ(icon.pixelColor(4, 40).alpha(), 0) << "the rest of the icon is untouched";
}

TEST(MenuBarItem, DrawsTheLauncherBadgeOnTheTrayIcon)
{
    InterfaceFixture f;
    MemoryLauncherBadge badge;
    auto owned = std::make_unique<RecordingTrayItem>();
    RecordingTrayItem &tray = *owned;
    MenuBarItem item(f.model(), std::move(owned));
    item.setBadge(&badge);
    // Whatever slot the tray offers, the badge is in the icon's top-right corner.
    const auto badged = [&](QSize slot) {
        const QImage image = tray.icon(slot);
        for (int x = image.width() - 8; x < image.width(); ++x)
            for (int y = 0; y < 8; ++y)
                if (redAt(image, x, y))
                    return true;
        return false;
    };
    const QList<QSize> slotSizes{{22, 22}, {32, 32}, {48, 48}};
    for (const QSize slot : slotSizes)
        EXPECT_FALSE(badged(slot)) << slot.width();
    const int before = item.renders();
    badge.setLabel(QStringLiteral("1"));
    // Exactly one render per label change.
    EXPECT_EQ(item.renders(), before + 1);
    for (const QSize slot : slotSizes)
        EXPECT_TRUE(badged(slot)) << slot.width();
    EXPECT_TRUE(tray.icon(QSize(48, 48)).save(renderPath(QStringLiteral("tray-badge"))));
    badge.setLabel(std::nullopt);
    for (const QSize slot : slotSizes)
        EXPECT_FALSE(badged(slot)) << slot.width();
}

} // namespace
} // namespace vorelo::testing
