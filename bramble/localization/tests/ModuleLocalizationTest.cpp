/*
 * Checks the language choice rule, the reduction to language codes and the reading of the
 * environment as plain functions. Then drives ModuleLocalization against the fixture bundles in
 * BRAMBLE_TEST_FIXTURES, with an injected host callback in place of the running process, and
 * checks that a missing bundle ends the process with its message.
 */
#include "bramble/localization/ModuleLocalization.hpp"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bramble;

namespace {

const QString kFixtures = QStringLiteral(BRAMBLE_TEST_FIXTURES);

// An application host whose texts are "en" and "es", with the given preferred localizations and no
// user languages.
HostLanguages app(QStringList preferred)
{
    return {{QStringLiteral("en"), QStringLiteral("es")}, std::move(preferred), {}, true};
}

} // namespace

TEST(ModuleLocalization, ResolvesTheHostsLanguage)
{
    struct Case {
        QStringList localizations, preferredLocalizations, preferredLanguages;
        bool isApp;
        const char *expected;
    };
    // Each case goes through resolveLanguage with the module supporting "en" and "es". In the
    // third case "fr" comes first and is unsupported, so the result is "en" although "es" is
    // listed second.
    const Case cases[] = {
        // An application speaks its own first pick when the module has it.
        {{"en", "es"}, {"es-MX"}, {"es-MX", "en"}, true, "es"},
        {{"en", "es"}, {"en"}, {"es-MX"}, true, "en"},
        // Only the first preferred localization counts.
        {{"fr", "es"}, {"fr", "es"}, {"fr", "es"}, true, "en"},
        {{"fr"}, {"fr"}, {"es"}, true, "en"},
        {{"en", "es"}, {}, {"es"}, true, "en"},
        // A host declaring localizations counts as an application even without windows.
        {{"es"}, {"es_ES"}, {"de"}, false, "es"},
        // A tool with only "Base" follows the user's languages.
        {{"Base"}, {"Base"}, {"de", "es-ES"}, false, "es"},
        {{"Base"}, {"Base"}, {"de", "fr"}, false, "en"},
        {{}, {}, {}, false, "en"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ModuleLocalization::resolveLanguage(c.localizations, c.preferredLocalizations, c.preferredLanguages,
                                                      c.isApp, {"en", "es"}),
                  QString::fromLatin1(c.expected))
            << c.preferredLocalizations.join(',').toStdString() << " / " << c.preferredLanguages.join(',').toStdString();
}

TEST(ModuleLocalization, LanguageCodeOfAnIdentifier)
{
    // "_MX", "" and "12" yield no 2–8 letter lowercase language, so they come back unchanged.
    const std::pair<const char *, const char *> cases[] = {
        {"es-MX", "es"}, {"pt_BR", "pt"}, {"zh-Hans-CN", "zh"}, {"en", "en"}, {"_MX", "_MX"}, {"", ""}, {"12", "12"},
    };
    for (const auto &[identifier, code] : cases)
        EXPECT_EQ(ModuleLocalization::languageCode(QString::fromLatin1(identifier)), QString::fromLatin1(code))
            << identifier;
}

TEST(ModuleLocalization, UserLanguagesFromTheEnvironment)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de:es_ES"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8"));
    EXPECT_EQ(HostLanguages::userLanguages(env), (QStringList{"de", "es_ES", "fr_FR"}));
    // LC_ALL overrides LANG, and its C locale empties the result, LANGUAGE included.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    EXPECT_TRUE(HostLanguages::userLanguages(env).isEmpty());
}

TEST(ModuleLocalization, FindsTheBundleInTheFirstCandidateThatHoldsIt)
{
    QTemporaryDir empty;
    // Only the third candidate holds the bundle: the first does not exist and the second is an
    // empty folder.
    ModuleLocalization module(QStringLiteral("Full_Full.bundle"),
                              {QStringLiteral("/nonexistent/folder"), empty.path(), kFixtures}, [] { return app({"en"}); });
    EXPECT_EQ(module.resourceBundle().path(), kFixtures + QStringLiteral("/Full_Full.bundle"));
    EXPECT_EQ(module.resourceBundle().readResource(QStringLiteral("data"), QStringLiteral("json")),
              QByteArray("{\"seed\": true}\n"));
    EXPECT_FALSE(module.resourceBundle().readResource(QStringLiteral("missing"), QStringLiteral("json")));
}

TEST(ModuleLocalization, SpanishTextsFromTheSpanishFolder)
{
    int asked = 0;
    ModuleLocalization module(QStringLiteral("Full_Full.bundle"), {kFixtures}, [&] {
        ++asked;
        return app({"es-MX"});
    });
    EXPECT_EQ(module.resolvedLanguage(), QStringLiteral("es"));
    EXPECT_EQ(module.string("Opens %@ in the App Store", {QStringLiteral("Fernlog")}), QStringLiteral("Abre Fernlog en la tienda"));
    // The translation places the second value first, so the values are not simply filled in order
    // of the "%@" signs.
    EXPECT_EQ(module.string("%@ is made by %@", {QStringLiteral("A"), QStringLiteral("B")}), QStringLiteral("B hizo A"));
    // With no translation, the key itself is filled in.
    EXPECT_EQ(module.string("Untranslated %@", {QStringLiteral("x")}), QStringLiteral("Untranslated x"));
    // Chosen once for the process.
    module.resolvedLanguage();
    EXPECT_EQ(asked, 1);
}

TEST(ModuleLocalization, WithoutALanguageFolderTheBundlesOwnTableThenTheKey)
{
    // This fixture has no "es.lproj", so the localization bundle is the bundle itself, and its own
    // table translates the first key.
    ModuleLocalization module(QStringLiteral("Plain_Plain.bundle"), {kFixtures}, [] { return app({"es"}); });
    EXPECT_EQ(module.localizationBundle(QStringLiteral("es")), module.resourceBundle());
    EXPECT_EQ(module.string("Opens %@ in the App Store", {QStringLiteral("Fernlog")}),
              QStringLiteral("Opens Fernlog from the bundle's own table"));
    EXPECT_EQ(module.string("Each one opens in the App Store."), QStringLiteral("Each one opens in the App Store."));
}

TEST(ModuleLocalizationDeathTest, AMissingBundleEndsTheProcess)
{
    QTemporaryDir empty;
    const QStringList candidates{empty.path(), kFixtures};
    // The block runs in a child process. The message is matched with ".bundle" already stripped.
    EXPECT_DEATH(
        {
            ModuleLocalization module(QStringLiteral("Nope_Nope.bundle"), candidates, [] { return app({"en"}); });
            module.resourceBundle();
        },
        "unable to find bundle named Nope_Nope");
}
