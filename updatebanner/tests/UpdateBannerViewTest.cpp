#include "updatebanner/tests/BannerTesting.hpp"
#include "tests/support/Palettes.hpp"
#include "tests/support/Renders.hpp"

#include <QDesktopServices>
#include <QDir>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleFactory>
#include <QTest>
#include <gtest/gtest.h>

namespace vorelo::testing {
namespace {

// Records the addresses the bar asks the desktop to open instead of starting a browser.
class Browser : public QObject {
    Q_OBJECT
public:
    // Registering this object as the https handler makes QDesktopServices call open() instead of a
    // browser. The handler lasts only as long as this object, so each test creates one on its
    // stack before anything is clicked.
    Browser() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    // Unregistering on destruction keeps a later test from sending addresses to an object that no
    // longer exists.
    ~Browser() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;
public slots:
    // Qt finds this slot by the name "open" passed in the constructor, so renaming it silently
    // breaks the registration.
    void open(const QUrl &url) { opened.append(url); }
};

class UpdateBannerViewTest : public BannerFixture {
protected:
    // Activates the window and shows the offer (the fixture's default unless one is given). The
    // handler appends each answer to choices, and the method returns the view the banner's host
    // now holds. Callers check that view against null before using it.
    UpdateBannerView *showIn(QWidget *window, const UpdateBanner::Offer &o = offer())
    {
        EXPECT_TRUE(activate(window));
        banner.show(o, [this](UpdateBannerChoice c) { choices.push_back(c); });
        return banner.host().view();
    }
    // Lists the object names of visible buttons that sit directly under the bar, in child order,
    // so the stage tests compare both which buttons show and their order. Hidden buttons and
    // buttons nested deeper are left out.
    QStringList buttonNames(UpdateBannerView *bar) const
    {
        QStringList names;
        for (auto *b : bar->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
            if (b->isVisible())
                names << b->objectName();
        return names;
    }
    // Every choice the handler has reported, in order. Tests clear it between cases or count it
    // against their cases.
    std::vector<UpdateBannerChoice> choices;
};

TEST_F(UpdateBannerViewTest, TheTitleShortensToTheWidthOnOneLine)
{
    auto window = makeWindow(1200, 400);
    auto *bar = showIn(window.get());
    ASSERT_NE(bar, nullptr);
    auto *title = bar->findChild<QWidget *>(QStringLiteral("title"));
    // At 1200 pixels the full title, variant 0, is shown. The accessible name follows the text
    // currently drawn, as the check against the shortest variant below shows.
    EXPECT_EQ(bar->titleVariant(), 0);
    EXPECT_EQ(title->accessibleName(), QStringLiteral("Vorelo 2.0 is available You have version 1.4."));
    int last = 0;
    // Steps from 1200 down to 360 in 20-pixel steps, 43 widths in all. At each width the variant
    // may only stay or grow, and the title's height must equal its size hint, so it never wraps to
    // a second line.
    for (int width = 1200; width >= 360; width -= 20) {
        window->resize(width, window->height());
        const int v = bar->titleVariant();
        EXPECT_GE(v, last) << "a narrower bar never shows a longer title, at " << width;
        EXPECT_EQ(title->height(), title->sizeHint().height()) << "one line at " << width;
        last = v;
    }
    // By 360 pixels the shortest variant, 2, must have been reached.
    EXPECT_EQ(last, 2);
    EXPECT_EQ(title->accessibleName(), QStringLiteral("Version 2.0"));
    // Widening back to 560 must pick the middle variant again, so the choice follows the current
    // width rather than only ever shrinking.
    window->resize(560, window->height());
    EXPECT_EQ(bar->titleVariant(), 1) << "the middle variant at some width between";
}

TEST_F(UpdateBannerViewTest, ButtonsByStageAndNotes)
{
    auto window = makeWindow(1000, 400);
    // One row per offer shape: the visible buttons expected, in order, and the text the install
    // button must carry.
    struct Case {
        const char *name;
        UpdateBannerStage stage;
        QString notes;
        std::optional<QUrl> url;
        QStringList buttons;
        QString install;
    };
    const QUrl page(QStringLiteral("https://vorelo.app/notes"));
    // Either the notes text or the notes page is enough to make What's New appear, and with
    // neither it is absent. While installing, Skip is also absent and Install reads Restart to
    // Update.
    const Case cases[] = {
        {"notes, not downloaded", UpdateBannerStage::notDownloaded, QStringLiteral("x"), std::nullopt,
         {"whatsNew", "skip", "later", "install"}, QStringLiteral("Install")},
        {"notes page only, downloaded", UpdateBannerStage::downloaded, {}, page, {"whatsNew", "skip", "later", "install"},
         QStringLiteral("Install")},
        {"no notes", UpdateBannerStage::notDownloaded, {}, std::nullopt, {"skip", "later", "install"}, QStringLiteral("Install")},
        {"installing", UpdateBannerStage::installing, {}, std::nullopt, {"later", "install"}, QStringLiteral("Restart to Update")},
    };
    for (const auto &c : cases) {
        UpdateBanner::Offer o = offer();
        o.stage = c.stage;
        o.notes = c.notes;
        o.notesURL = c.url;
        // The same window is reused for every case, and each case shows a fresh offer once the
        // previous one has been answered.
        auto *bar = showIn(window.get(), o);
        ASSERT_NE(bar, nullptr) << c.name;
        EXPECT_EQ(buttonNames(bar), c.buttons) << c.name;
        EXPECT_EQ(bar->button(UpdateBannerAction::install)->text(), c.install) << c.name;
        // Answering Later ends this offer so the next iteration can show another one. Each answer
        // adds one choice, which the final count checks.
        banner.choose(UpdateBannerChoice::later);
    }
    EXPECT_EQ(choices.size(), std::size(cases));
}

TEST_F(UpdateBannerViewTest, EachButtonHasItsTitleHintTooltipAndShortcut)
{
    auto window = makeWindow(1000, 400);
    auto *bar = showIn(window.get());
    struct Case {
        UpdateBannerAction action;
        const char *title;
        const char *hint;
        Qt::Key key;
    };
    // Every shortcut is Control, Alt and Meta plus the action's letter. The hints name version
    // 2.0, taken from the fixture's default offer.
    const Case cases[] = {
        {UpdateBannerAction::whatsNew, "What’s New", "Shows what changed in version 2.0.", Qt::Key_N},
        {UpdateBannerAction::skip, "Skip This Version", "Won’t offer version 2.0 again. Later versions still show here.", Qt::Key_S},
        {UpdateBannerAction::later, "Later", "Hides this until the next check.", Qt::Key_L},
        {UpdateBannerAction::install, "Install", "Downloads the update, then restarts Vorelo.", Qt::Key_I},
    };
    for (const auto &c : cases) {
        QPushButton *b = bar->button(c.action);
        ASSERT_NE(b, nullptr) << c.title;
        EXPECT_EQ(b->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(b->accessibleDescription(), QString::fromUtf8(c.hint));
        EXPECT_EQ(b->shortcut(), QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | c.key));
        // Only checks that a tooltip exists; its wording is not pinned here.
        EXPECT_FALSE(b->toolTip().isEmpty());
    }
    EXPECT_EQ(bar->accessibleName(), QStringLiteral("Update available"));
    EXPECT_EQ(bar->objectName(), QStringLiteral("UpdateBanner"));
}

TEST_F(UpdateBannerViewTest, ShortcutsActLikeTheButtons)
{
    auto window = makeWindow(1000, 400);
    // What's New is left out because it opens the notes rather than answering the offer; it is
    // covered in its own test.
    const std::pair<Qt::Key, UpdateBannerChoice> cases[] = {
        {Qt::Key_S, UpdateBannerChoice::skip}, {Qt::Key_L, UpdateBannerChoice::later}, {Qt::Key_I, UpdateBannerChoice::install}};
    for (const auto &[key, choice] : cases) {
        choices.clear();
        ASSERT_NE(showIn(window.get()), nullptr);
        // The key goes to the window, not to the bar, with the bar's own modifiers, so the
        // shortcut must reach the bar from anywhere in the window.
        QTest::keyClick(window.get(), key, UpdateBannerView::shortcutModifiers());
        // A shortcut presses its button visibly, which takes a moment.
        EXPECT_TRUE(waitFor([&] { return !choices.empty(); })) << key;
        EXPECT_EQ(choices, std::vector{choice}) << key;
        // After any answer the banner holds no offer, so the next iteration's showIn starts from
        // an empty bar.
        EXPECT_FALSE(banner.offer());
    }
}

TEST_F(UpdateBannerViewTest, WhatsNewOpensTheNotesOrTheirPage)
{
    Browser browser;
    auto window = makeWindow(1000, 400);
    auto *bar = showIn(window.get());
    // The default offer carries notes text, so the shortcut opens the in-app popup and no address
    // reaches the browser.
    QTest::keyClick(window.get(), Qt::Key_N, UpdateBannerView::shortcutModifiers());
    ASSERT_TRUE(waitFor([&] { return bar->notesShown(); }));
    EXPECT_TRUE(browser.opened.isEmpty());
    bar->notesPopup()->close();
    EXPECT_FALSE(bar->notesShown());

    // With the notes text cleared but the page address kept, What's New opens the page instead.
    // This relies on the default offer having a notesURL, which is dereferenced below.
    UpdateBanner::Offer pageOnly = offer();
    pageOnly.notes.clear();
    bar = showIn(window.get(), pageOnly);
    bar->button(UpdateBannerAction::whatsNew)->click();
    EXPECT_FALSE(bar->notesShown());
    EXPECT_EQ(browser.opened, QList<QUrl>{*pageOnly.notesURL});
    // Opening the page does not answer the offer, so it is still held.
    EXPECT_TRUE(banner.offer()) << "the bar stays";
}

TEST_F(UpdateBannerViewTest, TheNotesPopup)
{
    Browser browser;
    auto window = makeWindow(1000, 400);
    UpdateBanner::Offer o = offer();
    // The installing stage makes the popup's install button read Restart to Update, matching the
    // bar.
    o.stage = UpdateBannerStage::installing;
    auto *bar = showIn(window.get(), o);
    bar->button(UpdateBannerAction::whatsNew)->click();
    QWidget *popup = bar->notesPopup();
    ASSERT_TRUE(popup && popup->isVisible());
    EXPECT_EQ(popup->width(), 380);
    EXPECT_EQ(popup->findChild<QLabel *>(QStringLiteral("headline"))->text(), QStringLiteral("What’s New in Vorelo 2.0"));
    EXPECT_EQ(popup->findChild<QLabel *>(QStringLiteral("notes"))->text(), o.notes);
    // The scroll area grows with the notes up to 320 pixels; the default offer's notes stay below
    // that height.
    EXPECT_LT(popup->findChild<QScrollArea *>()->height(), 320) << "short notes need no scrolling";
    EXPECT_EQ(popup->findChild<QPushButton *>(QStringLiteral("install"))->text(), QStringLiteral("Restart to Update"));
    const QPushButton *whatsNew = bar->button(UpdateBannerAction::whatsNew);
    // The popup's top edge must sit within 2 pixels of the button's bottom edge, compared in
    // screen coordinates.
    EXPECT_NEAR(popup->geometry().top(), whatsNew->mapToGlobal(QPoint(0, whatsNew->height())).y(), 2) << "under its button";

    // The popup's own link sends the page address to the browser without closing the popup.
    popup->findChild<QPushButton *>(QStringLiteral("openReleaseNotes"))->click();
    EXPECT_EQ(browser.opened, QList<QUrl>{*o.notesURL});
    EXPECT_TRUE(bar->notesShown()) << "the popup stays open";

    // Escape closes the popup without answering the offer, so choices stays empty.
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !bar->notesShown(); }));
    EXPECT_TRUE(choices.empty());

    // Return installs, and the popup is gone before the bar.
    bar->button(UpdateBannerAction::whatsNew)->click();
    // A guarded pointer becomes null if the popup is deleted, so the handler's check holds whether
    // the popup was hidden or destroyed.
    QPointer<QWidget> second = bar->notesPopup();
    // The handler is replaced so the check runs at the moment the choice is reported: by then the
    // popup must already be gone.
    banner.setHandler([&](UpdateBannerChoice c) {
        choices.push_back(c);
        EXPECT_TRUE(!second || !second->isVisible());
    });
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return !choices.empty(); }));
    EXPECT_EQ(choices, std::vector{UpdateBannerChoice::install});

    // Long notes scroll at 320.
    o.notes = QStringList(80, QStringLiteral("A line of release notes")).join(u'\n');
    o.notesURL.reset();
    bar = showIn(window.get(), o);
    bar->button(UpdateBannerAction::whatsNew)->click();
    EXPECT_EQ(bar->notesPopup()->findChild<QScrollArea *>()->height(), 320);
    EXPECT_EQ(bar->notesPopup()->findChild<QPushButton *>(QStringLiteral("openReleaseNotes")), nullptr);
}

TEST_F(UpdateBannerViewTest, TheBarHasADividerAtItsBottom)
{
    auto window = makeWindow(800, 300);
    auto *bar = showIn(window.get());
    // Grabs only the bar and compares a pixel three pixels from the right edge at mid-height with
    // one in the last row. They must differ for a divider to count as drawn.
    const QImage image = bar->grab().toImage();
    // A height of at least 30 pixels keeps the mid-height row and the bottom row well apart.
    ASSERT_GE(image.height(), 30);
    const QColor inside = image.pixelColor(image.width() - 3, image.height() / 2);
    const QColor bottom = image.pixelColor(image.width() - 3, image.height() - 1);
    EXPECT_NE(inside, bottom);
}

// Renders the bar in titled and frameless windows, light and dark, under the build folder.
TEST_F(UpdateBannerViewTest, Renders)
{
    // Two palettes times two window kinds give four bar renders. Titled windows also save the
    // notes popup and a 400-pixel-wide bar, so eight images are written in all.
    for (const auto &[name, colours] : {std::pair{"light", lightPalette()}, std::pair{"dark", darkPalette()}}) {
        ScopedPalette palette(colours);
        for (const bool frameless : {false, true}) {
            auto window = frameless ? makeFrameless(720, 260) : makeWindow(720, 260);
            auto *bar = showIn(window.get());
            ASSERT_NE(bar, nullptr);
            const QString kind = frameless ? QStringLiteral("frameless") : QStringLiteral("titled");
            EXPECT_TRUE(saveRender(*window, QStringLiteral("update-bar-%1-%2").arg(kind, QLatin1String(name))));
            if (!frameless) {
                bar->button(UpdateBannerAction::whatsNew)->click();
                EXPECT_TRUE(saveRender(*bar->notesPopup(), QStringLiteral("update-bar-notes-%1").arg(QLatin1String(name))));
                window->resize(400, 260);
                EXPECT_TRUE(saveRender(*window, QStringLiteral("update-bar-narrow-%1").arg(QLatin1String(name))));
            }
            // Answering Later ends the offer so the next window starts from an empty banner.
            banner.choose(UpdateBannerChoice::later);
        }
    }
}

} // namespace
} // namespace vorelo::testing

#include "UpdateBannerViewTest.moc"
