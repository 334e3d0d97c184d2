/*
 * Publishes a release for end-to-end tests. The constructor installs the build into workDir/tree
 * and can swap in another vorelo. It then runs tools/release pack, which writes the archive and
 * feed into workDir/site with URLs on the loopback server, and writes the server's authority PEM.
 * Each step that fails stops the constructor and leaves a message in error_ instead of throwing.
 * The server answers requests from the site folder, and releases.json requests pass through a
 * semaphore gate that openFeed opens.
 */
#include "tests/e2e/ReleaseSite.hpp"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QSysInfo>

namespace vorelo::testing {

// Standard error is forwarded and standard output is captured and trimmed, even when the run
// fails. Success needs the program to finish within 300000 ms, exit normally and return 0.
bool runProgram(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, arguments);
    const bool ok = p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return ok;
}

// site_ and feedGate_ are declared before server_, so the handler captures values that are already
// initialised. The gate holds 0 permits when held and 1 otherwise.
ReleaseSite::ReleaseSite(const QString &workDir, const QString &version, const QString &program, bool holdFeed)
    : site_(workDir + QStringLiteral("/site")),
      feedGate_(std::make_shared<QSemaphore>(holdFeed ? 0 : 1)),
      server_([site = site_, gate = feedGate_](const LoopbackHttpsServer::Request &request) {
          // Only the last path segment is used, so "/x/releases.json" serves site/releases.json. A
          // path ending in '/' yields an empty name and a 404.
          const QString name = QString::fromUtf8(request.path).section(u'/', -1);
          if (name == QStringLiteral("releases.json")) {
              // On the server's own thread: the program's request waits, the test goes on.
              gate->acquire();
              gate->release();
          }
          QFile file(site + u'/' + name);
          if (name.isEmpty() || !file.open(QIODevice::ReadOnly))
              return LoopbackHttpsServer::Response{404, {}, {}, false};
          return LoopbackHttpsServer::Response{200, {}, file.readAll(), false};
      }),
      authority_(workDir + QStringLiteral("/authority.pem"))
{
    const QString tree = workDir + QStringLiteral("/tree");
    const QString source = qEnvironmentVariable("VORELO_SOURCE_DIR");
    if (!runProgram(VORELO_CMAKE_COMMAND, {"--install", qEnvironmentVariable("VORELO_BUILD_DIR"), "--prefix", tree})) {
        error_ = QStringLiteral("cmake --install failed");
        return;
    }
    if (!program.isEmpty() && !(QFile::remove(tree + "/bin/vorelo") && QFile::copy(program, tree + "/bin/vorelo"))) {
        error_ = QStringLiteral("could not put ") + program + QStringLiteral(" in the tree");
        return;
    }
    if (!runProgram(source + "/tools/release",
                    {"pack", "--tree", tree, "--version", version, "--key",
                     source + "/updates/tests/keys/test-release-key.pem", "--url-base",
                     server_.url("/").toString(), "--feed", site_ + "/releases.json", "--compression", "gzip",
                     "--arch", QSysInfo::buildCpuArchitecture()})) {
        error_ = QStringLiteral("tools/release pack failed");
        return;
    }
    QFile pem(authority_);
    if (!pem.open(QIODevice::WriteOnly) || pem.write(LoopbackHttpsServer::authorityPem()) <= 0)
        error_ = QStringLiteral("could not write the certificate authority");
}

ReleaseSite::~ReleaseSite()
{
    openFeed(); // a request still held would keep the server from stopping
}

void ReleaseSite::openFeed()
{
    // A permit is released only while none is available.
    if (feedGate_->available() == 0)
        feedGate_->release();
}

std::vector<std::string> ReleaseSite::environment(int delayMs) const
{
    // Each entry is a "NAME=value" string for a child's environment, with the delay given in
    // milliseconds.
    return {"VORELO_TEST_UPDATE_FEED=" + server_.url("/releases.json").toString().toStdString(),
            "VORELO_TEST_UPDATE_CA=" + authority_.toStdString(),
            "VORELO_TEST_UPDATE_DELAY_MS=" + std::to_string(delayMs)};
}

} // namespace vorelo::testing
