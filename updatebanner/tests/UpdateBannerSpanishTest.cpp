// The bar speaks the application's language from its own resource bundle (this program runs in Spanish).
#include "updatebanner/tests/BannerTesting.hpp"

#include <QPushButton>
#include <gtest/gtest.h>

namespace vorelo::testing {
namespace {

// Same fixture as the other bar tests; only the language of the resources differs.
class SpanishBar : public BannerFixture {};

TEST_F(SpanishBar, TextsComeFromTheBarsSpanishTable)
{
    auto window = makeWindow(1200, 400);
    ASSERT_TRUE(activate(window.get()));
    Announcements heard(banner);
    UpdateBanner::Offer o = offer();
    banner.show(o, {});
    auto *bar = banner.host().view();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->accessibleName(), QStringLiteral("Actualización disponible"));
    // The title's accessible name joins the headline and the version sentence with a single space,
    // with no full stop between them.
    EXPECT_EQ(bar->findChild<QWidget *>(QStringLiteral("title"))->accessibleName(),
              QStringLiteral("Vorelo 2.0 está disponible Tienes la versión 1.4."));
    EXPECT_EQ(bar->button(UpdateBannerAction::later)->text(), QStringLiteral("Más tarde"));
    EXPECT_EQ(bar->button(UpdateBannerAction::install)->text(), QStringLiteral("Instalar"));
    // One show() must produce exactly one announcement, and it names where the bar sits.
    ASSERT_EQ(heard.heard.size(), 1u);
    EXPECT_EQ(heard.heard[0].text,
              QStringLiteral("Vorelo 2.0 está disponible. La barra de actualización está en la parte superior de la ventana."));
}

} // namespace
} // namespace vorelo::testing
