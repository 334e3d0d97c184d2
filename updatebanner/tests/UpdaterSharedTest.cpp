// The process's own updater, as the program makes it: the real framework, the feed a test build
// takes from the environment, its probe and its alert. It is made once per process, so it has a
// program of its own.
#include "tests/support/LoopbackHttpsServer.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/WaitFor.hpp"
#include "updatebanner/Updater.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace vorelo::testing {
namespace {

TEST(UpdaterShared, TheProcesssUpdaterProbesTheFeedUncachedAndRaisesItsOwnAlert)
{
#ifndef VORELO_UPDATE_TESTING
    GTEST_SKIP() << "the build takes no test feed from the environment (VORELO_UPDATE_TESTING)";
#endif
    TempHome home; // the updater's settings and downloads
    PrivateBus bus;
    bus.makeSessionBus();
    LoopbackHttpsServer server([](const LoopbackHttpsServer::Request &) { return LoopbackHttpsServer::Response{404, {}, {}, false}; });
    qputenv("VORELO_TEST_UPDATE_FEED", server.url(QStringLiteral("/releases.json")).toEncoded());
    qputenv("VORELO_TEST_UPDATE_DELAY_MS", "86400000"); // no automatic check meanwhile
    // The probe runs in the build's fetch helper and trusts the test authority besides the system's.
    qputenv("VORELO_TEST_FETCH_HELPER", VORELO_FETCH_HELPER);
    const QString authority = QString::fromStdString((home.root() / "authority.pem").string());
    {
        QFile pem(authority);
        ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
        pem.write(LoopbackHttpsServer::authorityPem());
    }
    qputenv("VORELO_TEST_UPDATE_CA", QFile::encodeName(authority));

    Updater &updater = Updater::shared();
    EXPECT_EQ(&Updater::shared(), &updater);
    EXPECT_EQ(updater.probeTimeoutMs(), 15'000);

    // The real alert runner shows the alert modally, raised and active; it is answered like a user would.
    struct Seen {
        QString message, information;
        bool active = false;
    };
    std::optional<Seen> seen;
    QTimer answer;
    QElapsedTimer shown;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (!shown.isValid())
            shown.start();
        // Activation is the window system's to grant: given time, it has come or never will.
        if (!box->isActiveWindow() && shown.elapsed() < 10'000)
            return;
        seen = Seen{box->text(), box->informativeText(), box->isActiveWindow()};
        box->button(QMessageBox::Ok)->click();
    });
    answer.start(10); // a modal alert runs its own event loop: look for it from there
    std::optional<Updater::Probe> outcome;
    QObject::connect(&updater, &Updater::checkFinished, [&](Updater::Probe o) { outcome = o; });
    updater.checkForUpdates();
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    answer.stop();

    EXPECT_EQ(outcome, Updater::Probe::gone);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "HEAD");
    EXPECT_EQ(requests[0].path, "/releases.json");
    EXPECT_EQ(requests[0].header("Cache-Control"), "no-cache") << "always from the network";
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->message, QStringLiteral("You’re up to date"));
    EXPECT_TRUE(seen->information.startsWith(QStringLiteral("Vorelo "))) << seen->information.toStdString();
    EXPECT_TRUE(seen->active);
}

} // namespace
} // namespace vorelo::testing
