/*
 * Tests the updater's manual check against a local HTTPS server. The updater first sends a HEAD
 * request to the feed, and the status it gets back decides what follows: the framework runs its
 * own check, or an alert says the app is current, or an alert says checking failed. A fixture
 * builds each updater from a fake framework, an in-memory badge and bundle info, and an alert
 * runner that records alerts instead of showing them. The fixture also swaps the process-wide TLS
 * configuration for one that trusts the test server, and restores it afterwards. Cases cover
 * status codes, redirects, silence, closed ports, untrusted certificates, repeated presses, a
 * missing feed and the up-to-date text.
 */
#include "platform/badge/test/MemoryLauncherBadge.hpp"
#include "tests/support/LoopbackHttpsServer.hpp"
#include "tests/support/WaitFor.hpp"
#include "updatebanner/UpdateBanner.hpp"
#include "updatebanner/Updater.hpp"
#include "updatebanner/test/FakeFramework.hpp"
#include "updates/UpdateModule.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSemaphore>
#include <QSslConfiguration>
#include <QTimer>
#include <gtest/gtest.h>

namespace vorelo::testing {
namespace {

using Response = LoopbackHttpsServer::Response;

// What the recording alert runner saw: the main text, the informative text and the first button's
// text.
struct Alert {
    QString message;
    QString information;
    QString button;
};

class UpdaterCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The loopback server's certificate is trusted only through this default configuration, so
        // it must be set before any updater is made. The previous configuration is kept for
        // TearDown and for the untrusted-certificate case.
        saved = QSslConfiguration::defaultConfiguration();
        QSslConfiguration::setDefaultConfiguration(LoopbackHttpsServer::clientConfiguration());
    }
    void TearDown() override { QSslConfiguration::setDefaultConfiguration(saved); }

    // Builds a fresh updater with the given feed and probe timeout. The framework's probe calls
    // the linked update module's HEAD and keeps the returned transfer in probing, which holds it
    // beyond this call.
    std::unique_ptr<Updater> make(std::optional<QUrl> feed, int timeoutMs = 15'000)
    {
        framework.feed = std::move(feed);
        // The framework's own HEAD request, trusting what the system trusts.
        framework.prober = [this](const QUrl &url, int timeout, std::function<void(std::optional<int>)> answered) {
            probing = updates::UpdateModule::linked().head(url, {}, timeout, std::move(answered));
        };
        Updater::Services services;
        services.bundle = &bundle;
        services.banner = &banner;
        services.framework = framework.make();
        // Records the alert instead of showing it, so no modal loop runs. value(0) reads the first
        // button, which the tests expect to say OK.
        services.runAlert = [this](QMessageBox &box) {
            alerts.push_back({box.text(), box.informativeText(), box.buttons().value(0)->text()});
        };
        services.probeTimeoutMs = timeoutMs;
        return std::make_unique<Updater>(std::move(services));
    }
    // Presses the link and waits for the outcome.
    std::optional<Updater::Probe> press(Updater &updater)
    {
        std::optional<Updater::Probe> outcome;
        // Connects only for this one check and disconnects afterwards, so signals from other
        // updaters or later checks cannot land in this result. If the wait gives up, the result
        // stays empty and the caller's comparison fails.
        auto c = QObject::connect(&updater, &Updater::checkFinished, [&](Updater::Probe o) { outcome = o; });
        updater.checkForUpdates();
        waitFor([&] { return outcome.has_value(); });
        QObject::disconnect(c);
        return outcome;
    }

    QSslConfiguration saved;
    // The transfer of the most recent probe; each new probe replaces it.
    std::unique_ptr<updates::Transfer> probing;
    // Info dictionary read by both the updater and the banner. Tests overwrite it before calling
    // make when they need other values.
    tamble::InfoDictionary bundle{{"CFBundleDisplayName", std::string("Vorelo")},
                                  {"CFBundleName", std::string("vorelo")},
                                  {"CFBundleShortVersionString", std::string("1.4")}};
    MemoryLauncherBadge badge;
    UpdateBanner banner{UpdateBanner::Services{&badge, &bundle}};
    FakeFramework framework;
    std::vector<Alert> alerts;
};

const QString upToDate = QStringLiteral("You’re up to date");
const QString couldNotCheck = QStringLiteral("Couldn’t check for updates");

TEST_F(UpdaterCheck, TheProbesAnswerDecidesTheFollowUp)
{
    struct Case {
        int status;
        Updater::Probe outcome;
    };
    // Any 2xx answer counts as reachable, and so do 405 and 501, which reject the HEAD method
    // rather than say the feed is missing. 404 and 410 mean there is no feed, so the app is up to
    // date. Every other code fails, including a 302 that carries no Location header.
    const Case cases[] = {
        {200, Updater::Probe::reachable}, {204, Updater::Probe::reachable}, {405, Updater::Probe::reachable},
        {501, Updater::Probe::reachable}, {404, Updater::Probe::gone},      {410, Updater::Probe::gone},
        {302, Updater::Probe::failed},    {403, Updater::Probe::failed},    {500, Updater::Probe::failed},
        {503, Updater::Probe::failed},
    };
    for (const auto &c : cases) {
        // A new server per case, answering every request with the case's status.
        LoopbackHttpsServer server([status = c.status](const auto &) { return Response{status, {}, "ignored", false}; });
        alerts.clear();
        auto updater = make(server.url(QStringLiteral("/vorelo/appcast.json")));
        // The framework is started once, when the updater is made, before any press.
        EXPECT_EQ(framework.updater->starts, 1);
        EXPECT_EQ(press(*updater), c.outcome) << c.status;
        ASSERT_EQ(server.requests().size(), 1) << c.status;
        EXPECT_EQ(server.requests()[0].method, "HEAD");
        EXPECT_EQ(server.requests()[0].path, "/vorelo/appcast.json");
        // Only a reachable feed hands over to the framework's own check.
        EXPECT_EQ(framework.updater->checks, c.outcome == Updater::Probe::reachable ? 1 : 0) << c.status;
        // A reachable feed raises no alert; gone says the app is up to date and failed says the
        // check failed, each with a single OK button.
        const QString expected = c.outcome == Updater::Probe::gone     ? upToDate
                                 : c.outcome == Updater::Probe::failed ? couldNotCheck
                                                                       : QString();
        if (expected.isEmpty()) {
            EXPECT_TRUE(alerts.empty()) << c.status;
        } else {
            ASSERT_EQ(alerts.size(), 1u) << c.status;
            EXPECT_EQ(alerts[0].message, expected) << c.status;
            EXPECT_EQ(alerts[0].button, QStringLiteral("OK"));
        }
    }
}

// A feed that moved answers at its new address: where the redirects end decides.
TEST_F(UpdaterCheck, ARedirectCountsByItsFinalAnswer)
{
    struct Case {
        int redirect;
        int final;
        Updater::Probe outcome;
    };
    // 302 then 200 ends reachable, and 301 then 410 ends gone. Each takes two requests, the second
    // a HEAD to the new path, so the redirect is followed with the same method.
    for (const auto &c : {Case{302, 200, Updater::Probe::reachable}, Case{301, 410, Updater::Probe::gone}}) {
        LoopbackHttpsServer server([c](const LoopbackHttpsServer::Request &r) {
            if (r.path == "/feed")
                return Response{c.redirect, {{"Location", "/moved/feed"}}, {}, false};
            return Response{c.final, {}, {}, false};
        });
        auto updater = make(server.url(QStringLiteral("/feed")));
        EXPECT_EQ(press(*updater), c.outcome) << c.redirect << " to " << c.final;
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 2) << c.redirect;
        EXPECT_EQ(requests[1].method, "HEAD");
        EXPECT_EQ(requests[1].path, "/moved/feed");
        EXPECT_EQ(framework.updater->checks, c.outcome == Updater::Probe::reachable ? 1 : 0);
    }
}

TEST_F(UpdaterCheck, AFeedThatDoesNotAnswerOrCannotBeReachedFails)
{
    // The final true makes the server accept the request but never answer, so the 300 ms timeout
    // decides.
    LoopbackHttpsServer silent([](const auto &) { return Response{200, {}, {}, true}; });
    auto updater = make(silent.url(QStringLiteral("/feed")), 300);
    EXPECT_EQ(press(*updater), Updater::Probe::failed);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].information,
              QStringLiteral("Check your internet connection and try again. Vorelo also checks on its own about once a day."));

    // Nothing listens on the port any more.
    QUrl closed;
    {
        // The server is destroyed at the end of this block, so its address now points at a port
        // nothing listens on.
        LoopbackHttpsServer gone([](const auto &) { return Response{}; });
        closed = gone.url(QStringLiteral("/feed"));
    }
    auto second = make(closed);
    EXPECT_EQ(press(*second), Updater::Probe::failed);
    // A server whose certificate is not trusted is not reachable either.
    LoopbackHttpsServer server([](const auto &) { return Response{}; });
    // Restoring the system configuration drops trust in the loopback certificate for the third
    // updater.
    QSslConfiguration::setDefaultConfiguration(saved);
    auto third = make(server.url(QStringLiteral("/feed")));
    EXPECT_EQ(press(*third), Updater::Probe::failed);
    // The framework's updater recorded no check, because no probe succeeded.
    EXPECT_EQ(framework.updater->checks, 0);
}

TEST_F(UpdaterCheck, APressWhileProbingIsDroppedAndALaterOneProbesAgain)
{
    // The server's handler blocks until a permit is released, holding the first probe open so that
    // later presses arrive mid-check.
    QSemaphore release;
    LoopbackHttpsServer server([&](const auto &) {
        release.acquire();
        return Response{404, {}, {}, false};
    });
    auto updater = make(server.url(QStringLiteral("/feed")));
    std::vector<Updater::Probe> outcomes;
    QObject::connect(updater.get(), &Updater::checkFinished, [&](Updater::Probe o) { outcomes.push_back(o); });
    updater->checkForUpdates();
    // This second press lands while the first probe is still running and is dropped.
    updater->checkForUpdates();
    EXPECT_TRUE(updater->isChecking());
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 1; }));
    // A third press, made after the request has reached the server, is dropped as well.
    updater->checkForUpdates();
    // One permit lets the single pending request answer 404.
    release.release();
    ASSERT_TRUE(waitFor([&] { return outcomes.size() == 1; }));
    EXPECT_FALSE(updater->isChecking());
    // Waits 100 ms doing nothing, giving any dropped press the chance to send a request, then
    // confirms that only one arrived.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(server.requests().size(), 1);

    // A permit released ahead of time lets the next probe's handler return without blocking.
    release.release();
    updater->checkForUpdates();
    ASSERT_TRUE(waitFor([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(server.requests().size(), 2);
    // Each of the two 404 answers raised an up-to-date alert.
    EXPECT_EQ(alerts.size(), 2u);
}

TEST_F(UpdaterCheck, WithoutAFeedTheFrameworkChecksAtOnce)
{
    // With no feed there is nothing to probe: the framework checks at once, within the call, and
    // no alert is shown.
    auto updater = make(std::nullopt);
    updater->checkForUpdates();
    EXPECT_EQ(framework.updater->checks, 1);
    EXPECT_FALSE(updater->isChecking());
    EXPECT_TRUE(alerts.empty());
}

TEST_F(UpdaterCheck, TheUpToDateTextNamesTheApplicationAndItsVersion)
{
    LoopbackHttpsServer server([](const auto &) { return Response{410, {}, {}, false}; });
    struct Case {
        tamble::InfoDictionary bundle;
        const char *information;
    };
    // The name comes from the display name, then the plain name, then "This app". A missing
    // version leaves an empty slot, which gives the double space in the last case.
    const Case cases[] = {
        {{{"CFBundleDisplayName", std::string("Vorelo")}, {"CFBundleShortVersionString", std::string("1.4")}},
         "Vorelo 1.4 is the newest version. Vorelo checks for updates on its own and will let you know when there’s a new one."},
        {{{"CFBundleName", std::string("vorelo")}, {"CFBundleShortVersionString", std::string("1.4")}},
         "vorelo 1.4 is the newest version. vorelo checks for updates on its own and will let you know when there’s a new one."},
        {{{"CFBundleShortVersionString", std::string("1.4")}},
         "This app 1.4 is the newest version. This app checks for updates on its own and will let you know when there’s a new one."},
        {{{"CFBundleDisplayName", std::string("Vorelo")}},
         "Vorelo  is the newest version. Vorelo checks for updates on its own and will let you know when there’s a new one."},
    };
    for (const auto &c : cases) {
        // The fixture's bundle is overwritten before make, so the next updater reads this case's
        // values.
        bundle = c.bundle;
        alerts.clear();
        auto updater = make(server.url(QStringLiteral("/feed")));
        EXPECT_EQ(press(*updater), Updater::Probe::gone);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].message, upToDate);
        EXPECT_EQ(alerts[0].information, QString::fromUtf8(c.information));
    }
}

TEST(UpdaterAlert, IsRaisedAndActiveWhileItRuns)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Vorelo"), QStringLiteral("You’re up to date"));
    bool active = false;
    // A zero-delay timer fires inside the box's modal loop. It waits for the box to become active,
    // records whether it is both active and the application's modal widget, then closes it so
    // runAlertRaised returns.
    QTimer::singleShot(0, [&] {
        waitFor([&] { return box.isActiveWindow(); });
        active = box.isActiveWindow() && QApplication::activeModalWidget() == &box;
        box.done(0);
    });
    Updater::runAlertRaised(box);
    EXPECT_TRUE(active);
}

} // namespace
} // namespace vorelo::testing
