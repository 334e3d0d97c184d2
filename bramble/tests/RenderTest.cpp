// Renders the catalogue window in light and dark appearance to PNG files under the build folder for
// a visual review.
#include "bramble/MoreAppsList.hpp"
#include "bramble/MoreAppsListView.hpp"
#include "bramble/tests/CatalogueFixture.hpp"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QPixmap>
#include <cstdlib>
#include <gtest/gtest.h>

namespace bramble::testing {
namespace {

QPalette dark()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2E));
    p.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    p.setColor(QPalette::Base, QColor(0x3A, 0x3A, 0x3E));
    p.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    p.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3E));
    p.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    p.setColor(QPalette::Highlight, QColor(0x4A, 0x90, 0xE2));
    return p;
}

TEST(RenderCatalogue, LightAndDark)
{
    MemoReset reset;
    const QDir dir(QString::fromLocal8Bit(std::getenv("VORELO_BUILD_DIR") ? std::getenv("VORELO_BUILD_DIR") : "."));
    dir.mkpath(QStringLiteral("renders"));
    const QPalette light = QApplication::palette();
    for (const auto &[name, palette] : {std::pair{QStringLiteral("more-apps-light"), light}, std::pair{QStringLiteral("more-apps-dark"), dark()}}) {
        QApplication::setPalette(palette);
        MoreAppsLoader local{{}, QString(), &MoreAppsLoader::bundledFeedData, [] { return QDateTime(); }, {}};
        MoreAppsListView view(new MoreAppsList({QStringLiteral("vorelo"), std::nullopt, true, std::nullopt, false}, local, false));
        view.resize(440, 400);
        view.show();
        QApplication::processEvents();
        EXPECT_TRUE(view.grab().save(dir.filePath(QStringLiteral("renders/") + name + QStringLiteral(".png"))));
    }
    QApplication::setPalette(light);
}

} // namespace
} // namespace bramble::testing
