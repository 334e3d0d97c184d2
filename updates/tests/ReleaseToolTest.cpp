// tools/release: what it publishes is what the updater accepts.
#include "updates/ArchiveExtractor.hpp"
#include "updates/InstallTree.hpp"
#include "updates/ReleaseFeed.hpp"
#include "updates/SignatureCheck.hpp"
#include "updates/tests/InstallFixture.hpp"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vorelo::updates;
using namespace vorelo::updates::testing;

namespace {

// `status` stays -1 when the tool did not exit normally, so a crash never counts as success.
struct ToolRun {
    int status = -1;
    QString out, err;
};

// Runs the release tool from the source tree named by VORELO_SOURCE_DIR, waiting up to 60 seconds
// for it.
ToolRun release(const QStringList &arguments)
{
    QProcess p;
    p.start(qEnvironmentVariable("VORELO_SOURCE_DIR") + "/tools/release", arguments);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty text, which the feed parser then rejects.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ReleaseTool, PublishesWhatTheUpdaterAccepts)
{
    QTemporaryDir dir;
    const QString key = dir.filePath("key.pem");
    const ToolRun keygen = release({"keygen", key});
    ASSERT_EQ(keygen.status, 0) << keygen.err.toStdString();
    // keygen prints the public key as base64 on standard output, and it must decode to 32 bytes.
    const QByteArray publicKey = QByteArray::fromBase64(keygen.out.trimmed().toLatin1());
    EXPECT_EQ(publicKey.size(), 32);
    EXPECT_EQ(QFile::permissions(key) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions()) << "the key stays private";
    // Running keygen again on the same path must fail rather than overwrite the key.
    EXPECT_NE(release({"keygen", key}).status, 0) << "an existing key is never replaced";

    const QString tree = dir.filePath("tree");
    installPlain(tree, "2.1.0", {"vorelo", "vorelo-widget"});
    writeFileAt(tree + "/" + ReleaseManifest::helperPath(), "#!/bin/sh\necho helper 2.1.0\n", 0755);
    writeFileAt(tree + "/share/applications/app.vorelo.Vorelo.desktop", "[Desktop Entry]\n", 0644);
    writeFileAt(dir.filePath("notes.html"), "<p>Kinder reminders</p>\n", 0644);
    const QString feedPath = dir.filePath("site/releases.json");
    // With gzip compression the archive is named .tar.gz, as the expected URL shows.
    const ToolRun pack = release({"pack", "--tree", tree, "--version", "2.1.0", "--key", key, "--url-base", "https://vorelo.app/linux/",
                              "--feed", feedPath, "--notes", dir.filePath("notes.html"), "--arch", "x86_64", "--compression", "gzip"});
    ASSERT_EQ(pack.status, 0) << pack.err.toStdString();

    QString why;
    const auto feed = ReleaseFeed::parse(readAll(feedPath), QUrl("https://vorelo.app/linux/releases.json"), &why);
    ASSERT_TRUE(feed) << why.toStdString();
    ASSERT_EQ(feed->releases.size(), 1u) << feed->problems.join("\n").toStdString();
    const UpdateItem &item = feed->releases.front();
    EXPECT_EQ(item.versionString, "2.1.0");
    EXPECT_EQ(item.itemDescription, "<p>Kinder reminders</p>\n");
    EXPECT_EQ(item.archiveURL, QUrl("https://vorelo.app/linux/vorelo-2.1.0-x86_64.tar.gz"));
    const QString archive = dir.filePath("site/vorelo-2.1.0-x86_64.tar.gz");
    EXPECT_EQ(item.archiveLength, quint64(QFileInfo(archive).size()));
    // The signature in the feed must verify against the published archive with the key that keygen
    // printed.
    EXPECT_EQ(checkFileSignature(archive, item.edSignature, publicKey), SignatureCheck::valid);

    const QString staging = dir.filePath("staging");
    QDir().mkpath(staging);
    // extract returns an error only on failure, so an empty result means the archive unpacked.
    ASSERT_FALSE(ArchiveExtractor::extract(archive, staging));
    const auto manifest = ReleaseManifest::read(staging, "2.1.0", "vorelo", &why);
    ASSERT_TRUE(manifest) << why.toStdString();
    EXPECT_EQ(manifest->programs, QStringList({"vorelo", "vorelo-widget"}));
    EXPECT_TRUE(QFileInfo::exists(staging + "/share/applications/app.vorelo.Vorelo.desktop"));
    EXPECT_EQ(runProgram(staging + "/" + ReleaseManifest::helperPath()), "helper 2.1.0") << "with its fetch helper";

    // A second release joins the feed; publishing one again replaces its entry.
    ASSERT_EQ(release({"pack", "--tree", tree, "--version", "2.2.0", "--key", key, "--url-base", "https://vorelo.app/linux",
                       "--feed", feedPath, "--arch", "x86_64"}).status, 0);
    // Publishing 2.2.0 a second time must replace its entry, so the count stays at two, newest
    // first. This URL base has no trailing slash.
    ASSERT_EQ(release({"pack", "--tree", tree, "--version", "2.2.0", "--key", key, "--url-base", "https://vorelo.app/linux",
                       "--feed", feedPath, "--arch", "x86_64"}).status, 0);
    const auto two = ReleaseFeed::parse(readAll(feedPath), QUrl("https://vorelo.app/linux/releases.json"));
    ASSERT_TRUE(two);
    ASSERT_EQ(two->releases.size(), 2u);
    EXPECT_EQ(two->releases.front().versionString, "2.2.0");

    // What it refuses to publish: a tree without the fetch helper among them.
    const QString helperless = dir.filePath("helperless");
    installPlain(helperless, "2.3", {"vorelo"});
    for (const QStringList &bad : {QStringList{"--version", "../2"}, QStringList{"--version", "2.3", "--url-base", "http://vorelo.app/"},
                                   QStringList{"--version", "2.3", "--tree", dir.filePath("none")},
                                   QStringList{"--version", "2.3", "--tree", helperless}}) {
        // The base lacks `--version`, so each bad set supplies its own, added after the good
        // options.
        QStringList arguments{"pack", "--tree", tree, "--key", key, "--url-base", "https://vorelo.app/", "--feed", feedPath};
        arguments += bad;
        EXPECT_NE(release(arguments).status, 0) << bad.join(' ').toStdString();
    }
}
