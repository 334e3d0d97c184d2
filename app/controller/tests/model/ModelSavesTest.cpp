// Saves that fail: the change holds in memory, and the user hears of it once while they keep failing.
#include "app/controller/NotificationHandler.hpp"
#include "app/controller/tests/model/ModelFixture.hpp"

using namespace vorelo;
using namespace vorelo::testing;

namespace {

// Fixture for stores made to fail through setFailing.
class ModelSaves : public ModelFixture {
protected:
    // Keeps only notifications with the save-problem identifier, so other notifications the model
    // posts don't change the counts.
    QList<NotificationRequest> notices() const
    {
        QList<NotificationRequest> out;
        for (const auto &n : notifications->added)
            if (n.identifier == QLatin1String(ReminderModel::saveProblemIdentifier))
                out << n;
        return out;
    }
    // Runs pending queued events; notices are checked only after it.
    void settle() { QCoreApplication::processEvents(); }

    const QString diskFull = QStringLiteral("Cannot write /home/u/.config/vorelo/defaults.json: No space left on device.");
};

} // namespace

// A single notice while saves keep failing, even across more breaks, a pause and 60 ticks.
// Clearing the failure clears saveProblem; failing again afterwards gives a second notice.
// Clicking that notice's default action opens no break.
TEST_F(ModelSaves, TheUserIsToldOnceWhileSavesKeepFailing)
{
    make();
    standard.setFailing(diskFull);
    model->stoodUp();
    settle();
    ASSERT_EQ(notices().size(), 1);
    EXPECT_EQ(notices()[0].title, "Vorelo cannot save your changes");
    EXPECT_EQ(notices()[0].body, diskFull + " Your changes are kept while Vorelo runs and saved as soon as this is fixed.");
    EXPECT_EQ(notices()[0].categoryIdentifier, QLatin1String(NotificationHandler::noticeCategory));
    EXPECT_EQ(model->saveProblem(), diskFull);

    model->stoodUp();
    model->pause(30);
    runFor(60);
    settle();
    EXPECT_EQ(notices().size(), 1) << "once while saves keep failing";
    EXPECT_EQ(today().breaks, 2) << "the changes hold in memory";

    // Saving works again, then fails again: that is news.
    standard.setFailing(std::nullopt);
    // Empty right after the store stops failing, before any further save is made.
    EXPECT_FALSE(model->saveProblem());
    model->resume();
    settle();
    EXPECT_EQ(notices().size(), 1);
    standard.setFailing(diskFull);
    model->stoodUp();
    settle();
    EXPECT_EQ(notices().size(), 2);

    // A click on the notice starts nothing.
    notifications->respond(QLatin1String(NotificationCenter::defaultActionIdentifier),
                           QLatin1String(NotificationHandler::noticeCategory));
    EXPECT_EQ(windows->count("showBreak"), 0);
}

// With notifications denied, the notice appears as a prompt panel with a single action. Pressing
// OK closes it, and the pause that triggered the failing save stays in effect.
TEST_F(ModelSaves, WithoutANotificationServerVoreloTellsInItsOwnPanel)
{
    notificationsStatus = NotificationAuthorization::denied;
    make();
    standard.setFailing(diskFull);
    model->pause(std::nullopt); // closes the prompt panel: the notice comes after
    settle();
    EXPECT_TRUE(notices().isEmpty());
    ASSERT_TRUE(windows->prompt);
    EXPECT_EQ(windows->prompt->title, "Vorelo cannot save your changes");
    EXPECT_TRUE(windows->prompt->message.startsWith(diskFull));
    ASSERT_EQ(windows->prompt->actions.size(), 1);
    windows->press(QStringLiteral("OK"));
    EXPECT_FALSE(windows->prompt);
    EXPECT_TRUE(model->isPaused());
}

// A failing write to the widget group still brings a notice, but saveProblem stays empty because
// the user's own store saved.
TEST_F(ModelSaves, TheWidgetsSuiteFailingIsToldToo)
{
    make();
    group->setFailing(diskFull);
    model->stoodUp(); // a new snapshot for the widget
    settle();
    EXPECT_EQ(notices().size(), 1);
    EXPECT_FALSE(model->saveProblem()) << "the user's own change was saved";
}
