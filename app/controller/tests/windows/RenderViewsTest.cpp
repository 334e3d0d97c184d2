// Renders every window of the break flow to PNG files under the build folder for a visual review.
#include "app/controller/BreakView.hpp"
#include "app/controller/DesktopBreakWindows.hpp"
#include "app/controller/EyeBreakView.hpp"
#include "app/controller/KeyableWindow.hpp"
#include "app/controller/OnboardingView.hpp"
#include "app/controller/tests/model/ModelFixture.hpp"
#include "app/controller/tests/windows/ManualTimerSource.hpp"
#include "app/controller/tests/windows/WindowTesting.hpp"
#include "kit/BreakRoutines.hpp"
#include "platform/texts/Texts.hpp"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdlib>
#include <gtest/gtest.h>

namespace vorelo {
namespace {

// Uses VORELO_BUILD_DIR, or the working folder when it is unset, and creates the renders folder
// first; VORELO_BUILD_DIR=/tmp/b and "prompt" give /tmp/b/renders/prompt.png.
QString renderPath(const QString &name)
{
    const char *build = std::getenv("VORELO_BUILD_DIR");
    QDir dir(QString::fromLocal8Bit(build ? build : "."));
    dir.mkpath(QStringLiteral("renders"));
    return dir.filePath(QStringLiteral("renders/") + name + QStringLiteral(".png"));
}

// A failed assertion returns only from this helper, so a null window or an empty grab is reported
// and the test goes on with the next window.
void save(QWidget *window, const QString &name)
{
    ASSERT_NE(window, nullptr) << name.toStdString();
    const QPixmap image = window->grab();
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_TRUE(image.save(renderPath(name))) << name.toStdString();
}

TEST(RenderViews, BreakFlowWindows)
{
    testing::ManualTimerSource timers;
    DesktopBreakWindows windows(&timers);

    // Reduce motion is set on every BreakView inside the panel, so the grabbed frame does not
    // depend on how far an animation has run.
    windows.showBreak(tamble::BreakRoutines::all().front(), [](bool, qint64) {});
    for (auto *view : windows.breakPanel()->findChildren<BreakView *>())
        view->setReduceMotion(true);
    // The manual source moves the panel's timers forward without any real time passing, so the
    // saved image shows the same later state on every run.
    timers.advanceSeconds(6);
    save(windows.breakPanel(), "break-panel");

    windows.showOverlays("You've been sitting for 45 minutes. Stand up, stretch, look away from the screen.",
                         [] {}, [] {}, [] {});
    save(windows.overlays().front(), "overlay");

    windows.closeAll();
    windows.showPrompt("Time to stand up", "You've been sitting for 45 minutes.",
                       {{"Start 1-min break", [] {}}, {"I stood up", [] {}}, {"Snooze", [] {}}});
    save(windows.prompt(), "prompt");

    windows.showEyeBreak(20, [](bool) {});
    for (auto *view : windows.eyePanel()->findChildren<EyeBreakView *>())
        view->setReduceMotion(true);
    timers.advanceSeconds(7);
    save(windows.eyePanel(), "eye-break");

    windows.closeAll();
    testing::flushDeletes();
}

// The panel that says saves fail, when no notification server runs: light and dark.
TEST(RenderViews, SaveProblemNotice)
{
    testing::ManualTimerSource timers;
    DesktopBreakWindows windows(&timers);
    // The palette is saved before the loop and restored with the default locale afterwards, so
    // later tests in the same process render with the normal look.
    const QPalette saved = QApplication::palette();
    for (const bool dark : {false, true}) {
        // The longer Spanish text in the dark one: the panel grows to fit it.
        setTextLocale(dark ? TextLocale{QStringLiteral("es"), QStringLiteral("ES")} : TextLocale{});
        // The light pass uses a default palette; the dark pass overrides only the window, text,
        // button and button-text colors.
        QPalette palette;
        if (dark) {
            palette.setColor(QPalette::Window, QColor(30, 30, 30));
            palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
            palette.setColor(QPalette::Button, QColor(50, 50, 50));
            palette.setColor(QPalette::ButtonText, QColor(235, 235, 235));
        }
        QApplication::setPalette(palette);
        // The inner text is filled in first and then becomes the argument of the outer %@, so the
        // dialog shows the file and the reason ahead of the general sentence.
        windows.showPrompt(text("Vorelo cannot save your changes"),
                           text("%@ Your changes are kept while Vorelo runs and saved as soon as this is fixed.",
                                {text("Cannot write %@: %@.", {QStringLiteral("/home/ana/.config/vorelo/defaults.json"),
                                                               QStringLiteral("No space left on device")})}),
                           {{text("OK"), [] {}}});
        save(windows.prompt(), dark ? QStringLiteral("save-problem-dark") : QStringLiteral("save-problem-light"));
    }
    QApplication::setPalette(saved);
    setTextLocale(TextLocale{});
    windows.closeAll();
    testing::flushDeletes();
}

class RenderOnboarding : public testing::ModelFixture {};

TEST_F(RenderOnboarding, EveryPage)
{
    // Set before make() so the model is built with notifications denied; the work-hours setting is
    // changed afterwards through updateSettings.
    notificationsStatus = NotificationAuthorization::denied;
    make();
    model->updateSettings([](tamble::ReminderSettings &s) { s.workHoursOnly = true; });
    testing::ManualTimerSource timers;
    DesktopBreakWindows desktop(&timers);
    desktop.showSetup(*model);
    auto *view = desktop.setupWindow()->findChild<OnboardingView *>();
    // Each page is saved before goOn moves the view on, so pages 1 to 3 are captured and the final
    // goOn is not rendered.
    for (int page = 1; page <= 3; ++page) {
        save(desktop.setupWindow(), QStringLiteral("welcome-page-%1").arg(page));
        view->goOn();
    }
}

} // namespace
} // namespace vorelo
