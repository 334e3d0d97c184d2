/*
 * Checks the window-free decision rules that the bar is built on, feeding plain values and
 * comparing results. The rules cover whether a found update goes to the bar or the standard path,
 * which window snapshots may carry it and which one is picked, the actions offered at each stage,
 * and when the badge is set or cleared. They also cover how entity references are decoded and how
 * release notes are reduced to plain lines. Each table row is one self-contained rule, so a
 * failure names the broken case.
 */
#include "updatebanner/UpdateBannerLogic.hpp"

#include <gtest/gtest.h>

using namespace vorelo;

namespace {

using Route = UpdateBannerRoute;
using Action = UpdateBannerAction;
using Stage = UpdateBannerStage;

TEST(UpdateBannerLogic, OnlyAnUnremarkableAutomaticFindWithAWindowGoesToTheBar)
{
    // Every combination of the five inputs: only one gives the bar.
    for (int bits = 0; bits < 32; ++bits) {
        // Each of the five bits drives one input. For example, bits = 24 sets only enabled and
        // window, and it is the single value expected to yield the bar.
        const bool user = bits & 1, critical = bits & 2, infoOnly = bits & 4, enabled = bits & 8, window = bits & 16;
        const Route expected = (!user && !critical && !infoOnly && enabled && window) ? Route::banner : Route::standard;
        EXPECT_EQ(UpdateBannerLogic::route(user, critical, infoOnly, enabled, window), expected) << bits;
    }
    // The flag picks between a title-bar accessory and an overlay, matching the host tests where
    // titled windows grow and frameless ones get the bar laid over them.
    EXPECT_EQ(UpdateBannerLogic::placement(true), UpdateBannerPlacement::titlebarAccessory);
    EXPECT_EQ(UpdateBannerLogic::placement(false), UpdateBannerPlacement::overlay);
}

// Baseline that passes every eligibility rule; each case below changes only one or two fields of
// it.
UpdateWindowCandidate eligibleWindow(qint64 id)
{
    UpdateWindowCandidate c;
    c.id = id;
    c.isVisible = true;
    c.canBecomeMain = true;
    c.isNormalLevel = true;
    c.hasTitleBar = true;
    c.width = 800;
    c.height = 600;
    return c;
}

TEST(UpdateBannerLogic, EligibilityNeedsAVisibleOrdinaryWindowOfAtLeast360By160)
{
    struct Case {
        const char *name;
        void (*change)(UpdateWindowCandidate &);
        bool eligible;
    };
    // Size limits are compared as real numbers, so 359.5 fails even though it rounds to 360.
    // Already being main makes up for canBecomeMain being false, but a panel fails even when main,
    // and a framework window fails even when key. A missing title bar does not matter.
    const Case cases[] = {
        {"ordinary", [](auto &) {}, true},
        {"exactly 360 x 160", [](auto &c) { c.width = 360, c.height = 160; }, true},
        {"359.5 wide", [](auto &c) { c.width = 359.5, c.height = 160; }, false},
        {"159.9 high", [](auto &c) { c.height = 159.9; }, false},
        {"hidden", [](auto &c) { c.isVisible = false; }, false},
        {"minimised", [](auto &c) { c.isMiniaturized = true; }, false},
        {"main but cannot become main", [](auto &c) { c.canBecomeMain = false, c.isMain = true; }, true},
        {"neither main nor able to be", [](auto &c) { c.canBecomeMain = false; }, false},
        {"kept above", [](auto &c) { c.isNormalLevel = false; }, false},
        {"sheet", [](auto &c) { c.isSheet = true; }, false},
        {"visible main panel", [](auto &c) { c.isPanel = true, c.isMain = true; }, false},
        {"framework window, key", [](auto &c) { c.isUpdaterWindow = true, c.isKey = true; }, false},
        {"frameless, not key", [](auto &c) { c.hasTitleBar = false; }, true},
    };
    for (const auto &c : cases) {
        // Each case starts again from a fresh eligible window, so no change leaks into the next
        // row.
        UpdateWindowCandidate w = eligibleWindow(1);
        c.change(w);
        EXPECT_EQ(UpdateBannerLogic::isEligible(w), c.eligible) << c.name;
    }
}

TEST(UpdateBannerLogic, PickPrefersKeyThenMainThenTheFrontMost)
{
    auto plain = [](qint64 id) { return eligibleWindow(id); };
    auto key = [](qint64 id) { auto c = eligibleWindow(id); c.isKey = true; return c; };
    auto main = [](qint64 id) { auto c = eligibleWindow(id); c.isMain = true; return c; };
    // A key window only 200 wide, which fails the 360 minimum and so can never be picked.
    auto small = [](qint64 id) { auto c = eligibleWindow(id); c.isKey = true; c.width = 200; return c; };
    struct Case {
        const char *name;
        std::vector<UpdateWindowCandidate> windows;
        std::optional<qint64> picked;
    };
    // Vectors run front to back. Key beats main and main beats plain wherever they sit, and among
    // plain windows the first element wins, which is id 3. Ineligible windows are skipped before
    // ranking, so the last row falls through to the main window, id 3.
    const Case cases[] = {
        {"none", {}, std::nullopt},
        {"none eligible", {small(1)}, std::nullopt},
        {"key behind a main", {main(1), key(2)}, 2},
        {"main behind a plain", {plain(1), main(2)}, 2},
        {"plain: front-most", {plain(3), plain(1), plain(2)}, 3},
        {"ineligible key is skipped", {small(1), plain(2), main(3)}, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UpdateBannerLogic::pickWindowID(c.windows), c.picked) << c.name;
}

TEST(UpdateBannerLogic, ActionsByStageAndNotes)
{
    using V = std::vector<Action>;
    // whatsNew appears only when the second argument is true, and skip is dropped in the
    // installing stage. In every row later and install come last, and downloaded gives the same
    // list as notDownloaded.
    EXPECT_EQ(UpdateBannerLogic::actions(Stage::notDownloaded, true), (V{Action::whatsNew, Action::skip, Action::later, Action::install}));
    EXPECT_EQ(UpdateBannerLogic::actions(Stage::downloaded, true), (V{Action::whatsNew, Action::skip, Action::later, Action::install}));
    EXPECT_EQ(UpdateBannerLogic::actions(Stage::notDownloaded, false), (V{Action::skip, Action::later, Action::install}));
    EXPECT_EQ(UpdateBannerLogic::actions(Stage::installing, false), (V{Action::later, Action::install}));
    EXPECT_EQ(UpdateBannerLogic::actions(Stage::installing, true), (V{Action::whatsNew, Action::later, Action::install}));
}

TEST(UpdateBannerLogic, BadgeIsSetAndClearedOnlyWhenItIsTheBars)
{
    // badgeLabel returns the bar's label when there is no badge, an empty one or already the
    // bar's. Any other label, such as 3, gives nullopt, meaning the badge is left alone.
    const QString one = QStringLiteral("1");
    const std::pair<std::optional<QString>, std::optional<QString>> set[] = {
        {std::nullopt, one}, {QString(), one}, {one, one}, {QStringLiteral("3"), std::nullopt},
    };
    for (const auto &[current, result] : set)
        EXPECT_EQ(UpdateBannerLogic::badgeLabel(current, one), result) << current.value_or(QStringLiteral("(none)")).toStdString();

    // Clearing needs the current label to equal the bar's and the third argument to be true; a
    // missing or different label is kept.
    EXPECT_TRUE(UpdateBannerLogic::shouldClearBadge(one, one, true));
    EXPECT_FALSE(UpdateBannerLogic::shouldClearBadge(one, one, false));
    EXPECT_FALSE(UpdateBannerLogic::shouldClearBadge(std::nullopt, one, true));
    EXPECT_FALSE(UpdateBannerLogic::shouldClearBadge(QStringLiteral("2"), one, true));
}

TEST(UpdateBannerLogic, DecodeEntities)
{
    // Invalid references stay as literal text: surrogates, values above 0x10FFFF, letters in
    // decimals, upper-case X and names in the wrong case. Eleven nines exceed the 32-bit limit of
    // 4294967295, but twelve digits of leading zeros still give 65, so the limit is on the value,
    // not the digit count. Decoding is one pass, so &amp;lt; gives &lt; and not <. In the last
    // row, &#65 has no semicolon and stays as text.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"Fish &amp; chips", u"Fish & chips"},
        {u"&quot;a&quot; &apos;b&#39; &lt;c&gt;", u"\"a\" 'b' <c>"},
        {u"a&nbsp;b", u"a b"},
        {u"&ndash;&mdash;&hellip;&lsquo;&rsquo;&ldquo;&rdquo;", u"\u2013\u2014\u2026\u2018\u2019\u201C\u201D"},
        {u"&#8212; and &#x2014;", u"\u2014 and \u2014"},
        {u"&#x1F600;", u"\U0001F600"},
        {u"&#xD800;", u"&#xD800;"},               // a surrogate is not a character
        {u"&#55296;", u"&#55296;"},               // nor in decimal
        {u"&#x110000;", u"&#x110000;"},           // beyond Unicode
        {u"&#12a;", u"&#12a;"},                   // a letter in a decimal reference
        {u"&#99999999999;", u"&#99999999999;"},   // eleven digits do not fit in 32 bits
        {u"&#000000000065;", u"A"},               // leading zeros do
        {u"&#X41;", u"&#X41;"},                   // an upper-case X is not a reference
        {u"&amp;lt;", u"&lt;"},                   // an escaped entity stays entity text
        {u"&amp;#65;", u"&#65;"},
        {u"&AMP; &Lt;", u"&AMP; &Lt;"},           // names match exactly
        {u"&#65&#66;", u"&#65B"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(UpdateBannerLogic::decodeEntities(QString::fromUtf16(in)), QString::fromUtf16(out))
            << QString::fromUtf16(in).toStdString();
}

TEST(UpdateBannerLogic, ReleaseNotesCleanup)
{
    struct Case {
        const char *name;
        std::optional<QString> description;
        std::optional<QString> format;
        QString expected;
    };
    // Builds a QString from a UTF-16 literal so the table can hold non-ASCII characters directly.
    const auto s = [](const char16_t *t) { return QString::fromUtf16(t); };
    // Plain text and markdown are only trimmed, with tags and entities kept. The em space counts
    // as white space when trimming. HTML is the default, and the format name matches regardless of
    // case. Block tags give single newlines and list items get a bullet. Script and style go
    // together with their content up to the matching closing tag, and entities are decoded after
    // tags are removed, so escaped tags become visible text.
    const Case cases[] = {
        {"absent", std::nullopt, std::nullopt, {}},
        {"empty", s(u""), s(u"html"), {}},
        {"plain text keeps tags and entities, trims", s(u" \n<b>Bold</b> &amp; more\u2003\n\n"), s(u"plain text"),
         s(u"<b>Bold</b> &amp; more")},
        {"markdown kept as written", s(u"* one\n\n* two"), s(u"markdown"), s(u"* one\n\n* two")},
        {"format in capitals is html", s(u"<p>Hi</p>"), s(u"HTML"), s(u"Hi")},
        {"no format is html", s(u"<b>Hi</b> there"), std::nullopt, s(u"Hi there")},
        {"list items become bullets", s(u"<ul><li>One</li><LI class=\"x\">Two</li></ul>"), s(u"html"),
         s(u"\u2022 One\n\u2022 Two")},
        {"paragraphs give lines, no blank between", s(u"<p>First</p><p>Second</p>"), s(u"html"), s(u"First\nSecond")},
        {"headings, divs and breaks", s(u"<h2>New</h2><div>a<br>b<BR/>c<br />d</div>"), s(u"html"),
         s(u"New\na\nb\nc\nd")},
        {"script and style go with their content, across lines",
         s(u"<style>p{}\n</style>Keep<script type=x>alert(1)\n</script> this<SCRIPT></script>"), s(u"html"),
         s(u"Keep this")},
        {"script closing must match", s(u"<script>a</style>b</script>c"), s(u"html"), s(u"c")},
        {"CDATA markers go, content stays", s(u"<![CDATA[<p>Fixed</p>]]>"), s(u"html"), s(u"Fixed")},
        {"escaped tags stay visible", s(u"Use &lt;b&gt; for bold"), s(u"html"), s(u"Use <b> for bold")},
        {"spaces, tabs and nbsp collapse", s(u"<p>  a \t\u00A0 b&nbsp;&nbsp;c  </p>"), s(u"html"), s(u"a b c")},
        {"only tags and white space", s(u"<p> </p>\n\t<br/><div>&nbsp;</div>"), s(u"html"), {}},
        {"carriage return stays in its line", s(u"a\r\nb"), s(u"html"), s(u"a\r\nb")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UpdateBannerLogic::cleanReleaseNotes(c.description, c.format), c.expected) << c.name;

    // Openings without their ends would keep the patterns searching for minutes; such notes are
    // refused whole (the bar then offers the notes' address) rather than cleaned halfway.
    EXPECT_EQ(UpdateBannerLogic::cleanReleaseNotes(s(u"<script>").repeated(2048) + s(u"<style>x</style>y"), s(u"html")),
              QString());
    // 5000 well-formed items must all convert, with one bullet each, so long but ordinary notes
    // are not refused like the case above.
    const QString longNotes = s(u"<li>Calmer reminders &amp; more</li>").repeated(5000);
    EXPECT_EQ(UpdateBannerLogic::cleanReleaseNotes(longNotes, s(u"html")).count(u'\u2022'), 5000);
}

} // namespace
