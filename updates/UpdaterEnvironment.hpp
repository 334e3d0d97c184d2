#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

namespace vorelo {
class Clock;
class Defaults;
} // namespace vorelo

namespace vorelo::updates {

class UpdateModule;

// Everything the updater takes from its surroundings. forThisProgram() gives the real ones; tests
// build their own.
struct UpdaterEnvironment {
    std::optional<QUrl> feedURL;    // none: updates are off for this build
    QByteArray publicKey;           // the raw 32-byte Ed25519 key releases are signed with
    QByteArray authorities;         // PEM certificates trusted besides the system's (test builds)
    // The network, signature and archive work (the fetch helper's), asked for when first needed;
    // none, with the reason, when it cannot be had.
    std::function<UpdateModule *(QString *error)> module;
    Defaults *defaults = nullptr;   // the standard suite: permission, last check, skipped version
    const Clock *clock = nullptr;   // the wall clock of the daily schedule
    QString executablePath;         // the running program, links resolved
    QString cacheFolder;            // where downloads wait
    QString systemVersion;          // the C library's version, for a release's minimum
    QString architecture;           // the processor this build is for
    std::chrono::milliseconds firstCheckDelay{std::chrono::seconds(30)};
    // Starts the installed program as this one's successor; false when it could not.
    std::function<bool(const QString &program)> startSuccessor;
    // Ends this program (orderly, so it saves what it saves on any quit).
    std::function<void()> quit;
    std::function<void(const QUrl &)> openURL;
    // How the new program is checked before it is switched to.
    QStringList probeArguments{QStringLiteral("--help")};

    // The build's settings and this process's real surroundings.
    static UpdaterEnvironment forThisProgram();

    // The program's standard suite, shared with the updater so both write one file through one
    // object. Set by main before an updater is made.
    static void setStandardSuite(Defaults *suite);
};

} // namespace vorelo::updates
