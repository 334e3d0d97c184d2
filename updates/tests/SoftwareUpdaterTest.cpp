// The updater against a loopback HTTPS feed, with real archives, signatures and install trees.
#include "platform/clock/test/ManualClock.hpp"
#include "platform/defaults/test/MemoryDefaults.hpp"
#include "tests/support/LoopbackHttpsServer.hpp"
#include "tests/support/WaitFor.hpp"
#include "updates/SoftwareUpdater.hpp"
#include "updates/UpdateModule.hpp"
#include "updates/UpdateSchedule.hpp"
#include "updates/UpdaterEnvironment.hpp"
#include "updates/test/RecordingUserDriver.hpp"
#include "updates/tests/InstallFixture.hpp"
#include "updates/tests/LoopbackEnvironment.hpp"
#include "updates/tests/TestArchive.hpp"
#include "updates/tests/TestSigning.hpp"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vorelo;
using namespace vorelo::updates;
using namespace vorelo::updates::testing;
using vorelo::testing::LoopbackHttpsServer;
using vorelo::testing::waitFor;
using Code = UpdateError::Code;

namespace {

const tamble::InfoDictionary bundle{{"CFBundleDisplayName", std::string("Vorelo")},
                                    {"CFBundleShortVersionString", std::string("1.0.0")}};

class UpdaterTest : public ::testing::Test {
protected:
    using Response = LoopbackHttpsServer::Response;

    void SetUp() override
    {
        installPlain(prefix, "1.0.0", {"vorelo"});
        publish("2.0.0");
    }

    // The feed offers `version`: an archive of `entries` (a release of that version unless given),
    // signed with `signer`.
    void publish(const std::string &version, std::vector<TestEntry> entries = {}, const TestSigningKey *signer = nullptr)
    {
        if (entries.empty())
            entries = releaseEntries(version);
        const QString path = dir.filePath("archive.tar.gz");
        writeArchive(path, entries, "gzip");
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        QJsonObject archive{{"url", server.url(QStringLiteral("/vorelo-%1.tar.gz").arg(QString::fromStdString(version))).toString()},
                            {"length", double(bytes.size())},
                            {"edSignature", QString::fromLatin1((signer ? *signer : key).sign(bytes).toBase64())},
                            {"architecture", "x86_64"}};
        QJsonObject release{{"version", QString::fromStdString(version)}, {"notes", "<p>Faster</p>"}, {"archive", archive}};
        setRelease(release, bytes);
    }

    void setRelease(const QJsonObject &release, const QByteArray &archive)
    {
        QMutexLocker lock(&mutex);
        feed = QJsonDocument(QJsonObject{{"releases", QJsonArray{release}}}).toJson();
        served = archive;
    }

    QJsonObject currentRelease()
    {
        QMutexLocker lock(&mutex);
        return QJsonDocument::fromJson(feed).object().value("releases").toArray().first().toObject();
    }

    Response respond(const LoopbackHttpsServer::Request &request)
    {
        QMutexLocker lock(&mutex);
        if (request.path == "/feed.json")
            return feedResponse ? *feedResponse : Response{200, {}, feed, false};
        if (request.path.startsWith("/vorelo-")) {
            ++archiveRequests;
            return archiveResponse ? *archiveResponse : Response{200, {}, served, false};
        }
        if (request.path == "/notes.html")
            return Response{200, {}, "<h1>Notes</h1>", false};
        return Response{404, {}, {}, false};
    }

    UpdaterEnvironment environment()
    {
        UpdaterEnvironment env = loopbackEnvironment(server, key.publicKey(), defaults, clock, prefix, dir.filePath("cache"));
        env.module = [](QString *) { return &UpdateModule::linked(); };
        env.startSuccessor = [this](const QString &program) {
            successors.append(program);
            return true;
        };
        env.quit = [this] { ++quits; };
        env.openURL = [this](const QUrl &url) { opened.append(url); };
        return env;
    }

    std::unique_ptr<SoftwareUpdater> make(UpdaterEnvironment env)
    {
        return std::make_unique<SoftwareUpdater>(std::move(env), bundle, bundle, driver);
    }
    std::unique_ptr<SoftwareUpdater> make() { return make(environment()); }

    bool saw(const QString &callPrefix, int timeoutMs = 30000)
    {
        return waitFor([&] {
            for (const QString &c : driver.calls)
                if (c.startsWith(callPrefix))
                    return true;
            return false;
        }, timeoutMs);
    }

    QStringList cacheFiles() const { return QDir(dir.filePath("cache")).entryList(QDir::Files); }

    QTemporaryDir dir;
    QString prefix = dir.filePath("prefix");
    TestSigningKey key = TestSigningKey::generate();
    MemoryDefaults defaults;
    ManualClock clock{tamble::Date(800'000'000)};
    RecordingUserDriver driver;
    QStringList successors;
    int quits = 0;
    QList<QUrl> opened;

    QMutex mutex;
    QByteArray feed;
    QByteArray served;
    std::optional<Response> feedResponse;
    std::optional<Response> archiveResponse;
    int archiveRequests = 0;
    LoopbackHttpsServer server{[this](const LoopbackHttpsServer::Request &r) { return respond(r); }};
};

} // namespace

TEST(UpdateSchedule, ChecksShortlyAfterStartThenDaily)
{
    using schedule::secondsUntilCheck;
    EXPECT_EQ(secondsUntilCheck(1000, 1000, 30, std::nullopt), 30) << "never checked: shortly after start";
    EXPECT_EQ(secondsUntilCheck(100000, 100000, 30, 0), 30) << "the last check is over a day old";
    EXPECT_EQ(secondsUntilCheck(1000, 1000, 30, 900), 86300) << "checked 100 s ago: the next a day after it";
    EXPECT_EQ(secondsUntilCheck(90000, 1000, 30, 3000), 0) << "overdue";
    EXPECT_EQ(secondsUntilCheck(1000, 1000, 30, 5000), 86400) << "a check in the future counts as one now";
}

// Fixture whose tests share one temporary directory holding a 1.0.0 install under prefix, a fresh
// signing key, in-memory defaults, a manual clock and a loopback HTTPS server. The server's
// handler serves the feed and archive bytes that publish and setRelease store. Those fields, the
// response overrides and archiveRequests are only touched under mutex, because respond reads them
// while the test body rewrites them.
TEST_F(UpdaterTest, AUsersCheckDownloadsVerifiesInstallsAndRelaunches)
{
    auto updater = make();
    EXPECT_EQ(updater->feedURL(), server.url("/feed.json"));
    updater->checkForUpdates();
    ASSERT_TRUE(saw("found")) << driver.calls.join(", ").toStdString();
    EXPECT_EQ(driver.calls.first(), "checking");
    EXPECT_EQ(driver.calls.last(), "found 2.0.0 user=1 stage=0");
    EXPECT_EQ(driver.item->itemDescription, "<p>Faster</p>");

    driver.foundReply(UpdateChoice::install);
    ASSERT_TRUE(saw("ready")) << driver.calls.join(", ").toStdString();
    EXPECT_EQ(driver.steps(), QStringList({"checking", "found", "download", "length", "data", "extracting", "progress", "ready"}));
    EXPECT_EQ(driver.expectedLength, quint64(served.size()));
    EXPECT_EQ(driver.receivedBytes, quint64(served.size()));
    EXPECT_EQ(driver.extracted, 1.0);
    EXPECT_EQ(runProgram(prefix + "/bin/vorelo"), "1.0.0") << "nothing changes before the user says install";

    driver.readyReply(UpdateChoice::install);
    ASSERT_TRUE(saw("installed"));
    EXPECT_EQ(driver.calls.mid(driver.calls.size() - 2), QStringList({"installing", "installed relaunched=1"}));
    EXPECT_EQ(runProgram(prefix + "/bin/vorelo"), "2.0.0");
    EXPECT_EQ(successors, QStringList({prefix + "/bin/vorelo"}));
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(cacheFiles().isEmpty());
    // Late answers change nothing.
    driver.foundReply(UpdateChoice::skip);
    EXPECT_FALSE(defaults.string("updates.skippedVersion"));
}

TEST_F(UpdaterTest, ABadDownloadIsRefusedWithAClearErrorAndNothingInstalled)
{
    struct Case {
        const char *what;
        std::function<void()> arrange;
        Code code;
    };
    const TestSigningKey other = TestSigningKey::generate();
    const Case cases[] = {
        {"one flipped byte",
         [&] {
             QByteArray bad = served;
             bad[bad.size() / 2] = char(bad[bad.size() / 2] ^ 1);
             archiveResponse = Response{200, {}, bad, false};
         },
         Code::signatureInvalid},
        {"signed with another key", [&] { publish("2.0.0", {}, &other); }, Code::signatureInvalid},
        {"no signature",
         [&] {
             QJsonObject r = currentRelease();
             QJsonObject a = r.value("archive").toObject();
             a.remove("edSignature");
             r.insert("archive", a);
             setRelease(r, served);
         },
         Code::signatureInvalid},
        {"truncated", [&] { archiveResponse = Response{200, {}, served.left(served.size() - 100), false}; }, Code::downloadFailed},
        {"cut off mid-way",
         [&] { archiveResponse = Response{200, {{"Content-Length", QByteArray::number(served.size())}}, served.left(100), false}; },
         Code::downloadFailed},
        {"longer than the feed says", [&] { archiveResponse = Response{200, {}, served + QByteArray(5000, 'x'), false}; }, Code::downloadFailed},
        {"a server error", [&] { archiveResponse = Response{500, {}, "oops", false}; }, Code::downloadFailed},
        {"an old release under a new number", [&] { publish("2.0.0", releaseEntries("1.5.0")); }, Code::extractionFailed},
        {"a hostile archive, properly signed",
         [&] {
             auto entries = releaseEntries("2.0.0");
             entries.push_back({TestEntry::Type::file, "../../escaped", "x"});
             publish("2.0.0", entries);
         },
         Code::extractionFailed},
    };
    for (const Case &c : cases) {
        publish("2.0.0");
        archiveResponse.reset();
        driver = RecordingUserDriver();
        c.arrange();
        auto updater = make();
        updater->checkForUpdates();
        ASSERT_TRUE(saw("found")) << c.what;
        driver.foundReply(UpdateChoice::install);
        ASSERT_TRUE(saw("error")) << c.what << ": " << driver.calls.join(", ").toStdString();
        EXPECT_EQ(driver.error.code, c.code) << c.what;
        EXPECT_FALSE(driver.error.localizedDescription.isEmpty()) << c.what;
        EXPECT_FALSE(driver.calls.contains("ready")) << c.what;
        EXPECT_EQ(runProgram(prefix + "/bin/vorelo"), "1.0.0") << c.what;
        EXPECT_FALSE(QFileInfo::exists(prefix + "/lib/vorelo/2.0.0")) << c.what;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("escaped")) || QFileInfo::exists(prefix + "/escaped")) << c.what;
        EXPECT_TRUE(cacheFiles().isEmpty()) << c.what << ": " << cacheFiles().join(", ").toStdString();
        driver.acknowledgement();
        EXPECT_EQ(driver.calls.last(), "dismiss") << c.what;
    }
}

// An archive found already downloaded is checked again before it is installed: one of the right
// size that someone changed in the cache is refused and removed; an intact one is installed
// without being fetched again.
TEST_F(UpdaterTest, ACachedArchiveIsVerifiedAgainBeforeInstall)
{
    const QString cached = dir.filePath("cache/2.0.0.archive");
    for (const bool tampered : {true, false}) {
        QByteArray bytes = served;
        if (tampered)
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
        QDir().mkpath(dir.filePath("cache"));
        QFile file(cached);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), served.size());
        file.close();
        driver = RecordingUserDriver();
        auto updater = make();
        updater->checkForUpdates();
        ASSERT_TRUE(saw("found")) << tampered;
        EXPECT_EQ(driver.calls.last(), "found 2.0.0 user=1 stage=1") << "offered as downloaded";
        driver.foundReply(UpdateChoice::install);
        if (tampered) {
            ASSERT_TRUE(saw("error")) << driver.calls.join(", ").toStdString();
            EXPECT_EQ(driver.error.code, Code::signatureInvalid);
            EXPECT_FALSE(driver.calls.contains("ready"));
            EXPECT_FALSE(QFileInfo::exists(cached)) << "a download that fails its check is removed";
            EXPECT_EQ(runProgram(prefix + "/bin/vorelo"), "1.0.0");
            EXPECT_FALSE(QFileInfo::exists(prefix + "/lib/vorelo/2.0.0"));
            driver.acknowledgement();
        } else {
            ASSERT_TRUE(saw("ready")) << driver.calls.join(", ").toStdString();
            EXPECT_FALSE(driver.steps().contains("download"));
            driver.readyReply(UpdateChoice::install);
            ASSERT_TRUE(saw("installed"));
            EXPECT_EQ(runProgram(prefix + "/bin/vorelo"), "2.0.0");
        }
    }
    EXPECT_EQ(archiveRequests, 0) << "nothing was fetched: the cache was used both times";
}

TEST_F(UpdaterTest, AUsersCheckReportsEveryOutcome)
{
    struct Case {
        const char *what;
        std::function<void()> arrange;
        const char *call;
        Code code;
    };
    const Case cases[] = {
        {"gone", [&] { feedResponse = Response{404, {}, {}, false}; }, "error", Code::feedUnavailable},
        {"not JSON", [&] { feedResponse = Response{200, {}, "<html>", false}; }, "error", Code::feedInvalid},
        {"too large", [&] { feedResponse = Response{200, {}, QByteArray(2 << 20, ' '), false}; }, "error", Code::feedUnavailable},
        {"redirected to another host",
         [&] {
             QUrl elsewhere = server.url("/feed.json");
             elsewhere.setHost("localhost");
             feedResponse = Response{302, {{"Location", elsewhere.toEncoded()}}, {}, false};
         },
         "error", Code::feedUnavailable},
        {"only older releases", [&] { publish("0.9.0"); }, "notFound", Code::noUpdateFound},
    };
    for (const Case &c : cases) {
        publish("2.0.0");
        feedResponse.reset();
        driver = RecordingUserDriver();
        c.arrange();
        auto updater = make();
        updater->checkForUpdates();
        ASSERT_TRUE(saw(c.call)) << c.what << ": " << driver.calls.join(", ").toStdString();
        EXPECT_EQ(driver.error.code, c.code) << c.what;
        if (c.code == Code::noUpdateFound) {
            EXPECT_TRUE(driver.error.localizedDescription.contains("Vorelo 1.0.0")) << driver.error.localizedDescription.toStdString();
        }
        driver.acknowledgement();
        EXPECT_EQ(driver.calls.last(), "dismiss") << c.what;
    }

    // A check that hangs can be cancelled.
    feedResponse = Response{200, {}, {}, true};
    driver = RecordingUserDriver();
    auto updater = make();
    updater->checkForUpdates();
    ASSERT_TRUE(saw("checking"));
    driver.cancel();
    EXPECT_EQ(driver.calls, QStringList({"checking", "dismiss"}));
}

TEST_F(UpdaterTest, PermissionIsAskedOnTheSecondLaunchAndAutomaticChecksFollowIt)
{
    {
        auto first = make();
        EXPECT_FALSE(first->start());
        waitFor([] { return false; }, 300);
        EXPECT_TRUE(driver.calls.isEmpty()) << "nothing is asked on the first launch";
        EXPECT_TRUE(server.requests().isEmpty());
        EXPECT_EQ(defaults.boolValue("updates.launchedBefore"), true);
    }
    auto second = make();
    EXPECT_FALSE(second->start());
    ASSERT_TRUE(saw("permission"));
    EXPECT_EQ(driver.calls.first(), "permission Vorelo");
    driver.permissionReply(UpdatePermissionResponse{true});
    EXPECT_EQ(defaults.boolValue("updates.automaticChecks"), true);

    // The automatic check offers the update without the user having asked.
    ASSERT_TRUE(saw("found"));
    EXPECT_EQ(driver.calls.last(), "found 2.0.0 user=0 stage=0");
    EXPECT_EQ(defaults.date("updates.lastCheck"), clock.now());
    driver.foundReply(UpdateChoice::skip);
    EXPECT_EQ(defaults.string("updates.skippedVersion"), "2.0.0");
    EXPECT_EQ(driver.calls.last(), "dismiss");
    second.reset();

    // A day later: the skipped release is not offered again, a later one is.
    clock.advance(schedule::checkInterval + 1);
    driver = RecordingUserDriver();
    const auto requestsBefore = server.requests().size();
    auto third = make();
    EXPECT_FALSE(third->start());
    // The check is over once it has noted its time; an offer would have come with it.
    ASSERT_TRUE(waitFor([&] { return defaults.date("updates.lastCheck") == clock.now(); }));
    EXPECT_GT(server.requests().size(), requestsBefore);
    EXPECT_TRUE(driver.calls.isEmpty()) << driver.calls.join(", ").toStdString();
    third.reset();

    publish("2.1.0");
    clock.advance(schedule::checkInterval + 1);
    auto fourth = make();
    EXPECT_FALSE(fourth->start());
    ASSERT_TRUE(saw("found"));
    EXPECT_EQ(driver.calls.last(), "found 2.1.0 user=0 stage=0");
    fourth.reset();

    // Within the day no check runs at all; and a "no" is kept.
    driver = RecordingUserDriver();
    defaults.set("updates.automaticChecks", false);
    const auto requests = server.requests().size();
    clock.advance(schedule::checkInterval + 1);
    auto fifth = make();
    EXPECT_FALSE(fifth->start());
    waitFor([] { return false; }, 300);
    EXPECT_EQ(server.requests().size(), requests);
    EXPECT_TRUE(driver.calls.isEmpty());
}

TEST_F(UpdaterTest, AnUpdateLeftReadyIsInstalledAtQuitOrOfferedReadyToRelaunch)
{
    auto updater = make();
    updater->checkForUpdates();
    ASSERT_TRUE(saw("found"));
    driver.foundReply(UpdateChoice::install);
    ASSERT_TRUE(saw("ready"));
    driver.readyReply(UpdateChoice::dismiss);
    EXPECT_EQ(driver.calls.last(), "dismiss");

    // Asked again, it is ready at once: no second download.
    driver = RecordingUserDriver();
    updater->checkForUpdates();
    ASSERT_TRUE(saw("found"));
    EXPECT_EQ(driver.calls.last(), "found 2.0.0 user=1 stage=2");
    driver.foundReply(UpdateChoice::dismiss);
    EXPECT_EQ(archiveRequests, 1);
    EXPECT_EQ(runProgram(prefix + "/bin/vorelo"), "1.0.0");

    // Quitting installs it, without a relaunch.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_EQ(runProgram(prefix + "/bin/vorelo"), "2.0.0");
    EXPECT_TRUE(successors.isEmpty());
}

TEST_F(UpdaterTest, ADownloadCanBeCancelled)
{
    archiveResponse = Response{200, {}, {}, true};
    auto updater = make();
    updater->checkForUpdates();
    ASSERT_TRUE(saw("found"));
    driver.foundReply(UpdateChoice::install);
    ASSERT_TRUE(saw("download"));
    ASSERT_TRUE(waitFor([&] { return archiveRequests == 1; }));
    driver.cancel();
    EXPECT_EQ(driver.calls.last(), "dismiss");
    EXPECT_TRUE(cacheFiles().isEmpty());
    EXPECT_EQ(runProgram(prefix + "/bin/vorelo"), "1.0.0");
}

TEST_F(UpdaterTest, NotesFromTheirAddressAndInformationOnlyReleases)
{
    QJsonObject r = currentRelease();
    r.remove("notes");
    r.insert("notesURL", server.url("/notes.html").toString());
    setRelease(r, served);
    auto updater = make();
    updater->checkForUpdates();
    ASSERT_TRUE(saw("notes"));
    EXPECT_EQ(driver.releaseNotes, "<h1>Notes</h1>");
    driver.foundReply(UpdateChoice::dismiss);

    r.remove("archive");
    r.insert("informationOnly", true);
    r.insert("fullNotesURL", "https://vorelo.app/news/2.0.html");
    setRelease(r, served);
    driver = RecordingUserDriver();
    updater->checkForUpdates();
    ASSERT_TRUE(saw("found"));
    driver.foundReply(UpdateChoice::install);
    EXPECT_EQ(opened, QList<QUrl>({QUrl("https://vorelo.app/news/2.0.html")}));
    EXPECT_EQ(driver.calls.last(), "dismiss");
    EXPECT_EQ(archiveRequests, 0);
}

TEST_F(UpdaterTest, WhereItCannotInstallItSaysSoBeforeDownloading)
{
    UpdaterEnvironment env = environment();
    env.executablePath = dir.filePath("build/app/interface/vorelo");
    auto updater = make(std::move(env));
    updater->checkForUpdates();
    ASSERT_TRUE(saw("found"));
    driver.foundReply(UpdateChoice::install);
    ASSERT_TRUE(saw("error"));
    EXPECT_EQ(driver.error.code, Code::installFailed);
    EXPECT_EQ(archiveRequests, 0);

    // A build without a feed does not update itself, and says where updates come from.
    UpdaterEnvironment off = environment();
    off.feedURL.reset();
    driver = RecordingUserDriver();
    auto offUpdater = make(std::move(off));
    EXPECT_FALSE(offUpdater->feedURL());
    EXPECT_FALSE(offUpdater->start());
    offUpdater->checkForUpdates();
    ASSERT_EQ(driver.calls.size(), 1);
    EXPECT_EQ(driver.error.code, Code::notSelfUpdating) << "shown as a note, not as an error";
    EXPECT_TRUE(driver.error.localizedDescription.contains("package manager"));
}

// The network, signature and archive work is asked for only when a check, a probe, a download or an
// install needs it; without it each of them fails as it would without a network.
TEST_F(UpdaterTest, TheWorkIsAskedForOnFirstUseAndWithoutItChecksFail)
{
    int asked = 0;
    const auto without = [&] {
        UpdaterEnvironment env = environment();
        env.module = [&asked](QString *error) -> UpdateModule * {
            ++asked;
            if (error)
                *error = QStringLiteral("no fetch helper here");
            return nullptr;
        };
        return env;
    };
    defaults.set("updates.automaticChecks", true);
    defaults.set("updates.lastCheck", clock.now());
    auto updater = make(without());
    EXPECT_FALSE(updater->start());
    waitFor([] { return false; }, 300);
    EXPECT_EQ(asked, 0) << "the schedule needs none";

    updater->checkForUpdates();
    ASSERT_TRUE(saw("error")) << driver.calls.join(", ").toStdString();
    EXPECT_EQ(driver.error.code, Code::feedUnavailable);
    driver.acknowledgement();
    EXPECT_EQ(driver.calls.last(), "dismiss");
    std::optional<std::optional<int>> probed;
    updater->probe(server.url("/feed.json"), 5000, [&](std::optional<int> status) { probed = status; });
    ASSERT_TRUE(waitFor([&] { return probed.has_value(); }));
    EXPECT_FALSE(*probed) << "no answer";
    updater.reset();

    // A due automatic check notes its time and stays quiet, as when the server is away.
    clock.advance(schedule::checkInterval + 1);
    driver = RecordingUserDriver();
    auto later = make(without());
    EXPECT_FALSE(later->start());
    ASSERT_TRUE(waitFor([&] { return defaults.date("updates.lastCheck") == clock.now(); }));
    EXPECT_TRUE(driver.calls.isEmpty()) << driver.calls.join(", ").toStdString();
    EXPECT_GE(asked, 3);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UpdaterTest, ThePermissionAnswerCountsWhateverHappenedMeanwhile)
{
    defaults.set("updates.launchedBefore", true);
    auto updater = make();
    EXPECT_FALSE(updater->start());
    ASSERT_TRUE(saw("permission"));
    updater->checkForUpdates();
    ASSERT_TRUE(saw("found"));
    driver.foundReply(UpdateChoice::dismiss);
    driver.permissionReply(UpdatePermissionResponse{false});
    EXPECT_EQ(defaults.boolValue("updates.automaticChecks"), false);
}
