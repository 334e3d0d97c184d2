/*
 * Checks how notification answers reach the model. The stand and sit categories must be registered
 * with their actions and default action title in order. Each action, paired with a category, must
 * reach its operation, which is observed through the last windows log entry and today's break and
 * skip counts. A handler built on the center alone still registers its two categories and ignores
 * an answer.
 */
#include "app/controller/DurationText.hpp"
#include "app/controller/NotificationHandler.hpp"
#include "app/controller/tests/model/ModelFixture.hpp"

using namespace vorelo;
using namespace vorelo::testing;

namespace {

class NotificationHandlerTest : public ModelFixture {};

TEST_F(NotificationHandlerTest, CategoriesOfferTheirActionsInOrder)
{
    make();
    // The snooze title uses minutesText for ten minutes in its abbreviated form, so it matches
    // that formatting.
    const QString snooze = "Snooze " + minutesText(10, UnitWidth::abbreviated);
    EXPECT_EQ(notifications->categories,
              (QList<NotificationCategory>{
                  {"stand", {{"startBreak", "Start 1-min break"}, {"stoodUp", "I stood up"}, {"snooze", snooze}}, "Start 1-min break"},
                  {"sit", {{"satDown", "I'm sitting"}, {"snooze", snooze}}, "I'm sitting"},
              }));
}

TEST_F(NotificationHandlerTest, EachActionReachesItsOperation)
{
    // Each case gives the action and category answered, the last windows log entry expected, and
    // today's break and skip counts.
    const struct {
        const char *action, *category;
        const char *windowsLog; // what the windows saw, empty for nothing
        qint64 breaks, skipped;
    } cases[] = {
        {"startBreak", "stand", "showBreak:neck", 0, 0},
        {"default", "stand", "showBreak:neck", 0, 0},
        {"default", "other", "showBreak:neck", 0, 0},
        {"default", "sit", "closeAll", 0, 0},
        {"satDown", "sit", "closeAll", 0, 0},
        {"stoodUp", "stand", "closeAll", 1, 0},
        {"snooze", "stand", "closeAll", 0, 1},
        {"snooze", "sit", "closeAll", 0, 1},
        {"dismissed", "stand", "", 0, 0},
    };
    for (const auto &c : cases) {
        standard.values.clear();
        make();
        windows->log.clear();
        notifications->respond(c.action, c.category);
        // QList::value returns an empty string when the log is empty, which is what a dismissal
        // expects.
        EXPECT_EQ(windows->log.value(windows->log.size() - 1), c.windowsLog) << c.action << " " << c.category;
        EXPECT_EQ(today().breaks, c.breaks) << c.action;
        EXPECT_EQ(today().skipped, c.skipped) << c.action;
    }
}

TEST_F(NotificationHandlerTest, AnswersWithoutAControllerDoNothing)
{
    RecordingNotificationCenter center;
    NotificationHandler handler(center);
    handler.registerCategories();
    // No controller is attached, so the answer must not fail and the categories stay at two.
    center.respond("stoodUp", "stand");
    EXPECT_EQ(center.categories.size(), 2);
}

} // namespace
