/*
 * Checks the localised routine texts against the break-routine catalogue. Under Spanish, every
 * routine title, step title and step instruction must come back changed. Under English, each must
 * come back exactly as written in the catalogue. Routines are looked up by id, while a step's text
 * is translated only when it matches a catalogue text exactly.
 */
#include "app/windows/RoutineTexts.hpp"

#include "kit/BreakRoutines.hpp"
#include "platform/texts/Texts.hpp"

#include <gtest/gtest.h>
#include <set>

using namespace vorelo;

namespace {

struct LocaleGuard {
    // The member initialiser runs before the constructor body, so this captures the locale in
    // force before the test switches it.
    TextLocale saved = textLocale();
    explicit LocaleGuard(const char *language) { setTextLocale({QString::fromLatin1(language), {}}); }
    // Restores the earlier locale, so later tests do not run under this one.
    ~LocaleGuard() { setTextLocale(saved); }
};

} // namespace

TEST(RoutineTexts, EveryCatalogueTextIsTranslated)
{
    LocaleGuard spanish("es");
    // A set, so a text shared by several steps is reported only once.
    std::set<std::string> untranslated;
    for (const auto &routine : tamble::BreakRoutines::all()) {
        // A text counts as untranslated when its localised form equals the catalogue text.
        if (localizedTitle(routine) == QString::fromStdString(routine.title))
            untranslated.insert(routine.title);
        for (const auto &step : routine.steps) {
            if (localizedTitle(step) == QString::fromStdString(step.title))
                untranslated.insert(step.title);
            if (localizedInstruction(step) == QString::fromStdString(step.instruction))
                untranslated.insert(step.instruction);
        }
    }
    // On failure, prints every untranslated text, not just the first one.
    EXPECT_TRUE(untranslated.empty()) << ::testing::PrintToString(untranslated);
    EXPECT_EQ(localizedTitle(tamble::BreakRoutines::all().at(2)), QStringLiteral("Paseo rápido"));
}

TEST(RoutineTexts, EnglishGivesTheCatalogueTextsBack)
{
    LocaleGuard english("en");
    for (const auto &routine : tamble::BreakRoutines::all()) {
        EXPECT_EQ(localizedTitle(routine), QString::fromStdString(routine.title));
        for (const auto &step : routine.steps) {
            EXPECT_EQ(localizedTitle(step), QString::fromStdString(step.title));
            EXPECT_EQ(localizedInstruction(step), QString::fromStdString(step.instruction));
        }
    }
}

TEST(RoutineTexts, OnlyExactMatchesAreTranslated)
{
    LocaleGuard spanish("es");
    // A routine is known by its id: an unknown id keeps even a familiar title.
    EXPECT_EQ(localizedTitle(tamble::BreakRoutine{"future", "Quick walk", {}}), QStringLiteral("Quick walk"));
    // The routine with id "walk" gets its Spanish title even when the given title is something
    // else.
    EXPECT_EQ(localizedTitle(tamble::BreakRoutine{"walk", "Anything", {}}), QStringLiteral("Paseo rápido"));
    // These are case, trailing-space, punctuation and empty variants of a step title, and each
    // comes back unchanged.
    for (const char *title : {"stand up", "Stand up ", "Stand up.", ""})
        EXPECT_EQ(localizedTitle(tamble::BreakStep{title, "", 10, "figure.stand"}), QString::fromUtf8(title)) << title;
    for (const char *instruction : {"Shake out your arms and legs", "shake out your arms and legs."})
        EXPECT_EQ(localizedInstruction(tamble::BreakStep{"", instruction, 10, ""}), QString::fromUtf8(instruction));
}
