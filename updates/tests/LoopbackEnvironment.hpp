#pragma once
// The surroundings an updater test gives its updater: the feed on a loopback server, a test key,
// an install prefix and a cache folder of the test's own.
#include "tests/support/LoopbackHttpsServer.hpp"
#include "updates/UpdaterEnvironment.hpp"

namespace vorelo::updates::testing {

inline UpdaterEnvironment loopbackEnvironment(const vorelo::testing::LoopbackHttpsServer &server, const QByteArray &publicKey,
                                              Defaults &defaults, const Clock &clock, const QString &prefix,
                                              const QString &cacheFolder)
{
    UpdaterEnvironment env;
    env.feedURL = server.url("/feed.json");
    env.publicKey = publicKey;
    env.authorities = vorelo::testing::LoopbackHttpsServer::authorityPem();
    env.defaults = &defaults;
    env.clock = &clock;
    env.executablePath = prefix + "/bin/vorelo";
    env.cacheFolder = cacheFolder;
    env.systemVersion = "2.36";
    env.architecture = "x86_64";
    env.firstCheckDelay = std::chrono::milliseconds(0);
    return env;
}

} // namespace vorelo::updates::testing
