// Renders the panel (both tabs, light and dark), the history charts and the Focus filter window
// to PNG files under the build folder's renders/ folder for a visual review.
#include "app/interface/AboutDialog.hpp"
#include "app/interface/FocusFilterDialog.hpp"
#include "app/interface/PanelView.hpp"
#include "app/interface/PanelWindow.hpp"
#include "app/interface/SettingsView.hpp"
#include "app/interface/history/HistoryView.hpp"
#include "app/interface/tests/InterfaceFixture.hpp"
#include "platform/texts/Texts.hpp"
#include "tests/support/Palettes.hpp"
#include "tests/support/Renders.hpp"
#include "tests/support/TempHome.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QScrollBar>
#include <cstdlib>
#include <gtest/gtest.h>

namespace vorelo::testing {
namespace {

// Pending events are processed first so layout and painting are up to date before saveRender
// captures the widget; a save that fails is reported with the file name.
void save(QWidget *window, const QString &name)
{
    QCoreApplication::processEvents();
    EXPECT_TRUE(saveRender(*window, name)) << name.toStdString();
}

// Three months of history with a streak, skipped reminders and eye breaks.
void storeHistory(InterfaceFixture &f)
{
    // One day is 86400 seconds back from the fixture clock. Breaks per day are (day * 7) % 11: day
    // 0 gets none, day 1 gets 7 and day 2 gets 3 (14 % 11). Within a day, every third break (i % 3
    // == 0) passes true. Skipped reminders cycle through 0 to 3 by day % 4.
    tamble::Stats stats;
    const tamble::Date now = f.clock.now();
    for (int day = 0; day < 90; ++day) {
        const tamble::Date at = now - 86400.0 * day;
        for (int i = 0; i < (day * 7) % 11; ++i)
            stats.record(tamble::Stats::Event::breakTaken(i % 3 == 0), at, f.calendar);
        for (int i = 0; i < day % 4; ++i)
            stats.record(tamble::Stats::Event::skipped(), at, f.calendar);
        stats.record(tamble::Stats::Event::eyeBreak(true), at, f.calendar);
    }
    // The stats go in as JSON under the model's stats key before any panel is built, together with
    // settings that turn eye breaks on and set a daily goal of 6.
    f.standard.set(QString::fromLatin1(ReminderModel::statsKey), QByteArray::fromStdString(stats.toJson()));
    tamble::ReminderSettings s;
    s.eyeBreaks = true;
    s.dailyGoal = 6;
    f.storeSettings(s);
}

TEST(RenderPanel, BothTabsInBothThemes)
{
    for (const bool dark : {false, true}) {
        ScopedPalette palette(dark ? darkPalette() : lightPalette());
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        InterfaceFixture f;
        storeHistory(f);
        // The four callbacks do nothing; the renders only need the panel to be drawn.
        PanelWindow window(new PanelView(f.model(), {[] {}, [](const QString &) {}, [] {}, [] {}}));
        auto *panel = window.findChild<PanelView *>();
        window.show();
        save(&window, QStringLiteral("panel-today-") + theme);
        panel->setTab(1);
        save(&window, QStringLiteral("panel-settings-") + theme);
        // The settings scroll area is moved to its maximum so the end of the column is captured
        // too.
        panel->settingsView()->verticalScrollBar()->setValue(panel->settingsView()->verticalScrollBar()->maximum());
        save(&window, QStringLiteral("panel-settings-end-") + theme);
        // Each range is set with the Today tab (tab 0) shown, and only the history view is saved,
        // not the whole window.
        for (const qint64 range : {30, 90}) {
            panel->setTab(0);
            panel->findChild<HistoryView *>()->setRange(range);
            save(panel->findChild<HistoryView *>(), QStringLiteral("history-%1-").arg(range) + theme);
        }
        panel->findChild<HistoryView *>()->setRange(7);
    }
}

// A new user's first day, with its counts of one, in both languages and themes: the history
// summary in the panel's width.
TEST(RenderPanel, FirstDayHistoryInBothLanguages)
{
    for (const char *language : {"en", "es"}) {
        // The language is switched before any fixture or view is built, so every text is made in
        // that language.
        setTextLocale(TextLocale{language, {}});
        for (const bool dark : {false, true}) {
            ScopedPalette palette(dark ? darkPalette() : lightPalette());
            InterfaceFixture f;
            tamble::Stats stats;
            // A single eye break at the current time, with a goal of 1, gives the first-day counts
            // of one.
            stats.record(tamble::Stats::Event::eyeBreak(true), f.clock.now(), f.calendar);
            f.standard.set(QString::fromLatin1(ReminderModel::statsKey), QByteArray::fromStdString(stats.toJson()));
            tamble::ReminderSettings s;
            s.eyeBreaks = true;
            s.dailyGoal = 1;
            f.storeSettings(s);
            PanelWindow window(new PanelView(f.model(), {}));
            window.show();
            save(window.findChild<HistoryView *>(),
                 QStringLiteral("history-first-day-%1-%2").arg(QLatin1String(language), dark ? "dark" : "light"));
        }
    }
    // Restores the default locale so tests that run after this one see the default language.
    setTextLocale(TextLocale{});
}

// The Settings tab with every feature on and the notifications notice shown, in both languages and
// themes: the panel as it opens on the tab, and the whole scrolled column.
TEST(RenderPanel, SettingsTabInBothLanguages)
{
    for (const char *language : {"en", "es"}) {
        setTextLocale(TextLocale{language, {}});
        for (const bool dark : {false, true}) {
            ScopedPalette palette(dark ? darkPalette() : lightPalette());
            const QString name = QStringLiteral("%1-%2").arg(QLatin1String(language), dark ? "dark" : "light");
            InterfaceFixture f;
            tamble::ReminderSettings s;
            s.eyeBreaks = s.escalate = s.workHoursOnly = true;
            f.storeSettings(s);
            // The model is built before notifications are denied, so the denial applies to it, and
            // the notice is visible in the render.
            f.model();
            f.denyNotifications();
            PanelWindow window(new PanelView(f.model(), {[] {}, [](const QString &) {}, [] {}, [] {}, [] {}, [] {}}));
            auto *panel = window.findChild<PanelView *>();
            panel->setTab(1);
            window.show();
            save(&window, QStringLiteral("settings-tab-") + name);
            // Saving the scroll area's widget renders the whole column, including the parts
            // scrolled out of view.
            save(panel->settingsView()->widget(), QStringLiteral("settings-column-") + name);
        }
    }
    setTextLocale(TextLocale{});
}

TEST(RenderPanel, ThemeSwitchWhileOpen)
{
    // The light palette is the one in force when the window is first shown and painted.
    ScopedPalette light(lightPalette());
    InterfaceFixture f;
    storeHistory(f);
    f.model().updateSettings([](auto &s) { s.holdDuringMeetings = true; });
    PanelWindow window(new PanelView(f.model(), {}));
    window.show();
    // Events are processed so the window has laid out and painted in light before the theme
    // changes under it.
    QCoreApplication::processEvents();
    // The theme is switched while the window is open, so the render shows how it repaints rather
    // than how it opens.
    switchTheme(darkPalette());
    save(&window, QStringLiteral("panel-today-switched-to-dark"));
}

TEST(RenderPanel, Dialogs)
{
    TempHome home;
    // Each dialog is built inside the loop, after its palette is set, so it opens in that theme.
    for (const bool dark : {false, true}) {
        ScopedPalette palette(dark ? darkPalette() : lightPalette());
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        FocusFilterDialog dialog;
        dialog.show();
        save(&dialog, QStringLiteral("focus-filter-") + theme);
        AboutDialog about;
        about.show();
        save(&about, QStringLiteral("about-") + theme);
    }
}

} // namespace
} // namespace vorelo::testing
