/*
 * Checks that FileDefaults keeps values with their types across a reread, writes only when
 * something changed, moves damaged files aside, tells other instances of changes and finds its
 * files in the XDG folders. Each test works inside a TempHome and usually checks the disk by
 * opening a second FileDefaults on the same path, so only what reached the file counts. The
 * helpers list moved-aside copies and read inode numbers, because a save that swaps in a new file
 * gives the path a new inode.
 */
#include "platform/defaults/file/FileDefaults.hpp"
#include "tests/support/TempHome.hpp"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

QString qpath(const std::filesystem::path &p)
{
    return QString::fromStdString(p.string());
}

// Matches the file name followed by ".damaged-", so copies belonging to other suites in the same
// folder are not counted; it returns bare names, not paths.
QStringList damagedFiles(const QString &path)
{
    return QDir(QFileInfo(path).absolutePath()).entryList({QFileInfo(path).fileName() + QStringLiteral(".damaged-*")});
}

// Returns 0 when stat fails, as it does for a missing file, so a nonzero result also shows the
// file exists.
ino_t inode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

TEST(FileDefaults, ValuesComeBackWithTheirType)
{
    TempHome home;
    const QString path = qpath(home.configHome() / "vorelo/test.json");
    // The explicit length of 9 keeps the leading zero byte and everything after it; without it the
    // array would end at that zero byte.
    const QByteArray binary("\x00\xff\x10 bytes", 9);
    // The edge cases are the qint64 extremes, a double with no fraction, negative infinity, an
    // empty string beside empty data, JSON with extra spaces, and data that is not JSON.
    const QList<QPair<QString, DefaultsValue>> cases{
        {"bool", true},
        {"zero", qint64(0)},
        {"max", std::numeric_limits<qint64>::max()},
        {"min", std::numeric_limits<qint64>::min()},
        {"double", 0.1},
        {"whole double", 3.0},
        {"infinity", -std::numeric_limits<double>::infinity()},
        {"string", QStringLiteral("Zeit für eine Pause ☕")},
        {"empty string", QString()},
        {"date", tamble::Date(739000123.456789)},
        {"json", QByteArray(R"({"days":{"2024-06-01":{"breaks":3}},"v":1.5})")},
        {"spaced json", QByteArray("{ \"a\" : 1 }")},
        {"text", QByteArray("not json at all")},
        {"binary", binary},
        {"empty data", QByteArray()},
    };
    {
        // The writing suite is destroyed before the reread, so the values can only come back from
        // the file.
        FileDefaults suite(path);
        for (const auto &[key, value] : cases)
            suite.set(key, value);
    }
    FileDefaults reread(path);
    for (const auto &[key, value] : cases)
        EXPECT_EQ(reread.value(key), std::optional(value)) << key.toStdString();
    // A whole double stays a double, a date stays a date: the type is part of the value.
    EXPECT_FALSE(reread.integer(QStringLiteral("whole double")));
    EXPECT_FALSE(reread.doubleValue(QStringLiteral("date")));
    EXPECT_FALSE(reread.string(QStringLiteral("text")));
    EXPECT_FALSE(reread.value(QStringLiteral("absent")));

    // NaN never equals itself, so it cannot go through the EXPECT_EQ loop; it is checked with
    // isnan on a fresh reader instead.
    FileDefaults nan(path);
    nan.set(QStringLiteral("nan"), std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(*FileDefaults(path).doubleValue(QStringLiteral("nan"))));
}

TEST(FileDefaults, JsonDataStaysReadableInTheFile)
{
    TempHome home;
    const QString path = qpath(home.configHome() / "vorelo/test.json");
    FileDefaults(path).set(QStringLiteral("settings"), QByteArray(R"({"interval":45})"));
    const std::string text = readFile(path.toStdString());
    // A space after the colon shows the data was written into the file as nested JSON.
    EXPECT_NE(text.find("\"interval\": 45"), std::string::npos) << text;
}

TEST(FileDefaults, WritesOnlyWhenSomethingChanged)
{
    TempHome home;
    const QString path = qpath(home.configHome() / "vorelo/test.json");
    FileDefaults suite(path);
    // Removing a key that is absent changes nothing, so no file is created.
    suite.remove(QStringLiteral("nothing"));
    EXPECT_FALSE(QFile::exists(path));

    suite.set(QStringLiteral("a"), qint64(1));
    const ino_t first = inode(path);
    ASSERT_NE(first, 0u);
    // An equal value and the removal of an absent key must leave the inode unchanged, which shows
    // no save took place.
    suite.set(QStringLiteral("a"), qint64(1));
    suite.remove(QStringLiteral("b"));
    EXPECT_EQ(inode(path), first);

    suite.set(QStringLiteral("a"), 1.0); // same number, other type: a change
    EXPECT_NE(inode(path), first);
    EXPECT_EQ(FileDefaults(path).doubleValue(QStringLiteral("a")), 1.0);
    // A save leaves no hidden temporary file behind.
    EXPECT_TRUE(QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral(".*tmp*")}, QDir::Hidden | QDir::Files).isEmpty());
}

TEST(FileDefaults, DamagedFileIsMovedAsideAndTheSuiteStartsEmpty)
{
    // Each entry fails as a suite in its own way: broken JSON, no object at the top, a value not
    // wrapped in a type, an unknown type, two types at once, the wrong JSON kind, an integer above
    // the qint64 maximum, or invalid base64.
    const QList<QPair<const char *, QByteArray>> cases{
        {"not json", "{\"settings\": {\"data.json\": {\"interval\""},
        {"empty file", ""},
        {"array", "[1, 2]"},
        {"bare value", "{\"a\": 1}"},
        {"unknown type", "{\"a\": {\"colour\": 1}}"},
        {"two types", "{\"a\": {\"bool\": true, \"integer\": 1}}"},
        {"mistyped", "{\"a\": {\"integer\": \"one\"}}"},
        {"integer too large", "{\"a\": {\"integer\": 18446744073709551615}}"},
        {"bad base64", "{\"a\": {\"data\": \"***\"}}"},
    };
    for (const auto &[name, contents] : cases) {
        // Each case gets a fresh home, so copies left by earlier cases cannot change the count of
        // one.
        TempHome home;
        const QString path = qpath(home.configHome() / "vorelo/test.json");
        writeFile(path.toStdString(), contents.toStdString());

        FileDefaults suite(path);
        EXPECT_TRUE(suite.keys().isEmpty()) << name;
        const QStringList aside = damagedFiles(path);
        ASSERT_EQ(aside.size(), 1) << name;
        // The copy is named after the file plus a UTC time stamp in the shape 8 digits, T, 6
        // digits, Z.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^test\\.json\\.damaged-\\d{8}T\\d{6}Z$")).match(aside[0]).hasMatch())
            << aside[0].toStdString();
        const QString asidePath = QFileInfo(path).absolutePath() + u'/' + aside[0];
        EXPECT_EQ(readFile(asidePath.toStdString()), contents.toStdString()) << name;

        // The user's damaged file survives the next write.
        suite.set(QStringLiteral("fresh"), true);
        EXPECT_EQ(FileDefaults(path).boolValue(QStringLiteral("fresh")), true) << name;
        EXPECT_EQ(readFile(asidePath.toStdString()), contents.toStdString()) << name;
    }
}

TEST(FileDefaults, SecondDamageInTheSameSecondKeepsBothCopies)
{
    TempHome home;
    const QString path = qpath(home.configHome() / "vorelo/test.json");
    writeFile(path.toStdString(), "first");
    FileDefaults one(path);
    writeFile(path.toStdString(), "second");
    FileDefaults two(path);
    const QStringList aside = damagedFiles(path);
    // Both copies exist in the same second, so their names must differ even when the time stamps
    // match; hence at least two.
    EXPECT_GE(aside.size(), 2);
}

TEST(FileDefaults, DamagedFilesAreKeptOncePerContentAndOnlyTheNewest)
{
    TempHome home;
    const QString path = qpath(home.configHome() / "vorelo/test.json");
    const QString folder = QFileInfo(path).absolutePath();
    writeFile(path.toStdString(), "broken by a sync tool");
    FileDefaults(path).set(QStringLiteral("fresh"), true);
    ASSERT_EQ(damagedFiles(path).size(), 1);

    // The same damage again (the sync tool restored its copy): nothing new is kept.
    writeFile(path.toStdString(), "broken by a sync tool");
    FileDefaults again(path);
    EXPECT_EQ(damagedFiles(path).size(), 1);
    EXPECT_TRUE(again.keys().isEmpty());

    // Old copies from earlier damage: only the newest few stay, the one just made among them.
    for (int day = 1; day <= 6; ++day)
        writeFile((folder + QStringLiteral("/test.json.damaged-2020010%1T000000Z").arg(day)).toStdString(), "old " + std::to_string(day));
    writeFile((folder + QStringLiteral("/test.json.damaged-notes.txt")).toStdString(), "not a copy of ours");
    writeFile(path.toStdString(), "broken differently");
    FileDefaults third(path);
    const QStringList kept = damagedFiles(path);
    // keptDamagedCopies stamped copies survive plus the notes file, so the oldest copy goes and
    // the newest stays.
    EXPECT_EQ(kept.size(), Defaults::keptDamagedCopies + 1) << kept.join(' ').toStdString();
    EXPECT_TRUE(kept.contains(QStringLiteral("test.json.damaged-notes.txt")));
    EXPECT_FALSE(kept.contains(QStringLiteral("test.json.damaged-20200101T000000Z")));
    EXPECT_TRUE(kept.contains(QStringLiteral("test.json.damaged-20200106T000000Z")));
    bool newestKept = false;
    for (const QString &name : kept)
        newestKept = newestKept || readFile((folder + u'/' + name).toStdString()) == "broken differently";
    EXPECT_TRUE(newestKept);
}

TEST(FileDefaults, ChangesByAnotherWriterAreAnnounced)
{
    TempHome home;
    // Two instances share one file; only the reader should get changedExternally.
    const QString path = qpath(home.dataHome() / "vorelo/groups/group.test.json");
    FileDefaults writer(path);
    FileDefaults reader(path);
    QSignalSpy readerSpy(&reader, &Defaults::changedExternally);
    QSignalSpy writerSpy(&writer, &Defaults::changedExternally);

    writer.set(QStringLiteral("widget.snapshot.v1"), QByteArray(R"({"breaks":2})"));
    ASSERT_TRUE(readerSpy.wait(5000));
    EXPECT_EQ(reader.data(QStringLiteral("widget.snapshot.v1")), QByteArray(R"({"breaks":2})"));

    // The file was replaced by rename: the next change is still seen.
    writer.set(QStringLiteral("widget.snapshot.v1"), QByteArray(R"({"breaks":3})"));
    // A count already at two is accepted, in case the second change was announced before this wait
    // began.
    ASSERT_TRUE(readerSpy.wait(5000) || readerSpy.size() >= 2);
    EXPECT_EQ(reader.data(QStringLiteral("widget.snapshot.v1")), QByteArray(R"({"breaks":3})"));

    writer.remove(QStringLiteral("widget.snapshot.v1"));
    ASSERT_TRUE(readerSpy.wait(5000));
    EXPECT_FALSE(reader.data(QStringLiteral("widget.snapshot.v1")));

    // Our own writes are not news to us.
    EXPECT_EQ(writerSpy.size(), 0);
}

TEST(FileDefaults, SuitesLiveInTheXdgFolders)
{
    TempHome home;
    EXPECT_EQ(FileDefaults::standardPath(), qpath(home.configHome() / "vorelo/defaults.json"));
    EXPECT_EQ(FileDefaults::groupPath(QStringLiteral("group.app.vorelo")),
              qpath(home.dataHome() / "vorelo/groups/group.app.vorelo.json"));

    // Without XDG_CONFIG_HOME, the suite falls back to .config under the home; a relative
    // XDG_DATA_HOME is ignored the same way, and .local/share is used.
    qunsetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(FileDefaults::standardPath(), qpath(home.root() / ".config/vorelo/defaults.json"));
    EXPECT_EQ(FileDefaults::groupPath(QStringLiteral("g")), qpath(home.root() / ".local/share/vorelo/groups/g.json"));

    auto standard = FileDefaults::standard();
    standard->set(QStringLiteral("onboarded"), true);
    EXPECT_TRUE(QFile::exists(qpath(home.root() / ".config/vorelo/defaults.json")));
}

TEST(FileDefaults, GroupNamesThatLeaveTheFolderStayInMemory)
{
    TempHome home;
    // Each name would leave the groups folder, hide the file or name nothing, so groupPath returns
    // empty; group() still returns a working suite that lives only in memory.
    for (const char *name : {"../escape", "a/b", "", ".hidden", ".."}) {
        EXPECT_TRUE(FileDefaults::groupPath(QString::fromUtf8(name)).isEmpty()) << name;
        auto suite = FileDefaults::group(QString::fromUtf8(name));
        suite->set(QStringLiteral("k"), true);
        EXPECT_EQ(suite->boolValue(QStringLiteral("k")), true);
        EXPECT_TRUE(suite->path().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(qpath(home.dataHome() / "vorelo/escape.json")));
}
