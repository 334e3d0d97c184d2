/*
 * Checks the break routine catalogue: six routines in a fixed order, twenty steps in all, each
 * routine sixty seconds long, and all() handing back one shared object. It also checks that next
 * rotates through the ids and falls back to the first one for none or an unrecognised id. Routine
 * equality must compare steps in order.
 */
#include "kit/BreakRoutines.hpp"

#include <gtest/gtest.h>

using tamble::BreakRoutine;
using tamble::BreakRoutines;

namespace {

TEST(BreakRoutines, CatalogueOfSixOneMinuteRoutines)
{
    const auto &all = BreakRoutines::all();
    std::vector<std::string> ids;
    std::size_t steps = 0;
    for (const BreakRoutine &r : all) {
        ids.push_back(r.id);
        steps += r.steps.size();
        EXPECT_EQ(r.totalSeconds(), 60) << r.id;
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"neck", "wrists", "walk", "back", "legs", "eyes"}));
    EXPECT_EQ(steps, 20u);
    EXPECT_EQ(all[2].title, "Quick walk");
    EXPECT_EQ(all[2].steps[0], (tamble::BreakStep{"Walk", "Walk around: get water, look out a window, take the long way back.", 50, "figure.walk"}));
    // Same address on two calls: all() returns a reference to one catalogue, not a fresh copy.
    EXPECT_EQ(&all, &BreakRoutines::all());
}

TEST(BreakRoutines, NextRotates)
{
    // Matching is exact. "Neck", the empty string, an unknown id and no previous routine all
    // restart at neck, and the last routine, eyes, wraps to neck.
    const std::pair<std::optional<std::string_view>, const char *> cases[] = {
        {std::nullopt, "neck"}, {"neck", "wrists"}, {"wrists", "walk"}, {"legs", "eyes"},
        {"eyes", "neck"},       {"Neck", "neck"},   {"", "neck"},       {"stretch", "neck"},
    };
    for (const auto &[after, expected] : cases)
        EXPECT_EQ(BreakRoutines::next(after).id, expected) << after.value_or("(none)");
}

TEST(BreakRoutines, EqualityComparesStepsInOrder)
{
    BreakRoutine a = BreakRoutines::all()[0];
    BreakRoutine b = a;
    EXPECT_EQ(a, b);
    b.steps[1].title = "Shoulder shrugs";
    EXPECT_NE(a, b);
    b = a;
    // The same steps in a different order still make the routines unequal.
    std::swap(b.steps[0], b.steps[1]);
    EXPECT_NE(a, b);
}

} // namespace
