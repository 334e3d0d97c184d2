/*
 * Exercises the host that puts the update bar into a live Qt window, driven through the fixture's
 * banner. show() attaches the bar, and choose() or detach() takes it away again, while host()
 * reports the carrying window and the bar's view. Titled windows grow by the bar's height and keep
 * their content below it, whereas frameless windows keep their size and get the bar laid over
 * their top. Later tests follow the bar as windows close, minimise, hide or are destroyed, and
 * they check the static snapshot, ordering, picking and centring helpers that the host decides
 * with.
 */
#include "updatebanner/tests/BannerTesting.hpp"
#include "updates/FrameworkWindow.hpp"

#include <QDialog>
#include <QCloseEvent>
#include <QFont>
#include <gtest/gtest.h>

namespace vorelo::testing {
namespace {

class UpdateBannerHostTest : public BannerFixture {};

TEST_F(UpdateBannerHostTest, ATitledWindowCarriesTheBarAsTheFirstRowAndGrowsForIt)
{
    // Worked example: with an 800 by 600 window and a bar of height h, the window must become 600
    // + h high with the content label moved down to y = h, so the content area itself never
    // shrinks.
    auto window = makeWindow(800, 600);
    ASSERT_TRUE(activate(window.get()));
    auto *content = window->findChild<QLabel *>(QStringLiteral("content"));
    banner.show(offer(), {});
    auto *bar = banner.host().view();
    ASSERT_NE(bar, nullptr);
    const int h = bar->height();
    EXPECT_GE(h, UpdateBannerHost::minimumHeight);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 800, h));
    EXPECT_EQ(window->height(), 600 + h);
    EXPECT_EQ(content->geometry(), QRect(0, h, 800, 600)) << "the content keeps its size below the bar";

    // The 700 set here includes the bar, so after detach() the window is expected to lose exactly
    // h and end at 700 - h. The margins check shows that detaching leaves no top margin behind.
    window->resize(1000, 700);
    EXPECT_EQ(bar->width(), 1000) << "the bar follows the window's width";
    banner.host().detach();
    EXPECT_EQ(window->height(), 700 - h);
    EXPECT_EQ(window->contentsMargins(), QMargins());
}

TEST_F(UpdateBannerHostTest, AFixedSizeWindowGrowsToo)
{
    auto window = makeWindow(500, 400);
    // setFixedSize pins both minimum and maximum to 500 by 400, yet the host must still grow the
    // window; after the choice both limits must come back exactly as they were.
    window->setFixedSize(500, 400);
    ASSERT_TRUE(activate(window.get()));
    banner.show(offer(), {});
    const int h = banner.host().view()->height();
    EXPECT_EQ(window->size(), QSize(500, 400 + h));
    banner.choose(UpdateBannerChoice::later);
    EXPECT_EQ(window->size(), QSize(500, 400));
    EXPECT_EQ(window->minimumSize(), QSize(500, 400));
    EXPECT_EQ(window->maximumSize(), QSize(500, 400));
}

TEST_F(UpdateBannerHostTest, AFramelessWindowGetsTheBarOverTheTopOfItsContent)
{
    auto window = makeFrameless(600, 400);
    ASSERT_TRUE(activate(window.get()));
    auto *content = window->findChild<QLabel *>(QStringLiteral("content"));
    banner.show(offer(), {});
    auto *bar = banner.host().view();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 600, bar->height()));
    EXPECT_EQ(window->size(), QSize(600, 400));
    EXPECT_EQ(content->geometry(), QRect(0, 0, 600, 400)) << "the content stays where it was, under the bar";
    // Qt paints later siblings over earlier ones, so being the last child is what puts the bar in
    // front of the content label.
    EXPECT_EQ(window->children().last(), bar) << "in front of the content";
}

TEST_F(UpdateBannerHostTest, TheBarIsNeverLowerThan30)
{
    auto window = makeWindow(800, 600);
    ASSERT_TRUE(activate(window.get()));
    const QFont saved = QApplication::font();
    // At 3 points the bar's size hint is asserted to be under 30, which proves the floor is really
    // applied. At 30 points the same max(30, fitting) rule is checked with the larger font.
    for (const int points : {3, 30}) {
        QFont f = saved;
        f.setPointSize(points);
        QApplication::setFont(f);
        banner.show(offer(), {});
        auto *bar = banner.host().view();
        ASSERT_NE(bar, nullptr);
        const int fitting = bar->sizeHint().height();
        EXPECT_EQ(bar->height(), std::max(30, fitting)) << points;
        if (points == 3) {
            EXPECT_LT(fitting, 30);
        }
        // Removing the bar between iterations means each show() starts with no bar attached.
        banner.choose(UpdateBannerChoice::later);
    }
    // Restores the application font so later tests do not inherit the last size set in the loop.
    QApplication::setFont(saved);
}

TEST_F(UpdateBannerHostTest, TheBarMovesOnCloseAndMinimiseAndWaitsWhenNoWindowIsLeft)
{
    auto first = makeWindow(800, 600);
    auto second = makeWindow(700, 500);
    // Activating second and then first makes first the most recently active window, so show() is
    // expected to attach to first.
    ASSERT_TRUE(activate(second.get()));
    ASSERT_TRUE(activate(first.get()));
    banner.show(offer(), {});
    ASSERT_EQ(banner.host().window(), first.get());
    // A predicate that never holds makes waitFor simply wait out its limit, letting pending window
    // events arrive.
    waitFor([] { return false; }, 20); // the window system reports the grown size

    first->close();
    ASSERT_TRUE(waitFor([&] { return banner.host().window() == second.get(); })) << "moved after the close";
    // The closed window must be 600 high again, not 600 plus the bar.
    EXPECT_EQ(first->height(), 600) << "the closed window gave back the bar's room";

    // Another window becoming active does not take the bar while one carries it.
    ASSERT_TRUE(activate(first.get()));
    EXPECT_EQ(banner.host().window(), second.get());

    // Minimising the carrier hands the bar to first, which is still shown after being activated
    // above.
    second->showMinimized();
    ASSERT_TRUE(waitFor([&] { return banner.host().window() == first.get(); })) << "moved after the minimise";

    // With second minimised and first hidden, no window can carry the bar, so the host must report
    // none while the offer stays pending.
    first->hide();
    ASSERT_TRUE(waitFor([&] { return banner.host().window() == nullptr; }));
    // Restoring alone is not expected to attach; the bar attaches only once a window becomes
    // active.
    second->showNormal();
    waitFor([] { return false; }, 50);
    ASSERT_TRUE(activate(second.get()));
    EXPECT_EQ(banner.host().window(), second.get()) << "attached when a window became active";
}

// Ignoring the close event makes close() leave the widget open, simulating a window that vetoes
// closing.
class RefusesToClose : public QWidget {
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

TEST_F(UpdateBannerHostTest, AWindowThatRefusesToCloseKeepsTheBar)
{
    RefusesToClose window;
    window.resize(800, 600);
    ASSERT_TRUE(activate(&window));
    banner.show(offer(), {});
    ASSERT_EQ(banner.host().window(), &window);
    window.close();
    EXPECT_TRUE(window.isVisible());
    // Since the window stayed open, the host must not move the bar away from it.
    EXPECT_TRUE(waitFor([&] { return banner.host().window() == &window; }));
}

TEST_F(UpdateBannerHostTest, AWindowDestroyedWithTheBarLetsItGo)
{
    auto window = makeWindow(800, 600);
    ASSERT_TRUE(activate(window.get()));
    banner.show(offer(), {});
    // Destroying the window while it carries the bar must clear both the window and the view the
    // host holds.
    window.reset();
    EXPECT_EQ(banner.host().window(), nullptr);
    EXPECT_EQ(banner.host().view(), nullptr);
    // A choice after the carrier is gone must still go through without touching the destroyed
    // window.
    banner.choose(UpdateBannerChoice::later);
}

TEST_F(UpdateBannerHostTest, ObservingTwiceIsObservingOnceAndStopEndsIt)
{
    auto window = makeWindow(800, 600);
    banner.setOffer(offer());
    // The second start must not add a second observer, since a single stop() below ends all
    // observation.
    banner.host().startObserving();
    banner.host().startObserving();
    banner.host().stop();
    ASSERT_TRUE(activate(window.get()));
    EXPECT_EQ(banner.host().window(), nullptr) << "nothing observes after stop";
    banner.host().startObserving();
    // Hiding first makes the following activate() a new activation for the restarted observer to
    // see.
    window->hide();
    ASSERT_TRUE(activate(window.get()));
    EXPECT_EQ(banner.host().window(), window.get());
}

TEST_F(UpdateBannerHostTest, FrameworkWindowsNeverCarryTheBarAndAreCentredWithRounding)
{
    auto framework = makeWindow(400, 300);
    // Once marked, the window is reported as the updater's own, and pickWindow refuses it even
    // though it is active.
    updates::markFrameworkWindow(framework.get());
    ASSERT_TRUE(activate(framework.get()));
    EXPECT_TRUE(UpdateBannerHost::candidate(framework.get()).isUpdaterWindow);
    EXPECT_EQ(banner.host().pickWindow(), nullptr);

    // Worked example: 100 + (601 - 400) / 2 = 200.5 gives 201, and 100 + (401 - 300) / 2 = 150.5
    // gives 151. In the second call, -100 + (1 - 2) / 2 = -100.5 gives -101, so halves are rounded
    // away from zero.
    EXPECT_EQ(UpdateBannerHost::centredOrigin(QRectF(100, 100, 601, 401), QSizeF(400, 300)), QPoint(201, 151));
    EXPECT_EQ(UpdateBannerHost::centredOrigin(QRectF(-100, -100, 1, 1), QSizeF(2, 2)), QPoint(-101, -101));
    auto mine = makeWindow(400, 300);
    mine->move(5, 5);
    mine->show();
    auto hiddenFramework = makeWindow(400, 300);
    updates::markFrameworkWindow(hiddenFramework.get());
    hiddenFramework->move(7, 7);
    // Only the visible framework window may move: mine is not marked, and hiddenFramework was
    // never shown, so both must keep their positions.
    UpdateBannerHost::centerUpdaterWindows(QRectF(100, 100, 601, 401));
    // The frame includes the decorations (404 by 304 here): 100 + 300.5 - 202 = 198.5 gives 199.
    ASSERT_EQ(framework->frameGeometry().size(), QSize(404, 304));
    // Vertically: 100 + 200.5 - 152 = 148.5, which gives 149.
    EXPECT_EQ(framework->frameGeometry().topLeft(), QPoint(199, 149));
    EXPECT_EQ(mine->pos(), QPoint(5, 5));
    EXPECT_EQ(hiddenFramework->pos(), QPoint(7, 7));
}

TEST_F(UpdateBannerHostTest, SnapshotsOfQtWindowKinds)
{
    // Each row is one Qt window kind together with the snapshot flags that candidate() is expected
    // to report for it.
    struct Case {
        const char *name;
        std::function<std::unique_ptr<QWidget>(QWidget *parent)> make;
        bool canBecomeMain, isNormalLevel, isSheet, isPanel, hasTitleBar;
    };
    // Tool windows and popups count as panels that cannot become main. A stays-on-top hint leaves
    // the normal level, and only the window-modal dialog counts as a sheet.
    const Case cases[] = {
        {"window", [](QWidget *) { return makeWindow(400, 300); }, true, true, false, false, true},
        {"frameless", [](QWidget *) { return makeFrameless(400, 300); }, true, true, false, false, false},
        {"tool window", [](QWidget *) { return makeWindow(400, 300, Qt::Tool); }, false, true, false, true, true},
        {"popup", [](QWidget *) { return makeWindow(400, 300, Qt::Popup); }, false, true, false, true, false},
        {"kept above", [](QWidget *) { return makeWindow(400, 300, Qt::Window | Qt::WindowStaysOnTopHint); },
         true, false, false, false, true},
        {"dialog", [](QWidget *p) { return std::make_unique<QDialog>(p); }, true, true, false, true, true},
        {"window-modal dialog",
         [](QWidget *p) {
             auto d = std::make_unique<QDialog>(p);
             d->setWindowModality(Qt::WindowModal);
             return std::unique_ptr<QWidget>(std::move(d));
         },
         true, true, true, false, true},
    };
    // The owner is the parent that the dialog rows need. No widget is ever shown, so every row
    // must report isVisible false.
    auto owner = makeWindow(800, 600);
    for (const auto &c : cases) {
        auto w = c.make(owner.get());
        const auto s = UpdateBannerHost::candidate(w.get());
        EXPECT_EQ(s.canBecomeMain, c.canBecomeMain) << c.name;
        EXPECT_EQ(s.isNormalLevel, c.isNormalLevel) << c.name;
        EXPECT_EQ(s.isSheet, c.isSheet) << c.name;
        EXPECT_EQ(s.isPanel, c.isPanel) << c.name;
        EXPECT_EQ(s.hasTitleBar, c.hasTitleBar) << c.name;
        EXPECT_FALSE(s.isVisible) << c.name;
    }
}

TEST_F(UpdateBannerHostTest, CandidatesComeMostRecentlyActiveFirst)
{
    auto a = makeWindow(400, 300);
    auto b = makeWindow(400, 300);
    // Activation order is a, c, b, so the expected candidate order is b, c, a. Filtering to these
    // three ignores any other top-level widgets that exist.
    auto c = makeWindow(400, 300);
    ASSERT_TRUE(activate(a.get()));
    ASSERT_TRUE(activate(c.get()));
    ASSERT_TRUE(activate(b.get()));
    std::vector<QWidget *> order;
    for (const auto &[w, snapshot] : UpdateBannerHost::candidates())
        if (w == a.get() || w == b.get() || w == c.get())
            order.push_back(w);
    EXPECT_EQ(order, (std::vector<QWidget *>{b.get(), c.get(), a.get()}));
    const auto front = UpdateBannerHost::candidates().front();
    // The most recently activated window must be both key and main.
    EXPECT_TRUE(front.second.isKey && front.second.isMain);
}

} // namespace
} // namespace vorelo::testing
