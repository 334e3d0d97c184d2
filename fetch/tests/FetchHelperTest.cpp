// The fetch helper as the program runs it: the updater's whole path and the catalogue's fetch through
// the built helper against a loopback HTTPS server, and a helper that fails in each way it can.
#include "bramble/HelperHttpClient.hpp"
#include "fetch/FetchJob.hpp"
#include "fetch/FetchProtocol.hpp"
#include "platform/clock/test/ManualClock.hpp"
#include "platform/defaults/test/MemoryDefaults.hpp"
#include "tests/support/LoopbackHttpsServer.hpp"
#include "tests/support/WaitFor.hpp"
#include "updates/HelperUpdateModule.hpp"
#include "updates/InstallTree.hpp"
#include "updates/SoftwareUpdater.hpp"
#include "updates/UpdaterEnvironment.hpp"
#include "updates/test/RecordingUserDriver.hpp"
#include "updates/tests/InstallFixture.hpp"
#include "updates/tests/LoopbackEnvironment.hpp"
#include "updates/tests/TestArchive.hpp"
#include "updates/tests/TestSigning.hpp"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vorelo;
using namespace vorelo::updates;
using namespace vorelo::updates::testing;
using vorelo::testing::LoopbackHttpsServer;
using vorelo::testing::waitFor;
using Code = UpdateError::Code;

namespace {

// The built helper's path, given to the compiler as VORELO_FETCH_HELPER.
const QString builtHelper = QStringLiteral(VORELO_FETCH_HELPER);

const tamble::InfoDictionary bundle{{"CFBundleDisplayName", std::string("Vorelo")},
                                    {"CFBundleShortVersionString", std::string("1.0.0")}};

// What this process logged, kept for the test to read.
class LogCapture {
public:
    // Installs itself as Qt's message handler and keeps the previous one; the static current()
    // pointer lets the plain-function handler find this instance, so one capture is active at a
    // time.
    LogCapture() : previous_(qInstallMessageHandler(&LogCapture::handle)) { current() = this; }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    QString text() const
    {
        QMutexLocker lock(&mutex_);
        return lines_.join(u'\n');
    }
    void clear()
    {
        QMutexLocker lock(&mutex_);
        lines_.clear();
    }

private:
    static LogCapture *&current()
    {
        static LogCapture *capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (LogCapture *c = current()) {
            {
                // Appended under the mutex, since messages may come from other threads, then
                // passed to the previous handler so the output still appears.
                QMutexLocker lock(&c->mutex_);
                c->lines_.append(message);
            }
            c->previous_(type, context, message);
        }
    }

    QtMessageHandler previous_;
    mutable QMutex mutex_;
    QStringList lines_;
};

// The processes this test started that are still there (zombies too).
QStringList children()
{
    QStringList out;
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        const QString folder = processes.next();
        QFile stat(folder + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // A stat line reads "pid (name) state ppid ..." and the name may hold spaces or ')', so
        // fields are split after the last ')' and fields[1] is the parent's pid. For "123
        // (vorelo-fetch) Z 4567 ..." the fields start "Z", "4567". A zombie keeps its stat until
        // it is reaped, so it still counts.
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (close > 0 && fields.size() > 1 && fields[1].toLongLong() == ::getpid())
            out.append(QString::fromUtf8(line.left(close + 1)));
    }
    return out;
}

// Waits until every process this test started has gone and been reaped: an ended helper is reaped
// when its end is reported, which the event loop delivers.
bool helpersGone()
{
    return waitFor([] { return children().isEmpty(); });
}

// Every file and link below folder, with a link's target: what an install would change.
QStringList treeOf(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The link target is empty for a plain file, and the size is included so a rewritten file
        // shows; the list is sorted so the comparison does not depend on directory order.
        out.append(path + QStringLiteral(" -> ") + QFile::symLinkTarget(path) + QStringLiteral(" ")
                   + QString::number(QFileInfo(path).size()));
    }
    out.sort();
    return out;
}

class FetchHelperTest : public ::testing::Test {
protected:
    using Response = LoopbackHttpsServer::Response;

    void SetUp() override
    {
        // Installs release 1.0.0, builds a gzip archive of 2.0.0 and serves it with a feed whose
        // length and edSignature come from the served bytes and the test key, so the whole updater
        // path can succeed.
        installPlain(prefix, "1.0.0", {"vorelo"});
        const QString archive = dir.filePath("archive.tar.gz");
        writeArchive(archive, releaseEntries("2.0.0"), "gzip");
        QFile file(archive);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        served = file.readAll();
        const QJsonObject release{
            {"version", "2.0.0"},
            {"notes", "<p>Faster</p>"},
            {"archive", QJsonObject{{"url", server.url("/vorelo-2.0.0.tar.gz").toString()},
                                    {"length", double(served.size())},
                                    {"edSignature", QString::fromLatin1(key.sign(served).toBase64())},
                                    {"architecture", "x86_64"}}}};
        feed = QJsonDocument(QJsonObject{{"releases", QJsonArray{release}}}).toJson();
        useHelper(builtHelper);
    }

    // The helper the updater runs: the built one, or a script in its place.
    void useHelper(const QString &program)
    {
        // Removed first so each case starts from nothing: an empty program leaves no helper at
        // all, which is the "missing" case, and a script is written executable with mode 0755.
        QFile::remove(helper);
        if (program == builtHelper)
            ASSERT_TRUE(QFile::link(builtHelper, helper));
        else if (!program.isEmpty())
            writeFileAt(helper, program.toUtf8(), 0755);
    }

    Response respond(const LoopbackHttpsServer::Request &request)
    {
        if (request.path == "/feed.json")
            return Response{200, {}, feed, false};
        if (request.path == "/vorelo-2.0.0.tar.gz")
            return Response{200, {}, served, false};
        return Response{404, {}, {}, false};
    }

    UpdaterEnvironment environment()
    {
        UpdaterEnvironment env = loopbackEnvironment(server, key.publicKey(), defaults, clock, prefix, dir.filePath("cache"));
        // The updater uses this fixture's helper-backed module; starting a successor and quitting
        // are stubbed, so an install neither restarts nor ends the test process.
        env.module = [this](QString *) { return &module; };
        env.startSuccessor = [](const QString &) { return true; };
        env.quit = [] {};
        return env;
    }

    bool saw(const QString &callPrefix, int timeoutMs = 60000)
    {
        // Polls the driver's recorded calls for one that starts with the prefix, for up to a
        // minute by default.
        return waitFor([&] {
            return std::any_of(driver.calls.begin(), driver.calls.end(), [&](const QString &c) { return c.startsWith(callPrefix); });
        }, timeoutMs);
    }

    QTemporaryDir dir;
    QString prefix = dir.filePath("prefix");
    QString helper = dir.filePath("vorelo-fetch");
    // Hung helpers are caught after eight seconds of silence here (the program waits ten); the
    // helper says it is alive every second.
    HelperUpdateModule module{helper, 8000};
    TestSigningKey key = TestSigningKey::generate();
    MemoryDefaults defaults;
    ManualClock clock{tamble::Date(800'000'000)};
    RecordingUserDriver driver;
    QByteArray feed;
    QByteArray served;
    // Declared last, so it is destroyed first and no request reaches feed or served after they are
    // gone.
    LoopbackHttpsServer server{[this](const LoopbackHttpsServer::Request &r) { return respond(r); }};
};

} // namespace

TEST_F(FetchHelperTest, AUsersCheckDownloadsVerifiesAndInstallsThroughTheHelper)
{
    SoftwareUpdater updater(environment(), bundle, bundle, driver);
    updater.checkForUpdates();
    ASSERT_TRUE(saw("found")) << driver.calls.join(", ").toStdString();
    // The helper that checked the feed has ended and been reaped before the user is asked to
    // install.
    EXPECT_TRUE(helpersGone()) << "the check's helper is gone: " << children().join(", ").toStdString();
    driver.foundReply(UpdateChoice::install);
    ASSERT_TRUE(saw("ready")) << driver.calls.join(", ").toStdString();
    // The driver's steps in order, from the check through download and extraction to ready.
    EXPECT_EQ(driver.steps(), QStringList({"checking", "found", "download", "length", "data", "extracting", "progress", "ready"}));
    EXPECT_EQ(driver.receivedBytes, quint64(served.size()));
    EXPECT_EQ(driver.extracted, 1.0);
    EXPECT_TRUE(helpersGone()) << children().join(", ").toStdString();
    driver.readyReply(UpdateChoice::install);
    ASSERT_TRUE(saw("installed"));
    // The installed 2.0.0 program prints its version when run.
    EXPECT_EQ(runProgram(prefix + "/bin/vorelo"), "2.0.0");
    EXPECT_EQ(runProgram(prefix + "/lib/vorelo/2.0.0/" + ReleaseManifest::helperPath()), "helper 2.0.0")
        << "the release brings its own helper";

    std::optional<std::optional<int>> probed;
    // The probe's HEAD goes through the helper; the nested optional tells "not answered yet" from
    // "answered without a status".
    updater.probe(server.url("/feed.json"), 5000, [&](std::optional<int> status) { probed = status; });
    ASSERT_TRUE(waitFor([&] { return probed.has_value(); }));
    EXPECT_EQ(*probed, 200);
    EXPECT_EQ(server.requests().last().method, "HEAD");
    EXPECT_FALSE(updater.needsRestart());
}

// Cancelling a download ends its helper at once.
TEST_F(FetchHelperTest, CancellingADownloadEndsItsHelper)
{
    server.setHandler([](const LoopbackHttpsServer::Request &) { return Response{200, {}, {}, true}; });
    QFile sink(dir.filePath("download"));
    ASSERT_TRUE(sink.open(QIODevice::WriteOnly));
    FetchRules rules;
    rules.origin = server.url("/feed.json");
    rules.authorities = LoopbackHttpsServer::authorityPem();
    rules.maxBytes = 1000;
    bool finished = false;
    auto transfer = module.fetch(server.url("/archive"), rules, &sink, {}, [&](const QString &, const QByteArray &) { finished = true; });
    // Waits until the server has seen the request, so the helper is mid-download when the transfer
    // is dropped.
    ASSERT_TRUE(waitFor([&] { return !server.requests().isEmpty(); }));
    ASSERT_FALSE(children().isEmpty());
    // Dropping the transfer cancels it.
    transfer.reset();
    EXPECT_TRUE(helpersGone()) << children().join(", ").toStdString();
    // A predicate that never holds makes this wait the full 200 ms, time for a late completion to
    // show up; none must.
    waitFor([] { return false; }, 200);
    EXPECT_FALSE(finished);
}

// Each way a helper can fail fails the job it was running as an unreachable server would: the reason
// logged, nothing installed, the download kept when it is not at fault; and once the helper is sound
// again, the next check works.
TEST_F(FetchHelperTest, AHelperThatFailsFailsItsJobAndTheNextCheckWorksAgain)
{
    // A script in the helper's place that misbehaves in one job and runs the real helper for the others.
    const auto faulty = [](const char *job, const char *behaviour) {
        // The helper is started as "--protocol 1 <job>", so $3 is the job: other jobs exec the
        // built helper with the same arguments, and the named one runs the behaviour instead.
        return QStringLiteral("#!/bin/sh\nif [ \"$3\" != %1 ]; then exec '%2' \"$@\"; fi\n%3\n")
            .arg(QLatin1String(job), builtHelper, QLatin1String(behaviour));
    };
    struct Case {
        const char *what;
        QString helper; // empty: none
        Code code;
        const char *logged;
        bool restart; // the user is told to restart Vorelo
    };
    // Faults in get show at the check as feedUnavailable; faults in extract or verify show only
    // after the user chose to install, as installFailed. Only the other protocol version asks for
    // a restart.
    const Case cases[] = {
        {"missing", {}, Code::feedUnavailable, "cannot start the fetch helper", false},
        {"exits non-zero", faulty("get", "echo 'vorelo-fetch 1'; exit 3"), Code::feedUnavailable, "exited with status 3", false},
        {"killed mid-job", faulty("extract", "echo 'vorelo-fetch 1'; echo 'progress 10'; kill -9 $$"), Code::installFailed,
         "stopped abnormally", false},
        {"silent past its timeout", faulty("verify", "echo 'vorelo-fetch 1'; exec sleep 600"), Code::installFailed,
         "said nothing for 8000 ms", false},
        {"a line of 10 MB", faulty("get", "echo 'vorelo-fetch 1'; head -c 10000000 /dev/zero | tr '\\0' x; echo"),
         Code::feedUnavailable, "line longer than", false},
        {"another protocol version", faulty("get", "echo 'vorelo-fetch 2'; echo 'result {}'"), Code::feedUnavailable,
         "speaks protocol 2", true},
    };
    LogCapture log;
    // The install tree before any case; each failing case must leave it unchanged.
    const QStringList before = treeOf(prefix);
    for (const Case &c : cases) {
        log.clear();
        useHelper(c.helper);
        // A fresh driver per case, so calls and errors from the previous case do not count.
        driver = RecordingUserDriver();
        auto updater = std::make_unique<SoftwareUpdater>(environment(), bundle, bundle, driver);
        updater->checkForUpdates();
        // The install-failing cases need the user's choice to install before the download, verify
        // and extract run.
        if (c.code == Code::installFailed) {
            ASSERT_TRUE(saw("found")) << c.what << ": " << driver.calls.join(", ").toStdString();
            driver.foundReply(UpdateChoice::install);
        }
        ASSERT_TRUE(saw("error")) << c.what << ": " << driver.calls.join(", ").toStdString();
        EXPECT_EQ(driver.error.code, c.code) << c.what;
        EXPECT_TRUE(log.text().contains(QLatin1String(c.logged))) << c.what << ": " << log.text().toStdString();
        EXPECT_EQ(updater->needsRestart(), c.restart) << c.what;
        EXPECT_EQ(driver.error.localizedDescription.contains("Restart Vorelo"), c.restart)
            << c.what << ": " << driver.error.localizedDescription.toStdString();
        EXPECT_EQ(treeOf(prefix), before) << c.what << ": the install tree is untouched";
        EXPECT_TRUE(helpersGone()) << c.what << ": " << children().join(", ").toStdString();
        if (c.code == Code::installFailed) {
            // When verify or extract failed, the downloaded archive stays in the cache, since the
            // download itself was sound.
            EXPECT_EQ(QDir(dir.filePath("cache")).entryList(QDir::Files), QStringList{"2.0.0.archive"})
                << c.what << ": the download is not at fault";
        }
        driver.acknowledgement();

        // With the built helper back, the same updater checks again; a successful check also
        // clears the restart demand left by the protocol 2 case.
        useHelper(builtHelper);
        driver = RecordingUserDriver();
        updater->checkForUpdates();
        EXPECT_TRUE(saw("found")) << c.what << ": " << driver.calls.join(", ").toStdString();
        EXPECT_FALSE(updater->needsRestart()) << c.what;
    }
}

TEST_F(FetchHelperTest, TheCataloguesExchangeThroughTheHelper)
{
    // A 301 to /feed, a 304 when the ETag is sent back, a 200 with a Latin-1 byte in a header, and
    // 404 for anything else.
    server.setHandler([this](const LoopbackHttpsServer::Request &request) {
        if (request.path == "/moved")
            return Response{301, {{"Location", server.url("/feed").toEncoded()}}, {}, false};
        if (request.path == "/feed" && request.header("If-None-Match") == "\"v1\"")
            return Response{304, {{"ETag", "\"v1\""}}, {}, false};
        if (request.path == "/feed")
            return Response{200, {{"ETag", "\"v1\""}, {"X-Latin", "caf\xe9"}}, "0123456789", false};
        return Response{404, {}, "gone", false};
    });
    const bramble::HelperHttpClient client(helper, LoopbackHttpsServer::authorityPem());
    // The request (address, headers, 5000 ms transfer timeout), 10000 ms overall, and at most 100
    // bytes of body.
    const auto plain = client.exchange({server.url("/moved"), {{"Accept", "application/json"}}, 5000}, 10000, 100);
    ASSERT_TRUE(plain && plain->response);
    EXPECT_EQ(plain->response->status, 200);
    EXPECT_EQ(plain->response->url, server.url("/feed")) << "the final address, after the redirect";
    EXPECT_EQ(plain->response->header("etag"), "\"v1\"");
    EXPECT_EQ(plain->response->header("X-Latin"), "caf\xe9") << "header bytes come through as they are";
    EXPECT_EQ(plain->body, "0123456789");
    EXPECT_EQ(server.requests().last().header("Accept"), "application/json");

    const auto conditional = client.exchange({server.url("/feed"), {{"If-None-Match", "\"v1\""}}, 5000}, 10000, 100);
    ASSERT_TRUE(conditional && conditional->response);
    EXPECT_EQ(conditional->response->status, 304);
    const auto missing = client.exchange({server.url("/nothing"), {}, 5000}, 10000, 100);
    ASSERT_TRUE(missing && missing->response);
    EXPECT_EQ(missing->response->status, 404);
    const auto longer = client.exchange({server.url("/feed"), {}, 5000}, 10000, 4);
    ASSERT_TRUE(longer);
    // The 10-byte body against a limit of 4 comes back as its first 5 bytes.
    EXPECT_EQ(longer->body, "01234") << "cut one byte after the limit";

    // No server, and a helper that is not there: both fail the exchange.
    const QUrl nobody = server.url("/feed");
    server.setHandler([](const LoopbackHttpsServer::Request &) { return Response{200, {}, {}, true}; });
    // Short timeouts, 300 ms for the transfer and 1000 ms overall, keep the failing exchange
    // quick.
    EXPECT_FALSE(client.exchange({nobody, {}, 300}, 1000, 100));
    // A helper path with no program behind it.
    EXPECT_FALSE(bramble::HelperHttpClient(dir.filePath("none")).exchange({nobody, {}, 300}, 1000, 100));
    EXPECT_TRUE(helpersGone()) << children().join(", ").toStdString();
}

// The catalogue's answer keeps its validators and every other header its result line holds, however
// long the rest are once escaped there (a control byte takes six bytes, a Latin-1 byte two); one
// header too long is left out, not the answer.
TEST_F(FetchHelperTest, HeadersTooLongForTheAnswerAreLeftOutAndTheValidatorsKept)
{
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    const QByteArray etag = "\"v2\"";
    const QByteArray modified = "Wed, 16 Dec 2026 10:00:00 GMT";
    struct Case {
        const char *what;
        Headers headers;
        QList<QByteArray> leftOut;
    };
    // Room is a little under 65,536 bytes. In the first case, 12,000 bytes of 0x01 escape to
    // 72,000, so X-Control goes. In the second, 40,000 é become 80,000 bytes. In the third, the
    // validators go first and X-Pad-1 takes 36,000; X-Pad-2 and X-Pad-3 would each need 36,000
    // more and are left out, yet X-After still fits after them.
    const Case cases[] = {
        {"12,000 control bytes",
         {{"X-Control", QByteArray(12000, '\x01')}, {"ETag", etag}, {"Last-Modified", modified}, {"X-After", "a\x01z"}},
         {"X-Control"}},
        {"40,000 Latin-1 bytes before the validators",
         {{"X-Latin", QByteArray(40000, '\xe9')}, {"ETag", etag}, {"X-After", "a\x01z"}, {"Last-Modified", modified}},
         {"X-Latin"}},
        {"headers that fill the line before the validators",
         {{"X-Pad-1", QByteArray(6000, '\x01')}, {"X-Pad-2", QByteArray(6000, '\x01')}, {"X-Pad-3", QByteArray(6000, '\x01')},
          {"X-After", "a\x01z"}, {"Last-Modified", modified}, {"ETag", etag}},
         {"X-Pad-2", "X-Pad-3"}},
    };
    const bramble::HelperHttpClient client(helper, LoopbackHttpsServer::authorityPem());
    for (const Case &c : cases) {
        server.setHandler([headers = c.headers](const LoopbackHttpsServer::Request &) { return Response{200, headers, "{}", false}; });
        const auto answer = client.exchange({server.url("/feed"), {}, 5000}, 10000, 100);
        // A refused answer fails this case and moves on, so the other cases still run.
        if (!answer || !answer->response) {
            ADD_FAILURE() << c.what << ": the answer is refused";
            continue;
        }
        EXPECT_EQ(answer->response->status, 200) << c.what;
        EXPECT_EQ(answer->body, "{}") << c.what;
        EXPECT_EQ(answer->response->header("ETag"), etag) << c.what;
        EXPECT_EQ(answer->response->header("Last-Modified"), modified) << c.what;
        EXPECT_EQ(answer->response->header("X-After"), "a\x01z") << c.what << ": a header that fits comes as it is";
        for (const QByteArray &name : c.leftOut)
            EXPECT_FALSE(answer->response->header(name)) << c.what << ": " << name.toStdString();
    }
    EXPECT_TRUE(helpersGone()) << children().join(", ").toStdString();
}

// The final address is the real one or the exchange fails: an address longer than the answer may
// carry is never cut to one that looks real.
TEST_F(FetchHelperTest, AFinalAddressLongerThanTheAnswerCarriesFailsTheExchange)
{
    const QString base = server.url(QStringLiteral("/")).toString(QUrl::FullyEncoded);
    // longest is exactly maxAddressLength characters once fully encoded; longer adds 8192
    // characters to the base, well beyond it.
    const QString longest = base + QString(fetch::maxAddressLength - base.size(), u'a');
    const QString longer = base + QString(fetch::maxAddressLength, u'b');
    server.setHandler([longest, longer](const LoopbackHttpsServer::Request &request) {
        if (request.path == "/to-longest")
            return Response{302, {{"Location", longest.toLatin1()}}, {}, false};
        if (request.path == "/to-longer")
            return Response{302, {{"Location", longer.toLatin1()}}, {}, false};
        return Response{200, {}, "here", false};
    });
    LogCapture log;
    const bramble::HelperHttpClient client(helper, LoopbackHttpsServer::authorityPem());
    const auto within = client.exchange({server.url("/to-longest"), {}, 5000}, 10000, 100);
    ASSERT_TRUE(within && within->response);
    EXPECT_EQ(within->response->url.toString(QUrl::FullyEncoded), longest);
    EXPECT_EQ(within->body, "here");

    const auto beyond = client.exchange({server.url("/to-longer"), {}, 5000}, 10000, 100);
    // The request path is "/" and 8192 b's, 8193 bytes, so the redirect was followed and the
    // failure lies in the answer.
    EXPECT_EQ(server.requests().last().path.size(), fetch::maxAddressLength + 1) << "the redirect was followed";
    EXPECT_FALSE(beyond && beyond->response) << "taken for the final address: "
                                             << beyond->response->url.toString().size() << " characters";
    // The reason runExchange gives appears in this process's log.
    EXPECT_TRUE(log.text().contains(QStringLiteral("the final address is longer than %1 characters").arg(fetch::maxAddressLength)))
        << log.text().toStdString();
    EXPECT_TRUE(helpersGone()) << children().join(", ").toStdString();
}

// A helper that has written its whole answer and is slow to go has answered: the answer is the job's,
// at once, and the helper is ended after a short grace, on the application's thread without a wait.
TEST_F(FetchHelperTest, AHelperSlowToGoAfterItsWholeAnswerHasAnswered)
{
    // The helper says all it has to and stays, silent, far beyond the job's time for silence.
    const auto slow = [](const char *answer) {
        // printf writes the handshake and the whole answer, then the script becomes sleep 600:
        // silent far past silenceMs.
        return QStringLiteral("#!/bin/sh\nprintf 'vorelo-fetch 1\\n%1'\nexec sleep 600\n").arg(QLatin1String(answer));
    };
    // Shorter than FetchJob::exitGraceMs of 2000, so silence runs out while the answered helper is
    // still in its grace; the reply must still count as answered.
    constexpr int silenceMs = 1000;
    struct Case {
        const char *what;
        QString helper;
        fetch::JobRequest request;
        bool otherThread;
        QJsonObject result;
        QByteArray body;
    };
    // The head case allows no body and gets none; the get cases allow up to 10 bytes and get 3,
    // and the last runs on another thread.
    const Case cases[] = {
        {"a result", slow("result {\"status\":200}\\n"), {fetch::jobs::head, {}, 0, 0}, false, {{"status", 200}}, {}},
        {"a result and its body", slow("result {\"body\":3}\\nabc"), {fetch::jobs::get, {}, 10, 0}, false, {{"body", 3}}, "abc"},
        {"on a thread of its own", slow("result {\"body\":3}\\nabc"), {fetch::jobs::get, {}, 10, 0}, true, {{"body", 3}}, "abc"},
    };
    LogCapture log;
    for (const Case &c : cases) {
        useHelper(c.helper);
        fetch::JobReply reply;
        const auto run = [&] { reply = fetch::FetchJob::run(helper, c.request, {}, silenceMs); };
        if (c.otherThread) {
            // FetchJob::run handles its own events on that thread; this thread only polls until
            // the thread has finished.
            std::unique_ptr<QThread> thread(QThread::create(run));
            thread->start();
            ASSERT_TRUE(waitFor([&] { return thread->isFinished(); })) << c.what;
        } else {
            run();
        }
        EXPECT_TRUE(reply.answered()) << c.what << ": " << reply.failure.toStdString();
        EXPECT_EQ(reply.result, c.result) << c.what;
        EXPECT_EQ(reply.body, c.body) << c.what;
    }

    // The catalogue's refresh through such a helper.
    useHelper(slow("result {\"response\":{\"status\":200,\"url\":\"\",\"headers\":[]},\"body\":2}\\nok"));
    // Empty authorities and the same one-second silence; the result's empty url and empty header
    // list still make a response.
    const auto answer = bramble::HelperHttpClient(helper, {}, silenceMs).exchange({server.url("/feed"), {}, 5000}, 10000, 100);
    ASSERT_TRUE(answer && answer->response);
    EXPECT_EQ(answer->response->status, 200);
    EXPECT_EQ(answer->body, "ok");
    // Each one ended after its grace.
    EXPECT_TRUE(helpersGone()) << children().join(", ").toStdString();
    // No job in this test was reported as failed in the log.
    EXPECT_FALSE(log.text().contains(QLatin1String("failed"))) << log.text().toStdString();
}
