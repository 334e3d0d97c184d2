// The module loader with real shared libraries: one of this build, one of another, one that is no
// module, a file that is no library and a missing file.
#include "platform/modules/ModuleLoader.hpp"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vorelo::ModuleLoader;

namespace {

const QString probes = QStringLiteral(VORELO_PROBE_MODULES);

TEST(ModuleLoader, OnlyAModuleOfThisBuildIsTaken)
{
    QTemporaryDir dir;
    QFile garbage(dir.filePath("probe.so"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("\x7f" "ELF but not really");
    garbage.close();

    const struct {
        QString folder;
        const char *why; // in the reason given; empty when the module loads
    } cases[] = {
        {probes + "/this", ""},
        {probes + "/other", "another build"},
        {probes + "/bare", "not one of Vorelo's modules"},
        {dir.path(), "cannot be used"},
        {dir.filePath("nowhere"), "missing"},
    };
    for (const auto &c : cases) {
        QString error;
        void *served = ModuleLoader::load(QStringLiteral("probe"), &error, c.folder);
        if (!*c.why) {
            ASSERT_TRUE(served) << error.toStdString();
            EXPECT_EQ(*static_cast<int *>(served), 42);
            EXPECT_EQ(ModuleLoader::load(QStringLiteral("probe"), nullptr, c.folder), served) << "loaded once";
        } else {
            EXPECT_FALSE(served) << c.folder.toStdString();
            EXPECT_TRUE(error.contains(QLatin1String(c.why))) << error.toStdString();
        }
    }
}

TEST(ModuleLoader, AProgramInTheBuildTreeFindsTheBuildsModules)
{
    EXPECT_EQ(ModuleLoader::defaultFolder(), QStringLiteral(VORELO_BUILD_MODULE_DIR));
    // Where cmake --install puts them, as seen from the installed program.
    EXPECT_EQ(ModuleLoader::installedFolder(QStringLiteral("/opt/tool/bin")),
              QStringLiteral("/opt/tool/" VORELO_MODULE_DESTINATION));
}

} // namespace
