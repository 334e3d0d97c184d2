#pragma once
#include "tests/support/LoopbackHttpsServer.hpp"

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

class QSemaphore;

namespace vorelo::testing {

// Runs a program to its end (five minutes at most); true when it exited with 0.
bool runProgram(const QString &program, const QStringList &arguments, QString *output = nullptr);

// A newer release for an installed Vorelo to find, as the maker publishes one: the build installed
// into a tree, packed and signed by tools/release with the test key, its feed and archive served on
// a loopback HTTPS server under a certificate authority made for this run.
class ReleaseSite {
public:
    // program: published in place of the build's own vorelo, when given. holdFeed: the feed is not
    // answered before openFeed(), so that a check can wait for what the test needs first.
    ReleaseSite(const QString &workDir, const QString &version, const QString &program = {}, bool holdFeed = false);
    ~ReleaseSite();

    void openFeed();

    // Empty when the release is published; else what failed.
    const QString &error() const { return error_; }
    // Points a test build of vorelo at this feed, its first automatic check after delayMs.
    std::vector<std::string> environment(int delayMs) const;

private:
    QString site_;
    std::shared_ptr<QSemaphore> feedGate_;
    LoopbackHttpsServer server_;
    QString authority_;
    QString error_;
};

} // namespace vorelo::testing
