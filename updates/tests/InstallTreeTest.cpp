/*
 * Checks InstallTree and ReleaseManifest on throwaway trees inside a temporary folder. A test
 * builds a plain or versioned install from the fixture scripts, stages a release archive into a
 * staging folder made by the tree, reads that folder's manifest and then calls install. It judges
 * the outcome by running the installed scripts and by following the `current` and `previous`
 * links. Order matters: makeStagingFolder comes before extraction, manifestOf reads what stage
 * unpacked, and finishStart only runs once a release is live.
 */
#include "fetch/FetchHelperPath.hpp"
#include "updates/ArchiveExtractor.hpp"
#include "updates/InstallTree.hpp"
#include "updates/tests/InstallFixture.hpp"
#include "updates/tests/TestArchive.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vorelo::updates;
using namespace vorelo::updates::testing;

namespace {

// Where a release keeps its fetch helper.
QByteArray helper()
{
    // The path is relative to a release folder. It is returned as bytes so tests can splice it
    // into the manifest JSON they write by hand.
    return ReleaseManifest::helperPath().toUtf8();
}

// Each test gets a fresh `dir`, removed afterwards, with `prefix` inside it as the install root.
// The helpers use EXPECT rather than ASSERT, so a failure is reported and the test still runs on.
class InstallTreeTest : public ::testing::Test {
protected:
    // Unpacks a release made of test scripts into a staging folder of the tree.
    QString stage(const InstallTree &tree, const std::string &version, std::vector<TestEntry> extra = {})
    {
        auto entries = releaseEntries(version, {"vorelo", "vorelo-widget"});
        // Extra entries go after the standard release entries, so a test can add files to the
        // archive.
        entries.insert(entries.end(), extra.begin(), extra.end());
        const QString archive = dir.filePath(QString::fromStdString("release-" + version + ".tar"));
        writeArchive(archive, entries, "none");
        QString why;
        const auto staging = tree.makeStagingFolder(&why);
        EXPECT_TRUE(staging) << why.toStdString();
        const auto failed = ArchiveExtractor::extract(archive, *staging);
        EXPECT_FALSE(failed) << failed.value_or(QString()).toStdString();
        return *staging;
    }

    ReleaseManifest manifestOf(const QString &staging, const QString &version)
    {
        QString why;
        const auto manifest = ReleaseManifest::read(staging, version, "vorelo", &why);
        EXPECT_TRUE(manifest) << why.toStdString();
        // A failed read gives a default manifest, so the test goes on and install gets to refuse
        // it.
        return manifest.value_or(ReleaseManifest{});
    }

    QStringList versionsFolder() const
    {
        // Hidden entries are listed too, so `.staging-*` leftovers and the links show up. Sorting
        // by name keeps the comparison with an expected list independent of directory order.
        return QDir(prefix + "/lib/vorelo").entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    // `dir` must stay declared before `prefix`, because members are initialised in declaration
    // order and `prefix` reads `dir`'s path.
    QTemporaryDir dir;
    QString prefix = dir.filePath("prefix");
};

} // namespace

TEST_F(InstallTreeTest, APlainInstallIsTakenIntoTheTreeAndSwitchedToTheNewRelease)
{
    installPlain(prefix, "1.0.0", {"vorelo", "vorelo-widget"});
    // The fetch helper sits beside the programs in bin/. The install must carry it into the kept
    // 1.0.0 release.
    writeFileAt(vorelo::fetch::helperBeside(prefix + "/bin"), "#!/bin/sh\necho helper 1.0.0\n", 0755);
    // This file belongs to no release, so it must survive the install unchanged.
    writeFileAt(prefix + "/bin/other-tool", "#!/bin/sh\necho other\n", 0755);
    const InstallTree tree = InstallTree::locate(prefix + "/bin/vorelo");
    ASSERT_EQ(tree.layout(), InstallTree::Layout::plain);
    EXPECT_EQ(tree.launchPath(), prefix + "/bin/vorelo");
    EXPECT_FALSE(tree.whyNotInstallable());

    const QString staging = stage(tree, "2.0.0");
    // "1.0.0" is the running version. The plain install is moved into a release folder of that
    // name, as the `previous` link checks below show.
    const auto failed = tree.install(staging, manifestOf(staging, "2.0.0"), "1.0.0", {});
    ASSERT_FALSE(failed) << failed->toStdString();

    EXPECT_EQ(runProgram(prefix + "/bin/vorelo"), "2.0.0");
    EXPECT_EQ(runProgram(prefix + "/bin/vorelo-widget"), "2.0.0");
    // symLinkTarget resolves the relative link, so the expected value is the full folder path.
    EXPECT_EQ(QFile::symLinkTarget(prefix + "/lib/vorelo/current"), prefix + "/lib/vorelo/2.0.0");
    EXPECT_EQ(QFile::symLinkTarget(prefix + "/lib/vorelo/previous"), prefix + "/lib/vorelo/1.0.0");
    EXPECT_EQ(runProgram(prefix + "/lib/vorelo/1.0.0/bin/vorelo"), "1.0.0") << "the previous release is kept";
    EXPECT_EQ(runProgram(vorelo::fetch::helperBeside(prefix + "/lib/vorelo/1.0.0/bin")), "helper 1.0.0") << "with its fetch helper";
    EXPECT_EQ(runProgram(vorelo::fetch::helperBeside(prefix + "/lib/vorelo/2.0.0/bin")), "helper 2.0.0") << "each release with its own";
    EXPECT_EQ(runProgram(prefix + "/bin/other-tool"), "other") << "other programs in bin/ are not touched";
    EXPECT_FALSE(QFileInfo::exists(staging));

    // The new release started: the old one and the leftovers go.
    writeFileAt(prefix + "/lib/vorelo/.staging-left", "x", 0644);
    // Located from inside a release folder, the tree is versioned, yet launchPath still names the
    // stable link in prefix/bin.
    const InstallTree running = InstallTree::locate(prefix + "/lib/vorelo/2.0.0/bin/vorelo");
    ASSERT_EQ(running.layout(), InstallTree::Layout::versioned);
    EXPECT_EQ(running.launchPath(), prefix + "/bin/vorelo");
    // The expected listing shows what finishStart clears: the 1.0.0 release, the `previous` link
    // and the hidden staging leftover.
    running.finishStart();
    EXPECT_EQ(versionsFolder(), QStringList({"2.0.0", "current"}));
    EXPECT_EQ(runProgram(prefix + "/bin/vorelo"), "2.0.0");

    // The next update goes from release to release.
    const QString next = stage(running, "2.1.0");
    // Now the running version is 2.0.0, so `previous` must move on to the 2.0.0 folder.
    ASSERT_FALSE(running.install(next, manifestOf(next, "2.1.0"), "2.0.0", {}));
    EXPECT_EQ(runProgram(prefix + "/bin/vorelo"), "2.1.0");
    EXPECT_EQ(QFile::symLinkTarget(prefix + "/lib/vorelo/previous"), prefix + "/lib/vorelo/2.0.0");
}

TEST_F(InstallTreeTest, AReleaseThatDoesNotStartIsNeverSwitchedTo)
{
    installVersioned(prefix, "1.0.0", {"vorelo", "vorelo-widget"});
    const InstallTree tree = InstallTree::locate(prefix + "/lib/vorelo/1.0.0/bin/vorelo");
    // The staging folder is filled by hand instead of from an archive, so its program can be made
    // to fail.
    const QString staging = *tree.makeStagingFolder(nullptr);
    QDir().mkpath(staging + "/bin");
    writeFileAt(staging + "/release.json", R"({"version": "2.0.0", "programs": ["vorelo"], "helper": ")" + helper() + "\"}", 0644);
    // The only program exits with status 3. install must refuse the release and leave the links on
    // 1.0.0.
    writeFileAt(staging + "/bin/vorelo", "#!/bin/sh\nexit 3\n", 0755);
    writeFileAt(staging + "/" + QString::fromUtf8(helper()), "#!/bin/sh\n", 0755);

    const auto failed = tree.install(staging, manifestOf(staging, "2.0.0"), "1.0.0", {});
    ASSERT_TRUE(failed);
    EXPECT_EQ(runProgram(prefix + "/bin/vorelo"), "1.0.0");
    // The refused release must not stay behind as a folder under lib/vorelo.
    EXPECT_FALSE(QFileInfo::exists(prefix + "/lib/vorelo/2.0.0"));
}

TEST_F(InstallTreeTest, WhatAnInterruptedInstallLeftIsReplaced)
{
    installVersioned(prefix, "1.0.0", {"vorelo"});
    // A release moved in before a crash, but never switched to: half of it, say.
    QDir().mkpath(prefix + "/lib/vorelo/2.0.0/bin");
    // A half-written 2.0.0 folder already occupies the name that the new release is about to take.
    writeFileAt(prefix + "/lib/vorelo/2.0.0/bin/vorelo", "#!/bin/sh\necho half\n", 0755);
    const InstallTree tree = InstallTree::locate(prefix + "/lib/vorelo/1.0.0/bin/vorelo");
    const QString staging = stage(tree, "2.0.0");
    ASSERT_FALSE(tree.install(staging, manifestOf(staging, "2.0.0"), "1.0.0", {}));
    EXPECT_EQ(runProgram(prefix + "/bin/vorelo"), "2.0.0");
    // 1.0.0 was installed with `vorelo` alone, so `vorelo-widget` exists only in the new release.
    EXPECT_EQ(runProgram(prefix + "/bin/vorelo-widget"), "2.0.0") << "a program new in the release gets its link";
}

TEST_F(InstallTreeTest, ManifestMustMatchWhatTheFeedPromised)
{
    const QString release = dir.filePath("release");
    QDir().mkpath(release + "/bin");
    writeFileAt(release + "/bin/vorelo", "#!/bin/sh\n", 0755);
    // This file has mode 0644. It serves both as a non-executable program and as a helper in the
    // wrong place.
    writeFileAt(release + "/bin/notexec", "x", 0644);
    writeFileAt(release + "/" + QString::fromUtf8(helper()), "#!/bin/sh\n", 0755);
    struct Case {
        const char *what;
        QByteArray manifest;
        bool accepted;
    };
    // This fragment closes the JSON object. The case without a helper closes its object itself.
    const QByteArray withHelper = R"(, "helper": ")" + helper() + R"("})";
    const Case cases[] = {
        {"matching", R"({"version": "2.0.0", "programs": ["vorelo"])" + withHelper, true},
        {"another version (an old signed release under a new number)", R"({"version": "1.0.0", "programs": ["vorelo"])" + withHelper, false},
        {"without the program", R"({"version": "2.0.0", "programs": ["other"])" + withHelper, false},
        {"a program that is not executable", R"({"version": "2.0.0", "programs": ["vorelo", "notexec"])" + withHelper, false},
        {"a program outside bin", R"({"version": "2.0.0", "programs": ["vorelo", "../release.json"])" + withHelper, false},
        {"programs twice", R"({"version": "2.0.0", "programs": ["vorelo", "vorelo"])" + withHelper, false},
        {"without its fetch helper", R"({"version": "2.0.0", "programs": ["vorelo"]})", false},
        {"a helper elsewhere", R"({"version": "2.0.0", "programs": ["vorelo"], "helper": "bin/notexec"})", false},
        {"damaged", R"({"version": "2.0.0", "programs": )", false},
    };
    for (const Case &c : cases) {
        writeFileAt(release + "/release.json", c.manifest, 0644);
        QString why;
        // "2.0.0" is the version the feed promised and "vorelo" the program that must be listed. A
        // rejection must always come with a reason, and an acceptance with none.
        EXPECT_EQ(bool(ReleaseManifest::read(release, "2.0.0", "vorelo", &why)), c.accepted) << c.what;
        EXPECT_EQ(why.isEmpty(), c.accepted) << c.what;
    }
    QFile::remove(release + "/release.json");
    EXPECT_FALSE(ReleaseManifest::read(release, "2.0.0", "vorelo", nullptr));
    // Named, but not there.
    writeFileAt(release + "/release.json", cases[0].manifest, 0644);
    QFile::remove(release + "/" + QString::fromUtf8(helper()));
    // The manifest names the helper, but the file was deleted just before.
    EXPECT_FALSE(ReleaseManifest::read(release, "2.0.0", "vorelo", nullptr));
}

TEST_F(InstallTreeTest, KnowsWhereItCannotInstall)
{
    EXPECT_EQ(InstallTree::locate(dir.filePath("build/app/vorelo")).layout(), InstallTree::Layout::unknown);
    EXPECT_TRUE(InstallTree::locate(dir.filePath("build/app/vorelo")).whyNotInstallable());
    // /usr/bin is judged from its path alone; nothing is installed there.
    EXPECT_TRUE(InstallTree::locate("/usr/bin/vorelo").layout() == InstallTree::Layout::plain);
    // Root can write anywhere, so the checks on an unwritable folder would not hold.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write anywhere";
    EXPECT_TRUE(InstallTree::locate("/usr/bin/vorelo").whyNotInstallable());
    installPlain(prefix, "1.0.0", {"vorelo"});
    // Removing write permission from bin/ must make the tree uninstallable.
    QFile::setPermissions(prefix + "/bin", QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_TRUE(InstallTree::locate(prefix + "/bin/vorelo").whyNotInstallable());
    // Write permission is restored so that QTemporaryDir can delete the tree.
    QFile::setPermissions(prefix + "/bin", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
