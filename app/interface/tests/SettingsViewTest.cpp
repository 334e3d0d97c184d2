/*
 * Drives SettingsView against the model and stores of InterfaceFixture. Controls are found by
 * object name and used the way a user would: clicks, combo box picks that emit activated, stepper
 * presses, wheel events. Each change is checked twice, in the engine's live settings and in the
 * JSON that storedSettings reads back from the settings key. The parameterised stepper tests use a
 * member pointer so one test body covers several integer settings. Other tests build the view
 * inside PanelView to check layout and theme changes in the panel's own width.
 */
#include "app/interface/PanelView.hpp"
#include "app/interface/SettingsView.hpp"
#include "app/interface/tests/InterfaceFixture.hpp"
#include "app/style/Stepper.hpp"
#include "platform/texts/Texts.hpp"

#include "app/style/Palette.hpp"
#include "tests/support/Palettes.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace vorelo::testing {
namespace {

// Looks up a descendant of type T (QWidget if none is given) by object name. A missing one is
// recorded as a failure naming it, and null is returned.
template <typename T = QWidget> T *child(const QWidget &view, const char *name)
{
    auto *w = view.findChild<T *>(QLatin1String(name));
    EXPECT_TRUE(w) << name;
    return w;
}

// False for a widget that is missing as well as for one that is hidden. isHidden checks the
// widget's own hidden flag, so this works on views that were never shown.
bool shown(const QWidget &view, const char *name)
{
    const auto *w = view.findChild<QWidget *>(QLatin1String(name));
    return w && !w->isHidden();
}

// Settings as written to the store. No stored data and JSON that fails to parse both give default
// settings.
tamble::ReminderSettings storedSettings(InterfaceFixture &f)
{
    const auto data = f.standard.data(QString::fromLatin1(ReminderModel::settingsKey));
    return data ? tamble::ReminderSettings::fromJson(data->toStdString()).value_or(tamble::ReminderSettings{})
                : tamble::ReminderSettings{};
}

// setCurrentIndex on its own does not emit activated, which Qt emits only for user choices, so it
// is emitted here to act like a real pick.
void choose(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

TEST(SettingsView, FeatureSwitchesShowTheirSubControls)
{
    InterfaceFixture f;
    SettingsView view(f.model(), {});
    EXPECT_TRUE(shown(view, "intervalMinutesRow"));
    EXPECT_FALSE(shown(view, "sitMinutesRow"));
    EXPECT_FALSE(shown(view, "standMinutesRow"));
    for (const char *name : {"eyeIntervalMinutesRow", "eyeDailyGoal", "tryEyeBreak", "escalateAfter", "previewBreak",
                             "workHoursPickers", "weekdaysOnly"})
        EXPECT_FALSE(shown(view, name)) << name;

    // Clicking each toggle writes the setting at once; refresh then re-reads the model so the
    // sub-controls' visibility follows.
    for (const char *toggle : {"deskMode", "eyeBreaks", "escalate", "workHoursOnly"})
        child<QCheckBox>(view, toggle)->click();
    view.refresh();

    const auto stored = storedSettings(f);
    EXPECT_TRUE(stored.deskMode && stored.eyeBreaks && stored.escalate && stored.workHoursOnly);
    // Desk mode replaces the single interval row with separate sit and stand rows.
    EXPECT_FALSE(shown(view, "intervalMinutesRow"));
    for (const char *name : {"sitMinutesRow", "standMinutesRow", "eyeIntervalMinutesRow", "eyeDailyGoal", "tryEyeBreak",
                             "escalateAfter", "previewBreak", "workHoursPickers", "weekdaysOnly"})
        EXPECT_TRUE(shown(view, name)) << name;
}

TEST(SettingsView, PickersOfferTheChoicesAndWriteThroughTheController)
{
    InterfaceFixture f;
    SettingsView view(f.model(), {});
    auto *interval = child<QComboBox>(view, "intervalMinutes");
    // Five interval choices, with 45 minutes as the current default; the last one, index 4, is 90
    // minutes.
    ASSERT_EQ(interval->count(), 5);
    EXPECT_EQ(interval->currentData().toLongLong(), 45);
    EXPECT_EQ(child<QComboBox>(view, "sitMinutes")->count(), 7);
    EXPECT_EQ(child<QComboBox>(view, "eyeIntervalMinutes")->count(), 3);
    // Wide rows for the interval, abbreviated ones for desk mode.
    EXPECT_GT(interval->itemText(0).size(), child<QComboBox>(view, "sitMinutes")->itemText(2).size());

    choose(interval, 4);
    EXPECT_EQ(f.model().engine().settings.intervalMinutes, 90);
    EXPECT_EQ(storedSettings(f).intervalMinutes, 90);

    auto *display = child<QComboBox>(view, "menuBarDisplay");
    QStringList options;
    for (int i = 0; i < display->count(); ++i)
        options << display->itemText(i);
    EXPECT_EQ(options, (QStringList{"Minutes left", "Progress ring", "Icon only"}));
    // Index 1 is "Progress ring", which is stored as the progress display.
    choose(display, 1);
    EXPECT_EQ(storedSettings(f).menuBarDisplay, tamble::ReminderSettings::MenuBarDisplay::progress);
}

TEST(SettingsView, HandEditedValueOutsideTheChoicesSelectsNothingAndIsKept)
{
    InterfaceFixture f;
    tamble::ReminderSettings s;
    s.intervalMinutes = 25;
    f.storeSettings(s);
    SettingsView view(f.model(), {});
    // 25 minutes is not one of the choices, so no item is selected (-1) and the engine keeps 25
    // rather than moving it to a nearby choice.
    EXPECT_EQ(child<QComboBox>(view, "intervalMinutes")->currentIndex(), -1);
    EXPECT_EQ(f.model().engine().settings.intervalMinutes, 25);
}

// The field is a member pointer, so one test body can read and write any of these int64 settings.
// labelAtMinimum is the English stepper label expected at the minimum.
struct StepperCase {
    const char *name;
    std::int64_t tamble::ReminderSettings::*field;
    std::int64_t minimum;
    std::int64_t maximum;
    const char *labelAtMinimum;
};

class SettingsSteppers : public ::testing::TestWithParam<StepperCase> {};

TEST_P(SettingsSteppers, StopAtTheirBounds)
{
    const StepperCase &c = GetParam();
    InterfaceFixture f;
    tamble::ReminderSettings s;
    // The stepper starts at its minimum, with eye breaks and escalation turned on so those
    // features' steppers are in use.
    s.*c.field = c.minimum;
    s.eyeBreaks = s.escalate = true;
    f.storeSettings(s);
    SettingsView view(f.model(), {});
    auto *stepper = child<Stepper>(view, c.name);
    EXPECT_EQ(stepper->labelText(), QString::fromLatin1(c.labelAtMinimum));
    // At the minimum the stepper refuses to go down, and a decrement anyway leaves the value
    // unchanged.
    EXPECT_FALSE(stepper->canDecrement());
    stepper->decrement();
    EXPECT_EQ(f.model().engine().settings.*c.field, c.minimum);

    stepper->increment();
    // The increment writes through the model; refresh brings the view up to date before the engine
    // and the store are checked.
    view.refresh();
    EXPECT_EQ(f.model().engine().settings.*c.field, c.minimum + 1);
    EXPECT_EQ(storedSettings(f).*c.field, c.minimum + 1);

    // The maximum is set through the model rather than by pressing the stepper, then refresh lets
    // the stepper see it.
    f.model().updateSettings([&](auto &settings) { settings.*c.field = c.maximum; });
    view.refresh();
    EXPECT_FALSE(stepper->canIncrement());
    stepper->increment();
    EXPECT_EQ(f.model().engine().settings.*c.field, c.maximum);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsSteppers,
    ::testing::Values(StepperCase{"dailyGoal", &tamble::ReminderSettings::dailyGoal, 1, 20, "Daily goal: 1 break"},
                      StepperCase{"eyeDailyGoal", &tamble::ReminderSettings::eyeDailyGoal, 1, 30, "Eye goal: 1 a day"},
                      StepperCase{"escalateAfter", &tamble::ReminderSettings::escalateAfter, 1, 5,
                                  "After 1 ignored reminder"}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST(SettingsView, WorkHoursOfferEveryHourAsALocalTime)
{
    InterfaceFixture f;
    SettingsView view(f.model(), {});
    for (const char *name : {"startHour", "endHour"}) {
        auto *box = child<QComboBox>(view, name);
        // One item per hour, whose data is the hour from 0 to 23.
        ASSERT_EQ(box->count(), 24);
        for (int h = 0; h < 24; ++h)
            EXPECT_EQ(box->itemData(h).toLongLong(), h);
        // The text is a local time, so 9 o'clock contains "9:00" and differs from 21, whatever the
        // locale's clock format.
        EXPECT_TRUE(box->itemText(9).contains(QStringLiteral("9:00"))) << box->itemText(9).toStdString();
        EXPECT_NE(box->itemText(9), box->itemText(21));
    }
    // A start after the end may be chosen.
    choose(child<QComboBox>(view, "startHour"), 20);
    // Hour 20 is stored as chosen, with no check against the end hour.
    EXPECT_EQ(storedSettings(f).startHour, 20);
}

TEST(SettingsView, OpenAtLoginShowsTheRealLoginItemState)
{
    InterfaceFixture f;
    SettingsView view(f.model(), {});
    auto *toggle = child<QCheckBox>(view, "openAtLogin");
    // With no failure set, the first click turns the login item on and the box stays checked.
    toggle->click();
    EXPECT_TRUE(f.loginItem->enabled);
    EXPECT_TRUE(toggle->isChecked());

    // With a failure set, the second click tries to turn it off; the item stays enabled and the
    // box is checked again to match the item's real state.
    f.loginItem->failure = QStringLiteral("read-only folder");
    toggle->click();
    EXPECT_TRUE(f.loginItem->enabled);
    EXPECT_TRUE(toggle->isChecked());
}

TEST(SettingsView, NoticesAndCaptions)
{
    InterfaceFixture f;
    tamble::ReminderSettings s;
    s.idleBreakMinutes = 7;
    f.storeSettings(s);
    SettingsView view(f.model(), {});
    // The notice stays hidden until notifications are denied; it appears only after refresh. The
    // caption includes the stored 7 idle minutes.
    EXPECT_FALSE(shown(view, "notificationsNotice"));
    EXPECT_EQ(child<QLabel>(view, "idleCaption")->text(),
              QStringLiteral("Being away from the keyboard for 7+ minutes, sleep or locking counts as a break."));

    f.denyNotifications();
    view.refresh();
    EXPECT_TRUE(shown(view, "notificationsNotice"));
}

TEST(SettingsView, ButtonsAndLinks)
{
    InterfaceFixture f;
    tamble::ReminderSettings s;
    s.eyeBreaks = s.escalate = true;
    f.storeSettings(s);
    QStringList opened;
    int setups = 0, abouts = 0, moreApps = 0, checks = 0;
    // The callbacks are named so each one can be counted on its own.
    SettingsView view(f.model(), {.showSetup = [&] { ++setups; },
                                  .openUrl = [&](const QString &url) { opened << url; },
                                  .showAbout = [&] { ++abouts; },
                                  .showMoreApps = [&] { ++moreApps; },
                                  .checkForUpdates = [&] { ++checks; }});

    // Trying an eye break opens one eye break window, and finishing it with true counts one eye
    // break for today.
    child<QPushButton>(view, "tryEyeBreak")->click();
    ASSERT_EQ(f.windows->count("showEyeBreak"), 1);
    f.windows->eyeDone(true);
    EXPECT_EQ(f.today().eyeBreaks, 1);

    // The preview shows the overlays but does not count as a reminder.
    child<QPushButton>(view, "previewBreak")->click();
    EXPECT_EQ(f.windows->count("showOverlays"), 1);
    EXPECT_EQ(f.today().reminders, 0);

    child<QPushButton>(view, "setupLink")->click();
    child<QPushButton>(view, "supportLink")->click();
    child<QPushButton>(view, "aboutLink")->click();
    child<QPushButton>(view, "moreAppsLink")->click();
    child<QPushButton>(view, "updatesLink")->click();
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(abouts, 1);
    EXPECT_EQ(moreApps, 1);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(child<QPushButton>(view, "moreAppsLink")->text(), QStringLiteral("More apps…"));
    EXPECT_EQ(child<QPushButton>(view, "moreAppsLink")->accessibleDescription(),
              QStringLiteral("Opens a list of other apps from the same developer"));
    EXPECT_EQ(child<QPushButton>(view, "updatesLink")->text(), QStringLiteral("Check for Updates…"));
    // The support link goes through openUrl, with the page address built from the VORELO_SITE_HOST
    // macro.
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://" VORELO_SITE_HOST "/mac-apps/vorelo/support.html")});
    EXPECT_EQ(child<QPushButton>(view, "supportLink")->accessibleDescription(),
              QStringLiteral("Opens the Vorelo support page in your browser"));

    // With no callbacks given, the setup and more-apps buttons are not created at all.
    SettingsView withoutSetup(f.model(), {});
    EXPECT_FALSE(withoutSetup.findChild<QPushButton *>(QStringLiteral("setupLink")));
    EXPECT_FALSE(withoutSetup.findChild<QPushButton *>(QStringLiteral("moreAppsLink")));
}

// One notch of the mouse wheel, down, over the middle of target, delivered as the window system
// delivers it: to the widget under the pointer, passed on to its parents while ignored.
void wheelDownOver(QWidget *target)
{
    // The event is aimed at the centre of the target and delivered to the child under that point,
    // or to the target if no child is there, in that child's own coordinates.
    const QPointF local = QRectF(target->rect()).center();
    QWidget *under = target->childAt(local.toPoint());
    if (!under)
        under = target;
    const QPointF at = under->mapFrom(target, local);
    // An angle delta of -120 is one notch of a common mouse wheel (120 eighths of a degree, 15
    // degrees) turned downward.
    QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Marked as spontaneous so Qt treats it as input from the window system, which is what lets it
    // travel to the parents while it is ignored.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(under, &wheel); // as QTest delivers input: straight to notify, keeping it spontaneous
}

TEST(SettingsView, TheWheelOverPickersAndSteppersScrollsTheTabAndChangesNothing)
{
    InterfaceFixture f;
    tamble::ReminderSettings s;
    s.eyeBreaks = s.escalate = s.workHoursOnly = true;
    f.storeSettings(s);
    SettingsView view(f.model(), {});
    // The panel's width and the tab's maximum height, with all features on, so the column is
    // taller than the view and can scroll.
    view.resize(298, SettingsView::maximumTabHeight);
    view.show();
    QCoreApplication::processEvents();
    // The stored bytes are captured once; after every wheel event they must be the same.
    const auto before = f.standard.data(QString::fromLatin1(ReminderModel::settingsKey));

    for (const char *name : {"intervalMinutes", "dailyGoal", "eyeIntervalMinutes", "eyeDailyGoal", "escalateAfter",
                             "startHour", "endHour", "menuBarDisplay"}) {
        auto *control = child(view, name);
        // Starting from the top each time, the control is brought into view with 60 pixels of room
        // above and below.
        view.verticalScrollBar()->setValue(0);
        view.ensureWidgetVisible(control, 0, 60);
        QCoreApplication::processEvents();
        const int position = view.verticalScrollBar()->value();
        // If the view were already at the bottom, a wheel that did nothing would look the same as
        // one that was stopped.
        ASSERT_LT(position, view.verticalScrollBar()->maximum()) << name << ": room left to scroll";
        wheelDownOver(control);
        EXPECT_GT(view.verticalScrollBar()->value(), position) << name << ": the tab scrolls";
        // Live settings still equal what was stored, nothing was written, and the control did not
        // take focus.
        EXPECT_EQ(f.model().engine().settings, s) << name;
        EXPECT_EQ(f.standard.data(QString::fromLatin1(ReminderModel::settingsKey)), before) << name;
        EXPECT_FALSE(control->hasFocus()) << name;
    }
}

TEST(SettingsView, LinksLineUpOnTheLeadingEdge)
{
    InterfaceFixture f;
    tamble::ReminderSettings s;
    s.eyeBreaks = s.escalate = true;
    f.storeSettings(s);
    SettingsView view(f.model(), {[] {}, [](const QString &) {}, [] {}, [] {}});
    view.resize(298, SettingsView::maximumTabHeight);
    view.show();
    QCoreApplication::processEvents();
    // The deskMode checkbox's left edge is the leading edge that every link must start on.
    const int leading = child(view, "deskMode")->geometry().left();
    for (const char *name : {"tryEyeBreak", "previewBreak", "setupLink", "supportLink", "aboutLink"}) {
        auto *link = child<QPushButton>(view, name);
        EXPECT_EQ(link->geometry().left(), leading) << name;
        // A link no wider than its size hint has not been stretched across the row.
        EXPECT_LE(link->width(), link->sizeHint().width()) << name << " is as wide as its title";
    }
}

TEST(SettingsView, TheFocusCaptionOpensTheFocusFilterSettings)
{
    InterfaceFixture f;
    int opened = 0;
    // Only the fourth callback is given; it is the one the caption's link calls.
    SettingsView view(f.model(), {{}, {}, {}, [&] { ++opened; }});
    auto *caption = child<QLabel>(view, "shortcutsCaption");
    // The Linux wording, with the window it names as a link at its end.
    EXPECT_FALSE(caption->text().contains(QStringLiteral("System Settings")));
    EXPECT_TRUE(caption->text().contains(QStringLiteral("Do Not Disturb can pause it: <a href=")))
        << caption->text().toStdString();
    // Emitting linkActivated with the href "focus-filter" acts as a click on the link.
    emit caption->linkActivated(QStringLiteral("focus-filter"));
    EXPECT_EQ(opened, 1);

    // Without that callback the caption ends with the window's name as plain text and no link.
    SettingsView withoutFilter(f.model(), {});
    EXPECT_EQ(child<QLabel>(withoutFilter, "shortcutsCaption")->text(),
              QStringLiteral("Vorelo's launcher actions and the command vorelo --action can start a break or pause "
                             "Vorelo, and Do Not Disturb can pause it: Do Not Disturb filter."));
}

// Every shown control of the Settings tab, in the panel's own width, lies inside the scrolled
// column (which has no horizontal scroll bar) and keeps at least its smallest size, in every
// shipped language, with every feature's sub-controls and the notice shown.
TEST(SettingsView, EveryControlFitsTheTabInEveryLanguage)
{
    for (const char *language : {"en", "es"}) {
        setTextLocale(TextLocale{language, {}});
        for (const bool deskMode : {false, true}) {
            SCOPED_TRACE(std::string(language) + (deskMode ? ", desk mode" : ""));
            InterfaceFixture f;
            tamble::ReminderSettings s;
            s.deskMode = deskMode;
            s.eyeBreaks = s.escalate = s.workHoursOnly = true;
            f.storeSettings(s);
            // The model is built before notifications are denied, so the notice is among the
            // controls checked.
            f.model();
            f.denyNotifications();
            PanelView panel(f.model(), {[] {}, [](const QString &) {}, [] {}, [] {}, [] {}, [] {}});
            panel.setTab(1);
            panel.show();
            QCoreApplication::processEvents();
            SettingsView *view = panel.settingsView();
            QWidget *viewport = view->viewport();
            ASSERT_GT(viewport->width(), 0);
            int checked = 0;
            for (QWidget *w : view->widget()->findChildren<QWidget *>()) {
                // isVisibleTo(view) skips controls that stay hidden with their feature turned off,
                // checking only those that would show.
                if (!w->isVisibleTo(view))
                    continue;
                // The rectangle is in viewport coordinates. QRect::right() is left + width - 1, so
                // a control at x 10 with width 288 ends at 297, which is inside a 298-wide
                // viewport.
                const QRect at(w->mapTo(viewport, QPoint(0, 0)), w->size());
                const QString what = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                                : w->objectName();
                // For failure messages the title comes from the accessible name, then a label's
                // text, then a button's text.
                QString title = w->accessibleName();
                if (const auto *label = qobject_cast<QLabel *>(w); label && title.isEmpty())
                    title = label->text();
                if (const auto *button = qobject_cast<QAbstractButton *>(w); button && title.isEmpty())
                    title = button->text();
                EXPECT_GE(at.left(), 0) << what.toStdString() << " " << title.toStdString();
                EXPECT_LE(at.right(), viewport->width() - 1)
                    << what.toStdString() << " \"" << title.toStdString() << "\" ends at " << at.right()
                    << " of " << viewport->width();
                EXPECT_GE(w->width(), w->minimumSizeHint().width()) << what.toStdString() << " is squeezed";
                ++checked;
            }
            // More than 30 checked controls shows the loop really covered the tab rather than
            // passing on an empty column.
            EXPECT_GT(checked, 30);
        }
    }
    // Restores the default locale for the tests that follow.
    setTextLocale(TextLocale{});
}

TEST(SettingsView, TheNoticeColourFollowsTheTheme)
{
    ScopedPalette light(lightPalette());
    InterfaceFixture f;
    f.model();
    f.denyNotifications();
    SettingsView view(f.model(), {});
    view.show();
    auto *notice = child<QLabel>(view, "notificationsNotice");
    // The notice uses the light variant of holdAmber on the light theme.
    EXPECT_EQ(notice->palette().color(QPalette::WindowText), holdAmber().light());

    switchTheme(darkPalette());
    // After switchTheme the notice has moved to the dark variant, and secondary captions turn
    // light.
    EXPECT_EQ(notice->palette().color(QPalette::WindowText), holdAmber().dark());
    const QColor secondary = child<QLabel>(view, "idleCaption")->palette().color(QPalette::WindowText);
    EXPECT_GT(secondary.lightnessF(), 0.5) << "secondary text turns light on the dark theme";
}

} // namespace
} // namespace vorelo::testing
