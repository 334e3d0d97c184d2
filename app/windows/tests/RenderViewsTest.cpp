// Renders every window of the break flow to PNG files under the build folder for a visual review.
#include "app/controller/tests/model/ModelFixture.hpp"
#include "app/windows/BreakView.hpp"
#include "app/windows/DesktopBreakWindows.hpp"
#include "app/windows/EyeBreakView.hpp"
#include "app/windows/KeyableWindow.hpp"
#include "app/windows/OnboardingView.hpp"
#include "app/windows/tests/ManualTimerSource.hpp"
#include "app/windows/tests/WindowTesting.hpp"
#include "kit/BreakRoutines.hpp"
#include "platform/texts/Texts.hpp"
#include "tests/support/Palettes.hpp"
#include "tests/support/Renders.hpp"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace vorelo {
namespace {

// A failed ASSERT returns only from save(), so the calling test goes on to its next render.
void save(QWidget *window, const QString &name)
{
    ASSERT_NE(window, nullptr) << name.toStdString();
    EXPECT_TRUE(testing::saveRender(*window, name)) << name.toStdString();
}

TEST(RenderViews, BreakFlowWindows)
{
    // Each theme gets its own timer source and windows, so every pass starts from nothing shown.
    for (const bool dark : {false, true}) {
        testing::ScopedPalette palette(dark ? testing::darkPalette() : testing::lightPalette());
        const QString theme = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        testing::ManualTimerSource timers;
        DesktopBreakWindows windows(&timers);

        windows.showBreak(tamble::BreakRoutines::all().front(), [](bool, qint64) {});
        // Motion is reduced on every BreakView before time moves, so the render does not catch an
        // animation partway.
        for (auto *view : windows.breakPanel()->findChildren<BreakView *>())
            view->setReduceMotion(true);
        // Six seconds pass before the panel is saved, so it is drawn partway through the routine,
        // not at its start.
        timers.advanceSeconds(6);
        save(windows.breakPanel(), "break-panel" + theme);

        // The overlays are shown while the break panel is still open; closeAll() then clears both
        // before the prompt.
        windows.showOverlays("You've been sitting for 45 minutes. Stand up, stretch, look away from the screen.",
                             [] {}, [] {}, [] {});
        save(windows.overlays().front(), "overlay" + theme);

        windows.closeAll();
        // Each prompt button pairs a title with the action it runs.
        windows.showPrompt("Time to stand up", "You've been sitting for 45 minutes.",
                           {{"Start 1-min break", [] {}}, {"I stood up", [] {}}, {"Snooze", [] {}}});
        save(windows.prompt(), "prompt" + theme);

        windows.showEyeBreak(20, [](bool) {});
        for (auto *view : windows.eyePanel()->findChildren<EyeBreakView *>())
            view->setReduceMotion(true);
        // Seven seconds pass before the eye panel is saved, so its countdown has moved from the
        // start.
        timers.advanceSeconds(7);
        save(windows.eyePanel(), "eye-break" + theme);

        windows.closeAll();
        testing::flushDeletes();
    }
}

// The stand reminder's small panel, when notifications are off, in both languages and themes.
TEST(RenderViews, StandPromptInBothLanguages)
{
    // One timer source and one set of windows serve every language and theme, and showPrompt() is
    // called again on each pass.
    testing::ManualTimerSource timers;
    DesktopBreakWindows windows(&timers);
    for (const char *language : {"en", "es"}) {
        // The locale decides what text() and pluralText() return for the prompt below.
        setTextLocale(TextLocale{language, {}});
        for (const bool dark : {false, true}) {
            testing::ScopedPalette palette(dark ? testing::darkPalette() : testing::lightPalette());
            // The count 45 picks the plural form, and the same 45 fills the %lld.
            windows.showPrompt(text("Time to stand up"),
                               pluralText("You've been sitting for %lld minutes. Stand, stretch, walk for a minute.", 45,
                                          {qint64(45)}),
                               {{text("1-min break"), [] {}}, {text("I stood up"), [] {}}, {text("Snooze"), [] {}}});
            // Files are named by language and theme, for example stand-prompt-es-dark.
            save(windows.prompt(), QStringLiteral("stand-prompt-%1-%2").arg(QLatin1String(language), dark ? "dark" : "light"));
        }
    }
    // Returns to the default locale so later tests get English text.
    setTextLocale(TextLocale{});
    windows.closeAll();
    testing::flushDeletes();
}

// The panel that says saves fail, when no notification server runs: light and dark.
TEST(RenderViews, SaveProblemNotice)
{
    testing::ManualTimerSource timers;
    DesktopBreakWindows windows(&timers);
    for (const bool dark : {false, true}) {
        testing::ScopedPalette palette(dark ? testing::darkPalette() : testing::lightPalette());
        // The longer Spanish text in the dark one: the panel grows to fit it.
        setTextLocale(dark ? TextLocale{QStringLiteral("es"), QStringLiteral("ES")} : TextLocale{});
        // The inner text() call fills its two %@ with a path and an error, and its result fills
        // the %@ of the outer message.
        windows.showPrompt(text("Vorelo cannot save your changes"),
                           text("%@ Your changes are kept while Vorelo runs and saved as soon as this is fixed.",
                                {text("Cannot write %@: %@.", {QStringLiteral("/home/ana/.config/vorelo/defaults.json"),
                                                               QStringLiteral("No space left on device")})}),
                           {{text("OK"), [] {}}});
        save(windows.prompt(), dark ? QStringLiteral("save-problem-dark") : QStringLiteral("save-problem-light"));
    }
    setTextLocale(TextLocale{});
    windows.closeAll();
    testing::flushDeletes();
}

// The panels and break windows once the user has moved to them: a ring marks the button with the
// keyboard focus. Both themes and both languages.
TEST(RenderViews, FocusRings)
{
    // Waits until the window is really active, so the render shows the focus ring.
    auto activate = [](QWidget *window) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    };
    for (const char *language : {"en", "es"}) {
        setTextLocale(TextLocale{language, {}});
        for (const bool dark : {false, true}) {
            testing::ScopedPalette palette(dark ? testing::darkPalette() : testing::lightPalette());
            // For example "-en-light".
            const QString suffix = QStringLiteral("-%1-%2").arg(QLatin1String(language), dark ? "dark" : "light");
            testing::ManualTimerSource timers;
            DesktopBreakWindows windows(&timers);
            windows.showPrompt(text("Time to stand up"),
                               pluralText("You've been sitting for %lld minutes. Stand, stretch, walk for a minute.",
                                          45, {qint64(45)}),
                               {{text("1-min break"), [] {}}, {text("I stood up"), [] {}}, {text("Snooze"), [] {}}});
            windows.showEyeBreak(20, [](bool) {});
            for (auto *view : windows.eyePanel()->findChildren<EyeBreakView *>())
                view->setReduceMotion(true);
            // Two seconds pass so the eye panel has begun counting down before it is drawn.
            timers.advanceSeconds(2);
            activate(windows.prompt());
            save(windows.prompt(), "focus-prompt" + suffix);
            activate(windows.eyePanel());
            save(windows.eyePanel(), "focus-eye-break" + suffix);

            windows.showBreak(tamble::BreakRoutines::all().front(), [](bool, qint64) {});
            for (auto *view : windows.breakPanel()->findChildren<BreakView *>())
                view->setReduceMotion(true);
            activate(windows.breakPanel());
            save(windows.breakPanel(), "focus-break-panel" + suffix);

            windows.showOverlays(text("Time to stand up"), [] {}, [] {}, [] {});
            // Opacity is set to 1 on every overlay before the render.
            for (KeyableWindow *overlay : windows.overlays())
                overlay->setWindowOpacity(1);
            activate(windows.overlays().front());
            save(windows.overlays().front(), "focus-overlay" + suffix);
            windows.closeAll();
            testing::flushDeletes();
        }
    }
    setTextLocale(TextLocale{});
}

// An empty subclass, so these renders get ModelFixture's model and fakes.
class RenderOnboarding : public testing::ModelFixture {};

TEST_F(RenderOnboarding, EveryPage)
{
    // Denied notifications put the off notice on the last page, and work hours on show the hour
    // pickers on the second.
    notificationsStatus = NotificationAuthorization::denied;
    make();
    model->updateSettings([](tamble::ReminderSettings &s) { s.workHoursOnly = true; });
    testing::ManualTimerSource timers;
    DesktopBreakWindows desktop(&timers);
    desktop.setSetupView(OnboardingView::forWelcomeWindow(*model));
    desktop.showSetup();
    auto *view = desktop.setupWindow()->findChild<OnboardingView *>();
    for (int page = 1; page <= 3; ++page) {
        save(desktop.setupWindow(), QStringLiteral("welcome-page-%1").arg(page));
        view->goOn();
    }
    // The last page again after the desktop turned dark.
    testing::ScopedPalette dark(testing::darkPalette());
    // Lets the palette change reach the window before the dark render.
    QCoreApplication::processEvents();
    save(desktop.setupWindow(), QStringLiteral("welcome-page-3-dark"));
}

// The notifications step in both languages and themes, with no notification service and after
// one started while the window stayed open.
TEST_F(RenderOnboarding, NotificationsStepInBothLanguages)
{
    for (const char *language : {"en", "es"}) {
        setTextLocale(TextLocale{language, {}});
        for (const bool dark : {false, true}) {
            testing::ScopedPalette palette(dark ? testing::darkPalette() : testing::lightPalette());
            const QString name = QStringLiteral("%1-%2").arg(QLatin1String(language), dark ? "dark" : "light");
            notificationsStatus = NotificationAuthorization::denied;
            // Each pass makes a fresh model and windows, so every render starts on the first page.
            make();
            notifications->status = NotificationAuthorization::denied;
            testing::ManualTimerSource timers;
            DesktopBreakWindows desktop(&timers);
            desktop.setSetupView(OnboardingView::forWelcomeWindow(*model));
            desktop.showSetup();
            // Made the active window so it is drawn as the window in front.
            QApplication::setActiveWindow(desktop.setupWindow()); // drawn as the window in front
            auto *view = desktop.setupWindow()->findChild<OnboardingView *>();
            view->goOn();
            view->goOn();
            save(desktop.setupWindow(), QStringLiteral("welcome-notifications-off-") + name);
            notifications->status = NotificationAuthorization::authorized;
            // After the change signal, the same step is saved again with the notification service
            // present.
            emit notifications->authorizationChanged();
            save(desktop.setupWindow(), QStringLiteral("welcome-notifications-started-") + name);
            desktop.closeAll();
            testing::flushDeletes();
        }
    }
    // Returns to the default locale for the tests that follow.
    setTextLocale(TextLocale{});
}

} // namespace
} // namespace vorelo
