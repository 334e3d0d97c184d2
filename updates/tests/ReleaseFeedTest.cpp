/*
 * Tests version comparison and validation, the parsing of a release feed, and the choice of an
 * update. Each feed is built from one valid release, with a single field changed through `with` or
 * `withArchive`. feedOf serialises it, and it is parsed against `feedURL`. Per-release damage is
 * expected to drop only that entry and record one problem, while text that is no feed at all
 * yields no feed and a reason. chooseUpdate cases pair release lists with an UpdateCandidacy that
 * describes the running build and system.
 */
#include "updates/ReleaseFeed.hpp"
#include "updates/Version.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace vorelo::updates;

namespace {

const QUrl feedURL(QStringLiteral("https://vorelo.app/linux/releases.json"));
// These 64 bytes go into the feed as base64, and the parsed item must hold them decoded.
const QByteArray signature64(64, 's');

// A valid release, changed by the case.
QJsonObject release(const QString &version = QStringLiteral("1.2.0"))
{
    // The version feeds into the archive URL too. Cases that change the version therefore change
    // the URL, but each targets one rule.
    return QJsonObject{
        {"version", version},
        {"displayVersion", "1.2"},
        {"date", "2025-06-01T10:00:00Z"},
        {"notes", "<p>Better breaks</p>"},
        {"notesFormat", "html"},
        {"archive", QJsonObject{{"url", "https://vorelo.app/linux/vorelo-" + version + "-x86_64.tar.xz"},
                                {"length", 1234},
                                {"edSignature", QString::fromLatin1(signature64.toBase64())},
                                {"architecture", "x86_64"}}},
    };
}

QByteArray feedOf(const QJsonArray &releases)
{
    return QJsonDocument(QJsonObject{{"releases", releases}}).toJson();
}

QJsonObject with(QJsonObject o, const QString &key, const QJsonValue &value)
{
    // An undefined value removes the key, so a case can drop a required field with the same
    // helper.
    if (value.isUndefined())
        o.remove(key);
    else
        o.insert(key, value);
    return o;
}

QJsonObject withArchive(const QString &key, const QJsonValue &value)
{
    // The change is made inside the nested `archive` object of the default release.
    QJsonObject o = release();
    o.insert("archive", with(o.value("archive").toObject(), key, value));
    return o;
}

} // namespace

TEST(Version, ComparesAsPeopleNumberReleases)
{
    struct Case {
        const char *a, *b;
        int order;
    };
    // Parts compare as numbers, so "1.2" is below "1.10" because 2 is less than 10. A missing part
    // counts as zero, so "1.0" equals "1.0.0". A pre-release sorts below its release. A numeric
    // tag sorts below a word ("1.5.0-1" < "1.5.0-alpha"), and "beta" sorts below "beta.1". Leading
    // zeros are ignored, and nine-digit parts still compare.
    const Case cases[] = {
        {"1.0", "1.0", 0},          {"1.0", "1.0.0", 0},      {"1.2", "1.10", -1},
        {"2.0", "1.99.99", 1},      {"1.0.1", "1.0", 1},      {"0.1.0", "0.1.1", -1},
        {"1.5.0-beta.2", "1.5.0", -1}, {"1.5.0-beta.2", "1.5.0-beta.10", -1},
        {"1.5.0-alpha", "1.5.0-beta", -1}, {"1.5.0-1", "1.5.0-alpha", -1}, {"1.5.0-beta", "1.5.0-beta.1", -1},
        {"1.5.0-rc.1", "1.4.9", 1}, {"01.2", "1.2", 0},       {"999999999.0", "1.0", 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(compareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
        // Swapping the operands must flip the sign, so every case is checked in both directions.
        EXPECT_EQ(compareVersions(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
}

TEST(Version, OnlyStrictFormsCanNameAFolder)
{
    for (const char *good : {"1", "1.2", "1.2.3.4.5", "0.1.0-beta.2", "10.0-rc1"})
        EXPECT_TRUE(isValidVersion(good)) << good;
    // Five parts pass but six fail. A ten-digit part fails, as do whitespace, path signs, empty
    // parts and non-ASCII tags.
    for (const char *bad : {"", "v1.2", "1..2", "1.2.", "../1.2", "1.2/3", "1.2.3.4.5.6", "1.2-", "1.2-beta..1", " 1.2",
                            "1.2\n", "1234567890.1", "1.2-bé", "1.0-../x"})
        EXPECT_FALSE(isValidVersion(bad)) << bad;
    // A pre-release tag this long is refused even though its characters are allowed.
    EXPECT_FALSE(isValidVersion("1.0-" + QString(61, 'a')));
}

TEST(ReleaseFeed, ReadsEveryFieldOfAValidRelease)
{
    QJsonObject r = release();
    r.insert("minimumSystemVersion", "2.36");
    r.insert("notesURL", "https://vorelo.app/linux/notes/1.2.0.html");
    r.insert("fullNotesURL", "https://example.org/vorelo/changes");
    r.insert("critical", true);
    const auto feed = ReleaseFeed::parse(feedOf({r}), feedURL);
    ASSERT_TRUE(feed);
    ASSERT_EQ(feed->releases.size(), 1u);
    EXPECT_TRUE(feed->problems.isEmpty()) << feed->problems.join("\n").toStdString();
    const UpdateItem &item = feed->releases.front();
    EXPECT_EQ(item.versionString, "1.2.0");
    EXPECT_EQ(item.displayVersion, "1.2");
    EXPECT_EQ(item.minimumSystemVersion, "2.36");
    // The date is read as UTC.
    EXPECT_EQ(item.date, QDateTime(QDate(2025, 6, 1), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(item.itemDescription, "<p>Better breaks</p>");
    EXPECT_EQ(item.itemDescriptionFormat, "html");
    EXPECT_EQ(item.releaseNotesURL, QUrl("https://vorelo.app/linux/notes/1.2.0.html"));
    EXPECT_EQ(item.fullReleaseNotesURL, QUrl("https://example.org/vorelo/changes"));
    EXPECT_TRUE(item.isCritical);
    EXPECT_FALSE(item.isInformationOnly);
    EXPECT_EQ(item.archiveURL, QUrl("https://vorelo.app/linux/vorelo-1.2.0-x86_64.tar.xz"));
    EXPECT_EQ(item.archiveLength, 1234u);
    EXPECT_EQ(item.edSignature, signature64);
    EXPECT_EQ(item.architecture, "x86_64");

    // Optional fields may be left out; the display version falls back to the version.
    QJsonObject bare = release("2.0");
    // Only the version and the archive are left, and parsing must still succeed.
    for (const char *key : {"displayVersion", "date", "notes", "notesFormat"})
        bare.remove(key);
    const auto minimal = ReleaseFeed::parse(feedOf({bare}), feedURL);
    ASSERT_TRUE(minimal && minimal->releases.size() == 1);
    EXPECT_EQ(minimal->releases.front().displayVersion, "2.0");
    EXPECT_FALSE(minimal->releases.front().itemDescription);
}

TEST(ReleaseFeed, LeavesOutDamagedOrHostileReleasesAndKeepsTheRest)
{
    struct Case {
        const char *what;
        QJsonValue entry;
    };
    const Case cases[] = {
        {"not an object", QJsonValue(7)},
        {"no version", with(release(), "version", QJsonValue::Undefined)},
        {"version as a number", with(release(), "version", 1.2)},
        {"version that climbs out of its folder", release("../../bin")},
        {"display version with a line break", with(release(), "displayVersion", "1.2\nInstall now")},
        {"display version too long", with(release(), "displayVersion", QString(65, '1'))},
        {"minimum system that is no version", with(release(), "minimumSystemVersion", "bookworm")},
        {"date that is no date", with(release(), "date", "yesterday")},
        {"notes as a list", with(release(), "notes", QJsonArray{"a"})},
        {"unknown notes format", with(release(), "notesFormat", "markdown")},
        {"critical as text", with(release(), "critical", "yes")},
        {"notes address over http", with(release(), "notesURL", "http://vorelo.app/notes.html")},
        {"notes address on another host", with(release(), "notesURL", "https://evil.example/notes.html")},
        {"full notes address in a script", with(release(), "fullNotesURL", "javascript:alert(1)")},
        {"no archive", with(release(), "archive", QJsonValue::Undefined)},
        {"archive over http", withArchive("url", "http://vorelo.app/linux/vorelo.tar.xz")},
        {"archive on another host", withArchive("url", "https://mirror.example/vorelo.tar.xz")},
        {"archive on another port", withArchive("url", "https://vorelo.app:8443/vorelo.tar.xz")},
        {"archive with credentials", withArchive("url", "https://user:pw@vorelo.app/vorelo.tar.xz")},
        {"archive without length", withArchive("length", QJsonValue::Undefined)},
        {"archive of length 0", withArchive("length", 0)},
        {"archive of a fractional length", withArchive("length", 12.5)},
        {"archive larger than the bound", withArchive("length", double(feedlimits::maxArchiveBytes) + 1)},
        {"archive length as text", withArchive("length", "1234")},
        {"archive without architecture", withArchive("architecture", QJsonValue::Undefined)},
    };
    for (const Case &c : cases) {
        // Each bad entry sits at index 0, ahead of a valid "3.0". The parser must keep "3.0" and
        // record exactly one problem, prefixed with the bad entry's index.
        const auto feed = ReleaseFeed::parse(feedOf({c.entry, release("3.0")}), feedURL);
        ASSERT_TRUE(feed) << c.what;
        ASSERT_EQ(feed->releases.size(), 1u) << c.what;
        EXPECT_EQ(feed->releases.front().versionString, "3.0") << c.what;
        EXPECT_EQ(feed->problems.size(), 1) << c.what;
        EXPECT_TRUE(feed->problems.front().startsWith("release 0: ")) << c.what;
    }
}

TEST(ReleaseFeed, ASignatureProblemIsKeptForTheInstallToRefuse)
{
    // A missing, malformed or wrong-sized signature keeps the release but leaves edSignature
    // empty. Checking is left to the install.
    for (const QJsonValue &signature : {QJsonValue(QJsonValue::Undefined), QJsonValue("not base64!"), QJsonValue("c2hvcnQ=")}) {
        const auto feed = ReleaseFeed::parse(feedOf({withArchive("edSignature", signature)}), feedURL);
        ASSERT_TRUE(feed && feed->releases.size() == 1);
        EXPECT_TRUE(feed->releases.front().edSignature.isEmpty());
    }
}

TEST(ReleaseFeed, InformationOnlyReleasesNeedNoArchive)
{
    // Without an archive a release is normally dropped, but `informationOnly` exempts it.
    QJsonObject info = with(release(), "archive", QJsonValue::Undefined);
    info.insert("informationOnly", true);
    info.insert("fullNotesURL", "https://vorelo.app/news/1.2.html");
    const auto feed = ReleaseFeed::parse(feedOf({info}), feedURL);
    ASSERT_TRUE(feed && feed->releases.size() == 1);
    EXPECT_TRUE(feed->releases.front().isInformationOnly);
    EXPECT_TRUE(feed->releases.front().archiveURL.isEmpty());
}

TEST(ReleaseFeed, RefusesTextThatIsNoFeed)
{
    struct Case {
        const char *what;
        QByteArray text;
    };
    // The nesting and size cases check that the parser's limits reject the text with a reason
    // instead of reading it.
    const Case cases[] = {
        {"empty", ""},
        {"not JSON", "<rss>"},
        {"truncated", feedOf({release()}).left(40)},
        {"a list", "[]"},
        {"no releases", "{\"release\": []}"},
        {"releases as an object", "{\"releases\": {}}"},
        {"too deep", QByteArray(5000, '[') + QByteArray(5000, ']')},
        {"oversized", "{\"releases\": [], \"pad\": \"" + QByteArray(feedlimits::maxFeedBytes, 'x') + "\"}"},
    };
    for (const Case &c : cases) {
        QString why;
        EXPECT_FALSE(ReleaseFeed::parse(c.text, feedURL, &why)) << c.what;
        EXPECT_FALSE(why.isEmpty()) << c.what;
    }
    // An empty list of releases is a valid feed with nothing in it.
    const auto empty = ReleaseFeed::parse("{\"releases\": []}", feedURL);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->releases.empty());
}

TEST(ChooseUpdate, OffersTheNewestReleaseThisSystemCanRun)
{
    const auto item = [](const char *version, const char *arch = "x86_64", const char *minimum = "") {
        UpdateItem i;
        i.versionString = version;
        i.architecture = arch;
        i.minimumSystemVersion = minimum;
        return i;
    };
    struct Case {
        const char *what;
        std::vector<UpdateItem> releases;
        UpdateCandidacy candidacy;
        const char *chosen; // nullptr: none
    };
    // The candidacy reads: running 1.0.0 on system 2.36 and x86_64, no skipped version, and a
    // check the user did not ask for.
    const UpdateCandidacy base{"1.0.0", "2.36", "x86_64", std::nullopt, false};
    // Builds the base candidacy, with a skipped version and a flag for whether the user started
    // the check.
    const auto skipped = [&](const char *v, bool users) {
        UpdateCandidacy c = base;
        c.skippedVersion = QString::fromLatin1(v);
        c.userInitiated = users;
        return c;
    };
    const Case cases[] = {
        {"newest of several, in any order", {item("1.1"), item("1.3"), item("1.2")}, base, "1.3"},
        {"never the same version", {item("1.0")}, base, nullptr},
        {"never a downgrade", {item("0.9"), item("0.1")}, base, nullptr},
        {"other processors are not offered", {item("2.0", "arm64"), item("1.5")}, base, "1.5"},
        {"too new for this system", {item("2.0", "x86_64", "2.40"), item("1.5", "x86_64", "2.36")}, base, "1.5"},
        {"a skipped version is not offered again", {item("1.2")}, skipped("1.2", false), nullptr},
        {"nor older ones", {item("1.1"), item("1.2")}, skipped("1.2", false), nullptr},
        {"later versions are", {item("1.2"), item("1.3")}, skipped("1.2", false), "1.3"},
        {"a check the user asks for offers it again", {item("1.2")}, skipped("1.2", true), "1.2"},
        {"a pre-release of the running version is older", {item("1.0.0-rc.1")}, base, nullptr},
        {"no release", {}, base, nullptr},
    };
    for (const Case &c : cases) {
        const auto chosen = chooseUpdate(c.releases, c.candidacy);
        // When nothing is chosen, "none" is compared instead, so the failure message stays
        // readable and nothing empty is dereferenced.
        if (c.chosen)
            EXPECT_EQ(chosen ? chosen->versionString : QString("none"), c.chosen) << c.what;
        else
            EXPECT_FALSE(chosen) << c.what;
    }
    UpdateCandidacy unversioned = base;
    // An empty current version stands for a build without a release number.
    unversioned.currentVersion = "";
    EXPECT_FALSE(chooseUpdate({item("9.0")}, unversioned)) << "a build without a release version is never offered one";
}
