/*
 * Tests how MoreAppsValidator decodes whole catalogue documents and applies its URL, text and slug
 * rules, along with MoreAppsEntry's links and language fallback and UriComponents parsing. Helpers
 * build a valid entry with nlohmann::json, change one member, and turn decode's outcome into a
 * short string: accepted, or the error kind with its number or message. That lets one table state
 * many cases. decode either returns a feed or throws MoreAppsError.
 */
#include "bramble/MoreAppsHosts.hpp"
#include "bramble/MoreAppsValidator.hpp"
#include "bramble/UriComponents.hpp"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace bramble;
using Json = nlohmann::json;

namespace {

// The maker host as a std::string for building JSON.
std::string site()
{
    return MoreAppsHosts::makerSite().toStdString();
}

// A complete entry that decode accepts unchanged: every required member, no bundleId or localized,
// and an HTTPS url on the maker site under /mac-apps/<id>/.
Json entry(const std::string &id = "fernlog")
{
    return {{"id", id},        {"name", "Fernlog"},  {"detail", "Keeps a small log of your day"},
            {"symbol", "leaf"}, {"tint", "green"},   {"url", "https://" + site() + "/mac-apps/" + id + "/"}};
}

// Wraps an apps value in a top-level object with a schema member, 1 by default, dumped as compact
// JSON.
QByteArray body(const Json &apps, const Json &schema = 1)
{
    return QByteArray::fromStdString(Json{{"schema", schema}, {"apps", apps}}.dump());
}

// Builds a one-entry document from entry() after the given change, for cases that alter a single
// member.
QByteArray withEntry(const std::function<void(Json &)> &change)
{
    Json e = entry();
    change(e);
    return body(Json::array({e}));
}

// Turns decode's thrown MoreAppsError into a value and an accepted document into nullopt. maxApps
// defaults to 200, the current feed's largest count.
std::optional<MoreAppsError> errorOf(const QByteArray &data, qint64 maxApps = 200)
{
    try {
        MoreAppsValidator::decode(data, maxApps);
        return std::nullopt;
    } catch (const MoreAppsError &e) {
        return e;
    }
}

// Maps an outcome onto the short strings the tables use, such as "count 61" or "invalid name of
// fernlog".
std::string describe(const std::optional<MoreAppsError> &e)
{
    if (!e)
        return "accepted";
    switch (e->kind()) {
    case MoreAppsError::Kind::schema: return "schema " + std::to_string(e->number());
    case MoreAppsError::Kind::count: return "count " + std::to_string(e->number());
    case MoreAppsError::Kind::invalid: return "invalid " + e->message().toStdString();
    case MoreAppsError::Kind::tooLarge: return "tooLarge";
    case MoreAppsError::Kind::notJSON: return "notJSON";
    }
    // Reached only for a kind value outside the listed ones.
    return "?";
}

Json withTint(const std::string &id, const std::string &tint)
{
    Json e = entry(id);
    e["tint"] = tint;
    return e;
}

// n entries with distinct ids app-0 to app-(n-1), so only the count can fail.
Json entries(int n)
{
    Json apps = Json::array();
    for (int i = 0; i < n; ++i)
        apps.push_back(entry("app-" + std::to_string(i)));
    return apps;
}

// n copies of s joined, used for long runs of combining marks.
std::string repeat(const std::string &s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// The same name in full-width letters (U+FF41 on), which name mapping folds back to ASCII.
QString fullWidth(const QString &host)
{
    QString out;
    for (const QChar c : host)
        out += c >= u'a' && c <= u'z' ? QChar(char16_t(0xFF41 + (c.unicode() - u'a'))) : c;
    return out;
}

} // namespace

TEST(MoreAppsValidator, DecodesOrRefusesWholeDocuments)
{
    struct Case {
        const char *what;
        QByteArray body;
        qint64 maxApps;
        std::string expected;
    };
    const std::string flag = "\xF0\x9F\x87\xAA\xF0\x9F\x87\xB8"; // regional indicators E, S
    const std::string coder = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"; // woman, U+200D, laptop
    // set replaces one member of the default entry with any JSON value, null included; localized
    // replaces the localized member.
    const auto set = [](const char *key, Json value) { return withEntry([&](Json &e) { e[key] = value; }); };
    const auto localized = [](Json value) { return withEntry([&](Json &e) { e["localized"] = value; }); };

    // Each case gives the change, the document, the largest count passed to decode and the
    // expected outcome. A largest count of 0 acts as 1, so two entries give count 2. Schema 1.0
    // counts as 1, while the string "1" is a form error. An id is reported cut to 60 characters.
    // Deep nesting inside an unknown member is accepted, but nesting left open is refused.
    const std::vector<Case> cases{
        // Schema and counts.
        {"schema 2", body(entries(1), 2), 200, "schema 2"},
        {"schema as a string", body(entries(1), "1"), 200, "notJSON"},
        {"schema written 1.0", body(entries(1), 1.0), 200, "accepted"},
        {"no apps", body(Json::array()), 200, "count 0"},
        {"largest count 0 means one", body(entries(2)), 0, "count 2"},
        {"largest count 1", body(entries(1)), 1, "accepted"},
        {"61 of 60", body(entries(61)), 60, "count 61"},
        {"60 of 60", body(entries(60)), 60, "accepted"},
        // The JSON form.
        {"without optional members", body(entries(1)), 200, "accepted"},
        {"null bundle id", set("bundleId", nullptr), 200, "accepted"},
        {"null localized", set("localized", nullptr), 200, "accepted"},
        {"extra member", set("stars", 5), 200, "accepted"},
        {"missing tint", withEntry([](Json &e) { e.erase("tint"); }), 200, "notJSON"},
        {"null name", set("name", nullptr), 200, "notJSON"},
        {"number as name", set("name", 7), 200, "notJSON"},
        {"bundle id as number", set("bundleId", 7), 200, "notJSON"},
        {"localized as list", set("localized", Json::array()), 200, "notJSON"},
        {"localized member as text", localized({{"es", "hola"}}), 200, "notJSON"},
        {"localized name as number", localized({{"es", {{"name", 1}}}}), 200, "notJSON"},
        {"apps as object", QByteArray(R"({"schema":1,"apps":{}})"), 200, "notJSON"},
        {"top level list", QByteArray("[1]"), 200, "notJSON"},
        {"trailing text", body(entries(1)) + "x", 200, "notJSON"},
        {"empty body", QByteArray(), 200, "notJSON"},
        {"invalid UTF-8", set("name", "INVALID").replace("INVALID", "\xff"), 200, "notJSON"},
        {"lone surrogate escape", set("name", "SURROGATE").replace("SURROGATE", "\\ud800"), 200, "notJSON"},
        {"deep nesting in an unknown member",
         QByteArray(R"({"schema":1,"deep":)") + QByteArray(100000, '[') + QByteArray(100000, ']') + R"(,"apps":)"
             + QByteArray::fromStdString(entries(1).dump()) + "}",
         200, "accepted"},
        {"deep nesting left open", QByteArray(200000, '['), 200, "notJSON"},
        // Ids.
        {"inner hyphens and digits", body(Json::array({entry("a-1b"), entry("0day")})), 200, "accepted"},
        {"leading hyphen", body(Json::array({entry("-ab")})), 200, "invalid id -ab"},
        {"capital letter", body(Json::array({entry("Ab")})), 200, "invalid id Ab"},
        {"empty id", body(Json::array({entry("")})), 200, "invalid id "},
        {"61-character id", body(Json::array({entry(std::string(61, 'a'))})), 200, "invalid id " + std::string(60, 'a')},
        {"repeated id", body(Json::array({entry("a"), entry("b"), entry("a")})), 200, "invalid duplicate id a"},
        // Bundle identifiers.
        {"bundle id", set("bundleId", "app.Pellumi-2.Fernlog"), 200, "accepted"},
        {"empty bundle id", set("bundleId", ""), 200, "invalid bundleId of fernlog"},
        {"underscore in bundle id", set("bundleId", "a_b"), 200, "invalid bundleId of fernlog"},
        {"100-character bundle id", set("bundleId", std::string(100, 'a')), 200, "accepted"},
        {"101-character bundle id", set("bundleId", std::string(101, 'a')), 200, "invalid bundleId of fernlog"},
        // Names and details.
        {"40-character name", set("name", std::string(40, 'n')), 200, "accepted"},
        {"41-character name", set("name", std::string(41, 'n')), 200, "invalid name of fernlog"},
        {"name of spaces", set("name", "   "), 200, "invalid name of fernlog"},
        {"name of a tab", set("name", "\t"), 200, "invalid name of fernlog"},
        {"line feed in name", set("name", "Fern\nlog"), 200, "invalid name of fernlog"},
        {"flag counts as one character", set("name", flag + std::string(39, 'n')), 200, "accepted"},
        {"joined emoji", set("name", coder), 200, "invalid name of fernlog"},
        {"private-use glyph", set("name", "\xEE\x80\x80"), 200, "invalid name of fernlog"},
        {"line separator", set("name", "a\xE2\x80\xA8" "b"), 200, "invalid name of fernlog"},
        {"unassigned scalar", set("name", "\xF4\x8F\xBF\xBE"), 200, "invalid name of fernlog"},
        {"combining marks stay one character", set("name", "e" + repeat("\xCC\x81", 60)), 200, "accepted"},
        {"120-character detail", set("detail", std::string(120, 'd')), 200, "accepted"},
        {"121-character detail", set("detail", std::string(121, 'd')), 200, "invalid detail of fernlog"},
        // Symbols and tints.
        {"dotted symbol", set("symbol", "figure.stand"), 200, "accepted"},
        {"capital in symbol", set("symbol", "Leaf"), 200, "invalid symbol of fernlog"},
        {"empty symbol", set("symbol", ""), 200, "invalid symbol of fernlog"},
        {"61-character symbol", set("symbol", std::string(61, 's')), 200, "invalid symbol of fernlog"},
        {"gray", set("tint", "gray"), 200, "accepted"},
        {"grey", set("tint", "grey"), 200, "invalid tint of fernlog"},
        {"capital tint", set("tint", "Green"), 200, "invalid tint of fernlog"},
        {"bad url", set("url", "http://" + site() + "/mac"), 200, "invalid url of fernlog"},
        {"raw letter in the path", set("url", "https://" + site() + "/caf\xC3\xA9"), 200, "invalid url of fernlog"},
        // Localized members.
        {"Spanish texts", localized({{"es", {{"name", "Helecho"}, {"detail", "Un registro"}}}}), 200, "accepted"},
        {"empty localized member", localized({{"es", Json::object()}}), 200, "accepted"},
        {"capital key", localized({{"ES", Json::object()}}), 200, "invalid language of fernlog"},
        {"three-letter key", localized({{"spa", Json::object()}}), 200, "invalid language of fernlog"},
        {"digit in key", localized({{"e1", Json::object()}}), 200, "invalid language of fernlog"},
        {"Spanish name of spaces", localized({{"es", {{"name", "  "}}}}), 200, "invalid es name of fernlog"},
        {"Spanish detail with a line feed", localized({{"es", {{"detail", "a\nb"}}}}), 200, "invalid es detail of fernlog"},
        {"41-character Spanish name", localized({{"es", {{"name", std::string(41, 'n')}}}}), 200,
         "invalid es name of fernlog"},
        // The first failing check decides, in the order the checks run.
        {"schema before count", body(Json::array(), 2), 200, "schema 2"},
        {"count before entries", body(Json::array({entry("Bad"), entry("b")})), 1, "count 2"},
        {"bundle id before name", withEntry([](Json &e) { e["bundleId"] = ""; e["name"] = ""; }), 200,
         "invalid bundleId of fernlog"},
        {"name before tint", withEntry([](Json &e) { e["name"] = " "; e["tint"] = "Green"; }), 200, "invalid name of fernlog"},
        {"tint before url", withEntry([](Json &e) { e["tint"] = "grey"; e["url"] = "x"; }), 200, "invalid tint of fernlog"},
        {"url before language", withEntry([](Json &e) { e["url"] = "x"; e["localized"] = {{"ES", Json::object()}}; }), 200,
         "invalid url of fernlog"},
        {"earlier entry first", body(Json::array({withTint("a", "grey"), entry("-b")})), 200, "invalid tint of a"},
    };
    // Each mismatch prints the case's description, so every row reads as its own check.
    for (const Case &c : cases)
        EXPECT_EQ(describe(errorOf(c.body, c.maxApps)), c.expected) << c.what;
}

TEST(MoreAppsValidator, SizeIsCheckedBeforeParsing)
{
    // Padded with spaces to exactly maxBodyBytes, 262144 bytes, which still decodes.
    QByteArray exact = body(entries(1));
    exact += QByteArray(MoreAppsValidator::maxBodyBytes - exact.size(), ' ');
    ASSERT_EQ(exact.size(), 262144);
    EXPECT_EQ(describe(errorOf(exact)), "accepted");
    // One byte more is refused whatever it holds, broken JSON included.
    EXPECT_EQ(describe(errorOf(exact + " ")), "tooLarge");
    // 262145 opening braces would fail parsing anyway, yet they report tooLarge, which shows the
    // size check runs first.
    EXPECT_EQ(describe(errorOf(QByteArray(262145, '{'))), "tooLarge");
}

TEST(MoreAppsValidator, DecodedRecordsKeepEveryMember)
{
    Json e = entry("sipwick");
    e["bundleId"] = "app.pellumi.Sipwick";
    e["localized"] = {{"es", {{"detail", "Cuenta vasos"}}}};
    // bundleId and a localized member that holds only a detail both survive decoding.
    const MoreAppsFeed feed = MoreAppsValidator::decode(body(Json::array({e})), 200);
    ASSERT_EQ(feed.apps.size(), 1u);
    const MoreAppsEntry &app = feed.apps[0];
    EXPECT_EQ(app.id, "sipwick");
    EXPECT_EQ(app.bundleId, QStringLiteral("app.pellumi.Sipwick"));
    ASSERT_TRUE(app.localized);
    // The Spanish entry has no name, so its name stays nullopt rather than being filled from the
    // base name.
    EXPECT_EQ(app.localized->at("es"), (MoreAppsEntry::Localized{std::nullopt, QStringLiteral("Cuenta vasos")}));
    // The encoded form decodes to the same records.
    EXPECT_EQ(MoreAppsValidator::decode(feed.encode(), 200), feed);
}

TEST(MoreAppsValidator, EntryURLRule)
{
    const QString s = MoreAppsHosts::makerSite();
    const QString a = MoreAppsHosts::appStore();
    const QString f = MoreAppsHosts::storefront();
    // The rule the cases show: https in lower case only; no port, not even an empty one; no user
    // info, query or fragment. The host must be the maker site with or without www in any case,
    // the app store, the storefront, or a name under the storefront made of letters, digits and
    // inner hyphens.
    const std::vector<std::pair<QString, bool>> cases{
        {"https://" + s + "/mac", true},
        {"https://www." + s + "/mac", true},
        {"https://" + s.toUpper() + "/mac", true},
        {"https://" + s, true},
        {"https://" + a + "/apps/app.pellumi.Sipwick", true},
        {"https://" + f + "/pellumi", true},
        {"https://pellumi." + f + "/quillory", true},
        {"http://" + s + "/mac", false},
        {"HTTPS://" + s + "/mac", false},
        {"ftp://" + s + "/mac", false},
        {"https://" + s + ":443/mac", false},
        {"https://" + s + ":/mac", false},
        {"https://" + s + "/mac?x=1", false},
        {"https://" + s + "/mac#top", false},
        {"https://me@" + s + "/mac", false},
        {"https://@" + s + "/mac", false},
        {"https://me:pw@" + s + "/mac", false},
        {"https://" + s + "/ma c", false},
        {"https://" + s + "/mac\t", false},
        {"https://" + s + "/mac\u00A0", false},
        {"https://" + s + "/%zz", false},
        // The text as written must be a URI: ASCII only, percent-encoding whole. A parser that maps
        // international names first would read these hosts as the maker's.
        {"https://" + fullWidth(s) + "/x", false},
        {"https://" + s.left(3) + u'\u00AD' + s.mid(3) + "/x", false},
        {"https://" + QString(s).replace(u'.', u'\uFF0E') + "/x", false},
        {"https://" + QString(s).replace(QStringLiteral("."), QStringLiteral("%2E")) + "/x", false},
        {"https://" + s + "/caf\u00E9", false},
        {"https://" + s + "/[x]", false},
        {"https://" + s + "/a%C", false},
        {"https://" + s + "/caf%C3%A9", true},
        {"https://" + s + "/a-b_c~d/e.f!$&'()*+,;=:@", true},
        {"https://not" + f + "/x", false},
        {"https://." + f + "/x", false},
        // Under the shop, a name the web can reach: a URI may hold more in its host.
        {"https://pel-lumi.Shop." + f + "/x", true},
        {"https://pe;lumi." + f + "/x", false},
        {"https://pel_lumi." + f + "/x", false},
        {"https://-pellumi." + f + "/x", false},
        {"https://a.." + f + "/x", false},
        {"https://other.example/mac", false},
        {"https:///mac", false},
        {"https:" + s + "/mac", false},
        {"https://" + s + "/" + QString(200 - 9 - s.size(), u'p'), true},
        {"https://" + s + "/" + QString(201 - 9 - s.size(), u'p'), false},
        {"", false},
    };
    for (const auto &[url, valid] : cases)
        EXPECT_EQ(MoreAppsValidator::isValidURL(url), valid) << url.toStdString();
}

TEST(MoreAppsValidator, TextAndSlugRules)
{
    // Surrounding spaces are allowed when there is visible text. Text of only an ideographic
    // space, text with a zero-width format character, or a lone surrogate is refused.
    EXPECT_TRUE(MoreAppsValidator::isValidText(QStringLiteral(" Fernlog "), 40));
    EXPECT_FALSE(MoreAppsValidator::isValidText(QStringLiteral("\u3000"), 40)); // ideographic space only
    EXPECT_FALSE(MoreAppsValidator::isValidText(QStringLiteral("Fern\u200Blog"), 40)); // zero-width space, Cf
    EXPECT_FALSE(MoreAppsValidator::isValidText(QString(QChar(0xD800)), 40)); // lone surrogate
    // The second argument is the one extra character allowed in the set. An empty string has
    // nothing outside the set, and an accented letter is outside it.
    EXPECT_FALSE(MoreAppsValidator::hasCharacterOutsideSlugSet(QString(), U'-'));
    EXPECT_FALSE(MoreAppsValidator::hasCharacterOutsideSlugSet(QStringLiteral("a-1"), U'-'));
    EXPECT_TRUE(MoreAppsValidator::hasCharacterOutsideSlugSet(QStringLiteral("a.1"), U'-'));
    EXPECT_FALSE(MoreAppsValidator::hasCharacterOutsideSlugSet(QStringLiteral("a.1"), U'.'));
    EXPECT_TRUE(MoreAppsValidator::hasCharacterOutsideSlugSet(QStringLiteral("é"), U'-'));
    // Thirteen tint names; the decode table shows gray is one of them and grey is not.
    EXPECT_EQ(MoreAppsValidator::allowedTints().size(), 13);
}

TEST(MoreAppsEntry, LinksAndLanguages)
{
    MoreAppsEntry maker{"fernlog", "Fernlog", "A log", "leaf", "green", "https://" + MoreAppsHosts::makerSite() + "/mac-apps/fernlog/",
                        std::nullopt, std::map<QString, MoreAppsEntry::Localized>{{"es", {QStringLiteral("Helecho"), std::nullopt}}}};
    // For a maker-site link, the tag becomes utm_source next to fixed medium and campaign values.
    const QString tagged = maker.url + "?utm_source=vorelo&utm_medium=mac-app&utm_campaign=more-apps";
    EXPECT_EQ(maker.linkURL(QStringLiteral("vorelo"))->toString(), tagged);
    // An empty tag, or one with a leading hyphen, a capital or a space, leaves the URL untouched.
    for (const char *tag : {"", "-vorelo", "Vorelo", "vore lo"})
        EXPECT_EQ(maker.linkURL(QString::fromLatin1(tag))->toString(), maker.url) << tag;
    EXPECT_TRUE(maker.isMakerSite());
    EXPECT_FALSE(maker.isAppStore());

    MoreAppsEntry store = maker;
    store.url = "https://" + MoreAppsHosts::appStore() + "/apps/app.pellumi.Fernlog";
    EXPECT_TRUE(store.isAppStore());
    // An app-store link gets no tags, and a URL that does not parse gives no link at all.
    EXPECT_EQ(store.linkURL(QStringLiteral("vorelo"))->toString(), store.url);
    MoreAppsEntry broken = maker;
    broken.url = QStringLiteral("https://exa mple/");
    EXPECT_FALSE(broken.linkURL(QStringLiteral("vorelo")));

    // Each lookup falls back to the base text when the language's member, the language key or the
    // whole map is absent.
    EXPECT_EQ(maker.localizedName(QStringLiteral("es")), "Helecho");
    EXPECT_EQ(maker.localizedDetail(QStringLiteral("es")), "A log"); // member absent
    EXPECT_EQ(maker.localizedName(QStringLiteral("fr")), "Fernlog"); // key absent
    maker.localized.reset();
    EXPECT_EQ(maker.localizedName(QStringLiteral("es")), "Fernlog"); // map absent
}

TEST(UriComponents, ReadsTheTextAsWritten)
{
    // Parts keep the text as written: the host's letter case and the %2F escape in the path. The
    // query runs up to the # and may hold / and ?.
    const auto uri = UriComponents::parse(u"https://me:pw@Example.org:8443/a%2Fb/c?x=1/?#top");
    ASSERT_TRUE(uri);
    EXPECT_EQ(uri->scheme, "https");
    EXPECT_EQ(uri->userInfo, QStringLiteral("me:pw"));
    EXPECT_EQ(uri->host, "Example.org");
    EXPECT_EQ(uri->port, QStringLiteral("8443"));
    EXPECT_EQ(uri->path, "/a%2Fb/c");
    EXPECT_EQ(uri->query, QStringLiteral("x=1/?"));
    EXPECT_EQ(uri->fragment, QStringLiteral("top"));
    // Without // there is no authority, and everything after the colon is the path.
    const auto bare = UriComponents::parse(u"mailto:a@b");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->hasAuthority);
    EXPECT_EQ(bare->path, "a@b");

    // Bracketed IPv6 with up to eight groups and one ::, IPvFuture forms, an empty port and an
    // empty authority all parse; isValidURL refuses an empty port on its own. A scheme starting
    // with a digit, a second #, a bare %, braces or non-ASCII all fail.
    const std::pair<const char16_t *, bool> cases[] = {
        {u"https://[2001:db8::7]:443/x", true},
        {u"https://[::ffff:192.0.2.1]/", true},
        {u"https://[1:2:3:4:5:6:7:8]/", true},
        {u"https://[v1.x:y]/", true},
        {u"https://192.0.2.1/", true},
        {u"https://host:/", true},
        {u"https://", true},
        {u"https://[1:2:3:4:5:6:7:8:9]/", false},
        {u"https://[1::2::3]/", false},
        {u"https://[12345::]/", false},
        {u"https://[::1/", false},
        {u"https://[::1]x/", false},
        {u"https://host:44a/", false},
        {u"https://a b/", false},
        {u"https://h\u00E9/", false},
        {u"https://host/%", false},
        {u"https://host/#a#b", false},
        {u"https://host/{x}", false},
        {u"1https://host/", false},
        {u"://host/", false},
        {u"no-colon", false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(UriComponents::parse(text).has_value(), valid) << QString::fromUtf16(text).toStdString();
}
