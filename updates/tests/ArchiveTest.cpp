// Signature checks and unpacking: what stands between a download and the install tree.
#include "updates/ArchiveExtractor.hpp"
#include "updates/SignatureCheck.hpp"
#include "updates/tests/TestArchive.hpp"
#include "updates/tests/TestSigning.hpp"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace vorelo::updates;
using namespace vorelo::updates::testing;
using Type = TestEntry::Type;

namespace {

// Returns empty on any read failure, so a missing file fails equality checks against real
// contents.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // An ASSERT in a void helper ends only this helper, not the test that calls it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Every path below root, links not followed.
QStringList listing(const QString &root)
{
    QStringList out;
    // Hidden and system entries count too, so a stray pipe or device would show up; without
    // FollowSymlinks, the iterator does not descend through links.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(root).relativeFilePath(it.next()));
    out.sort();
    return out;
}

} // namespace

TEST(SignatureCheck, OnlyTheWholeArchiveSignedByTheKeyVerifies)
{
    const TestSigningKey key = TestSigningKey::generate();
    const TestSigningKey other = TestSigningKey::generate();
    QTemporaryDir dir;
    const QString archive = dir.filePath("release.tar.gz");
    // 300 KiB of the bytes i * 7 truncated to a char, so no stretch of the file is uniform.
    QByteArray data(300 * 1024, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    writeAll(archive, data);
    const QByteArray signature = key.sign(data);

    QByteArray flipped = data;
    // Flips the lowest bit of the middle byte, the smallest possible change to the content.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 1);
    QByteArray badSignature = signature;
    // Flips the top bit of the first signature byte.
    badSignature[0] = char(badSignature[0] ^ 0x80);

    struct Case {
        const char *what;
        QByteArray contents, signature, publicKey;
        SignatureCheck expected;
    };
    // The outcomes are kept apart: an empty signature is missing, and an empty or 31-byte key is
    // badKey. Any content or signature mismatch, including a 63-byte signature, is invalid.
    const Case cases[] = {
        {"the signed archive", data, signature, key.publicKey(), SignatureCheck::valid},
        {"one byte flipped", flipped, signature, key.publicKey(), SignatureCheck::invalid},
        {"truncated download", data.left(data.size() - 1), signature, key.publicKey(), SignatureCheck::invalid},
        {"empty download", {}, signature, key.publicKey(), SignatureCheck::invalid},
        {"another key", data, signature, other.publicKey(), SignatureCheck::invalid},
        {"signature of another file", data, key.sign("other"), key.publicKey(), SignatureCheck::invalid},
        {"damaged signature", data, badSignature, key.publicKey(), SignatureCheck::invalid},
        {"short signature", data, signature.left(63), key.publicKey(), SignatureCheck::invalid},
        {"no signature", data, {}, key.publicKey(), SignatureCheck::missing},
        {"no key", data, signature, {}, SignatureCheck::badKey},
        {"a key of the wrong size", data, signature, key.publicKey().left(31), SignatureCheck::badKey},
    };
    for (const Case &c : cases) {
        // Each case rewrites the same path, so every check reads only that case's contents.
        writeAll(archive, c.contents);
        EXPECT_EQ(checkFileSignature(archive, c.signature, c.publicKey), c.expected) << c.what;
    }
    // A path that does not exist gives unreadable, not invalid.
    EXPECT_EQ(checkFileSignature(dir.filePath("missing"), signature, key.publicKey()), SignatureCheck::unreadable);
}

TEST(ArchiveExtractor, UnpacksAReleaseWithPlainPermissionsAndLinksInside)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath("release.tar.xz");
    auto entries = releaseEntries("2.0.0", {"vorelo", "vorelo-widget"});
    // Mode 04755 carries set-uid, and the stat check below expects 0755 after unpacking.
    entries.push_back({Type::file, "./lib/libtamble.so.1", std::string(200000, 'x'), 04755}); // set-uid dropped
    entries.push_back({Type::link, "./lib/libtamble.so", "libtamble.so.1"});
    // A relative link two levels up that stays inside staging, used below to reach bin/vorelo.
    entries.push_back({Type::link, "./share/vorelo/bin", "../../bin"});
    // No leading "./", a space and a non-ASCII name, in folders the archive never lists.
    entries.push_back({Type::file, "share/icons/a b/ü.svg", "<svg/>", 0600}); // folders made as needed
    writeArchive(archive, entries, "xz");

    const QString staging = dir.filePath("staging");
    QDir().mkpath(staging);
    std::vector<double> progress;
    const auto failed = ArchiveExtractor::extract(archive, staging, [&](double p) {
        progress.push_back(p);
        // Returning true lets extraction continue; the cancel case at the end returns false.
        return true;
    });
    // extract returns an error text on failure and nothing on success.
    ASSERT_FALSE(failed) << failed->toStdString();
    EXPECT_EQ(readAll(staging + "/bin/vorelo"), "#!/bin/sh\necho 2.0.0\n");
    // Qt's permission flags use hex digits, so & 0x7777 keeps the owner, user, group and other
    // flags; the expected mode is rwxr-xr-x.
    EXPECT_EQ(QFileInfo(staging + "/bin/vorelo").permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                                            | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser
                                                                            | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    EXPECT_EQ(QFileInfo(staging + "/lib/libtamble.so.1").size(), 200000);
    EXPECT_FALSE(QFile(staging + "/lib/libtamble.so.1").permissions() & QFile::WriteOther);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(staging + "/lib/libtamble.so.1").constData(), &st), 0);
    // Raw mode bits: 04755 in the archive must come out as 0755.
    EXPECT_EQ(st.st_mode & 07777, 0755u) << "no set-id bits from an archive";
    EXPECT_EQ(QFileInfo(staging + "/share/icons/a b/ü.svg").permissions() & QFile::ReadOther, QFile::ReadOther);
    // The relative target libtamble.so.1 resolves to an absolute path in the same folder.
    EXPECT_EQ(QFile::symLinkTarget(staging + "/lib/libtamble.so"), staging + "/lib/libtamble.so.1");
    EXPECT_TRUE(QFileInfo(staging + "/share/vorelo/bin/vorelo").isFile());
    ASSERT_FALSE(progress.empty());
    // Progress ends at exactly 1.0 and never goes back.
    EXPECT_EQ(progress.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST(ArchiveExtractor, RefusesHostileArchivesAndWritesNothingOutsideItsFolder)
{
    QTemporaryDir dir;
    // Every escape target in the cases points here, so the folder must stay empty after each case.
    const QString outside = dir.filePath("outside");
    QDir().mkpath(outside);
    const std::string absolute = (outside + "/absolute").toStdString();
    const TestEntry ok{Type::file, "ok.txt", "fine"};
    struct Case {
        const char *what;
        std::vector<TestEntry> entries;
    };
    // Each archive holds at least one entry the extractor must refuse. Some would stay inside
    // staging, such as the hard link to ok.txt or the dangling link, yet are refused all the same.
    // In the joint escape, p/q pointing to .. is staging itself, but r pointing to p/q/.. is the
    // folder above staging.
    const Case cases[] = {
        {"absolute path", {ok, {Type::file, absolute, "x"}}},
        {"climbing with ..", {ok, {Type::file, "../outside/climbed", "x"}}},
        {"climbing in the middle", {ok, {Type::file, "bin/../../outside/middle", "x"}}},
        {"a link out, then a file through it", {{Type::link, "out", "../outside"}, {Type::file, "out/through", "x"}}},
        {"a file through a link inside", {{Type::folder, "real"}, {Type::link, "alias", "real"}, {Type::file, "alias/f", "x"}}},
        {"an absolute link", {ok, {Type::link, "etc", "/etc"}}},
        {"a link that climbs out", {ok, {Type::link, "up", "../outside"}}},
        {"links that escape only together", {{Type::folder, "p"}, {Type::link, "p/q", ".."}, {Type::link, "r", "p/q/.."}}},
        {"a link that leads nowhere", {ok, {Type::link, "dangling", "missing"}}},
        {"a loop of links", {{Type::link, "a", "b"}, {Type::link, "b", "a"}}},
        {"a hard link", {ok, {Type::hardLink, "hard", "ok.txt"}}},
        {"a hard link out", {ok, {Type::hardLink, "hard", (outside + "/victim").toStdString()}}},
        {"a device", {ok, {Type::device, "null"}}},
        {"a pipe", {ok, {Type::fifo, "pipe"}}},
        {"a name twice", {ok, {Type::file, "ok.txt", "replaced"}}},
        {"a file where a link stands", {{Type::link, "l", "ok.txt"}, ok, {Type::file, "l", "x"}}},
    };
    for (const Case &c : cases) {
        const QString archive = dir.filePath("hostile.tar");
        writeArchive(archive, c.entries, "none");
        const QString staging = dir.filePath("staging");
        // Staging is emptied and remade for each case, so one case's leftovers cannot affect the
        // next.
        QDir(staging).removeRecursively();
        QDir().mkpath(staging);
        const auto failed = ArchiveExtractor::extract(archive, staging);
        EXPECT_TRUE(failed) << c.what;
        EXPECT_EQ(listing(outside), QStringList()) << c.what;
        // The pattern keeps only top-level names, so this checks that nothing new appeared beside
        // staging in the temporary folder.
        EXPECT_EQ(listing(dir.path()).filter(QRegularExpression("^[^/]+$")), QStringList({"hostile.tar", "outside", "staging"})) << c.what;
    }
}

TEST(ArchiveExtractor, RefusesDamagedAndOversizedArchives)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.tar.gz");
    // A valid archive; its bytes are cut or reused under tight limits below.
    writeArchive(good, releaseEntries("2.0.0"), "gzip");
    const QByteArray bytes = readAll(good);

    struct Case {
        const char *what;
        QByteArray contents;
        ArchiveExtractor::Limits limits;
    };
    // Default limits, for cases that must fail on their content alone.
    const ArchiveExtractor::Limits normal;
    // The last two cases use the good archive unchanged, so only the tightened Limits can make
    // them fail.
    const Case cases[] = {
        {"not an archive", QByteArray("just some text that is not a tar file at all, repeated") .repeated(20), normal},
        {"empty file", {}, normal},
        {"truncated", bytes.left(bytes.size() / 2), normal},
        {"a zip file", QByteArray("PK\x03\x04", 4) + QByteArray(200, '\0'), normal},
        {"more bytes than allowed", bytes, {10, 100}},
        {"more entries than allowed", bytes, {1 << 20, 2}},
    };
    for (const Case &c : cases) {
        const QString archive = dir.filePath("damaged");
        writeAll(archive, c.contents);
        const QString staging = dir.filePath("staging");
        QDir(staging).removeRecursively();
        QDir().mkpath(staging);
        // {} passes no progress callback; a non-empty result means the archive was refused.
        EXPECT_TRUE(ArchiveExtractor::extract(archive, staging, {}, c.limits)) << c.what;
    }

    const QString staging = dir.filePath("cancelled");
    QDir().mkpath(staging);
    // A callback that returns false stops the extraction, which then reports "cancelled".
    const auto cancelled = ArchiveExtractor::extract(good, staging, [](double) { return false; });
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(*cancelled, "cancelled");
}
