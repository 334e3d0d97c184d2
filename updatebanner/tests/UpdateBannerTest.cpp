/*
 * Tests the UpdateBanner model through the fixture's banner and badge. show() publishes an offer,
 * sets the badge, attaches the bar to a window and announces it. choose() takes all of that down
 * before calling the handler, and it records the frame the window had before the bar grew it.
 * Further cases cover badge ownership when other code changes the label, waiting for a large
 * enough window, the offer's action list, and how appName picks a display name from an info
 * dictionary.
 */
#include "updatebanner/tests/BannerTesting.hpp"

#include <gtest/gtest.h>

namespace vorelo::testing {
namespace {

// Expected announcement text, compared against both the application-level announcement and the
// bar's own one.
const QString announcement = QStringLiteral("Vorelo 2.0 is available. The update bar is at the top of the window.");

class UpdateBannerModel : public BannerFixture {};

TEST_F(UpdateBannerModel, ShowPublishesAttachesBadgesAndAnnouncesOnTheBar)
{
    auto window = makeWindow(800, 600);
    ASSERT_TRUE(activate(window.get()));
    Announcements accessibility(banner);
    int changes = 0;
    // Counts offerChanged: showing an equal offer must not emit, while the choice emits once more,
    // ending at 2.
    QObject::connect(&banner, &UpdateBanner::offerChanged, [&] { ++changes; });

    banner.show(offer(), [](UpdateBannerChoice) {});
    EXPECT_EQ(banner.offer(), offer());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(badge.label(), QStringLiteral("1"));
    EXPECT_TRUE(banner.badgeIsOurs());
    ASSERT_EQ(banner.host().window(), window.get());
    const auto alerts = accessibility.heard;
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].target, banner.host().view());
    EXPECT_EQ(alerts[0].description, announcement);

    // The same offer again: no redraw, but a new handler, the badge rule and the announcement again.
    std::vector<UpdateBannerChoice> first, second;
    // The handler passed to show() replaces the one set here, so first must stay empty after the
    // choice.
    banner.setHandler([&](UpdateBannerChoice c) { first.push_back(c); });
    banner.show(offer(), [&](UpdateBannerChoice c) { second.push_back(c); });
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(accessibility.heard.size(), 2u);
    banner.choose(UpdateBannerChoice::later);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector{UpdateBannerChoice::later});
    EXPECT_EQ(changes, 2);
}

TEST_F(UpdateBannerModel, ChooseRemovesTheBarBeforeTheHandlerHearsItOnce)
{
    auto window = makeWindow(800, 600);
    ASSERT_TRUE(activate(window.get()));
    const QRectF frame(window->frameGeometry());
    int heard = 0;
    // Inside the handler the offer, the carrying window, observation and the badge must all be
    // cleared already.
    banner.show(offer(), [&](UpdateBannerChoice choice) {
        ++heard;
        EXPECT_EQ(choice, UpdateBannerChoice::install);
        EXPECT_FALSE(banner.offer());
        EXPECT_EQ(banner.host().window(), nullptr);
        EXPECT_FALSE(banner.host().isObserving());
        EXPECT_EQ(badge.label(), std::nullopt);
    });
    banner.choose(UpdateBannerChoice::install);
    // With nothing held, this choice reaches no handler and heard stays 1.
    banner.choose(UpdateBannerChoice::skip); // nothing held: heard by no one
    EXPECT_EQ(heard, 1);
    // The frame before the bar grew the window: the window is back to it.
    EXPECT_EQ(banner.lastFrame(), QRectF(window->frameGeometry()));
    EXPECT_EQ(QRectF(window->frameGeometry()), frame);
}

TEST_F(UpdateBannerModel, LastFrameComesFromThePickWhenTheBarWasNeverAttached)
{
    auto window = makeWindow(800, 600);
    ASSERT_TRUE(activate(window.get()));
    // With nothing shown, lastFrame comes from the window the pick rule chooses. Once that window
    // is hidden no window qualifies, and the result is nullopt.
    banner.choose(UpdateBannerChoice::later); // nothing shown: the pick rule's window
    EXPECT_EQ(banner.lastFrame(), QRectF(window->frameGeometry()));
    window->hide();
    banner.choose(UpdateBannerChoice::later);
    EXPECT_EQ(banner.lastFrame(), std::nullopt);
}

TEST_F(UpdateBannerModel, ABadgeSetElsewhereIsNeitherOverwrittenNorCleared)
{
    struct Case {
        const char *name;
        std::optional<QString> before;     // shown before the offer
        std::optional<QString> meanwhile;  // set by someone else while the bar shows
        std::optional<QString> whileShown; // label while the bar shows
        std::optional<QString> after;      // label after the choice
    };
    const QString one = QStringLiteral("1"), two = QStringLiteral("2"), three = QStringLiteral("3");
    // The bar sets 1 only over no badge or an empty one, and clears only a label it still owns. In
    // the last row its 1 was replaced by 2, so the choice must leave 2 in place.
    const Case cases[] = {
        {"no badge", std::nullopt, std::nullopt, one, std::nullopt},
        {"empty badge", QString(), std::nullopt, one, std::nullopt},
        {"another part's 3", three, std::nullopt, three, three},
        {"replaced with 2 meanwhile", std::nullopt, two, two, two},
    };
    for (const auto &c : cases) {
        badge.setLabel(c.before);
        banner.show(offer(), {});
        if (c.meanwhile)
            badge.setLabel(c.meanwhile);
        EXPECT_EQ(badge.label(), c.whileShown) << c.name;
        banner.choose(UpdateBannerChoice::later);
        EXPECT_EQ(badge.label(), c.after) << c.name;
        EXPECT_FALSE(banner.badgeIsOurs()) << c.name;
        // Clears the badge so each case starts from none.
        badge.setLabel(std::nullopt);
    }
}

TEST_F(UpdateBannerModel, WithoutAWindowTheBarWaitsButTheOfferIsAnnouncedAtOnce)
{
    Announcements accessibility(banner);
    banner.show(offer(), [](UpdateBannerChoice) {});
    EXPECT_TRUE(banner.offer());
    EXPECT_EQ(badge.label(), QStringLiteral("1"));
    EXPECT_EQ(banner.host().window(), nullptr);
    // Told now, by the application: no window may ever be large enough to carry the bar.
    ASSERT_EQ(accessibility.heard.size(), 1u);
    // With no bar view yet, the announcement is made through the application object.
    EXPECT_EQ(accessibility.heard[0].target, QCoreApplication::instance());
    EXPECT_EQ(accessibility.heard[0].text, announcement);

    auto small = makeWindow(300, 300);
    ASSERT_TRUE(activate(small.get()));
    // A 300-wide window is under the 360 minimum, so the bar keeps waiting.
    EXPECT_EQ(banner.host().window(), nullptr) << "too narrow to carry the bar";
    auto window = makeWindow(800, 600);
    ASSERT_TRUE(activate(window.get()));
    ASSERT_EQ(banner.host().window(), window.get());
    // Attaching later must not announce the offer a second time.
    EXPECT_EQ(accessibility.heard.size(), 1u) << "announced once";
    EXPECT_EQ(banner.host().view()->accessibleDescription(), announcement) << "the bar reads the same text";
}

TEST_F(UpdateBannerModel, OffersWithoutNotesStartWithSkipOrLater)
{
    UpdateBanner::Offer o = offer();
    o.notes.clear();
    // A notes address alone is enough for hasNotes, even with the notes text cleared.
    EXPECT_TRUE(o.hasNotes()) << "a notes page counts";
    o.notesURL.reset();
    EXPECT_FALSE(o.hasNotes());
    // Without notes, whatsNew is dropped, so skip leads; in the installing stage skip is dropped
    // too, so later leads.
    EXPECT_EQ(o.actions().front(), UpdateBannerAction::skip);
    o.stage = UpdateBannerStage::installing;
    EXPECT_EQ(o.actions().front(), UpdateBannerAction::later);
    EXPECT_NE(o, offer());
}

TEST(UpdateBannerAppName, DisplayNameThenBundleNameThenTheProgram)
{
    using D = tamble::InfoDictionary;
    // A display name that is not a string, here the integer 3, is passed over for CFBundleName.
    EXPECT_EQ(UpdateBanner::appName(D{{"CFBundleDisplayName", std::string("Vorelo")}, {"CFBundleName", std::string("vorelo")}}),
              QStringLiteral("Vorelo"));
    EXPECT_EQ(UpdateBanner::appName(D{{"CFBundleDisplayName", std::int64_t(3)}, {"CFBundleName", std::string("vorelo")}}),
              QStringLiteral("vorelo"));
    // An empty dictionary falls back to the running program's name, which here is the test
    // executable's.
    EXPECT_EQ(UpdateBanner::appName(D{}), QStringLiteral("updatebanner_tests"));
}

} // namespace
} // namespace vorelo::testing
