/*
 * Tests WidgetSnapshot's JSON encoding and decoding. It checks the raw status names, an exact
 * round trip of the dates, that absent optional fields are left out, and that malformed documents
 * are rejected. It also checks that equality includes the updated time, that the sample is shared,
 * how the app group is read, and what happens to invalid UTF-8 in the label. Most tests start from
 * full(), which sets every field, and change only what they check.
 */
#include "kit/WidgetSnapshot.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

using tamble::Date;
using tamble::WidgetSnapshot;
using Status = WidgetSnapshot::Status;

namespace {

WidgetSnapshot full()
{
    // The dates carry many significant digits, and one is nudged a single step below a half with
    // nextafter, so an encoding that rounds would change them and fail the exact comparison. The
    // label holds a non-ASCII character that has to pass through unchanged.
    return WidgetSnapshot{.updated = Date(760000000.123456789),
                          .status = Status::waiting,
                          .nextBreak = Date(760001380.1 + 0.2),
                          .pausedUntil = Date(std::nextafter(760009999.5, 0.0)),
                          .breaks = 5,
                          .goal = 8,
                          .streak = 4,
                          .eyeBreaks = 9,
                          .eyeGoal = 12,
                          .nextLabel = "Time to stand ☀"};
}

TEST(WidgetSnapshot, StatusRawValues)
{
    // Each status is paired with its raw string, and the mapping is checked in both directions.
    const std::pair<Status, const char *> cases[] = {
        {Status::counting, "counting"}, {Status::paused, "paused"}, {Status::waiting, "waiting"}, {Status::off, "off"}, {Status::idle, "idle"}};
    for (const auto &[status, raw] : cases) {
        EXPECT_EQ(tamble::rawValue(status), raw);
        EXPECT_EQ(WidgetSnapshot::statusFromRawValue(raw), status);
    }
    // Matching is case-sensitive: "Counting" with a capital letter gives no status.
    EXPECT_FALSE(WidgetSnapshot::statusFromRawValue("Counting"));
}

TEST(WidgetSnapshot, RoundTripsDatesBitForBit)
{
    const WidgetSnapshot s = full();
    const auto back = WidgetSnapshot::fromJson(s.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
    // The raw double is compared with ==, so losing even the last bit of precision fails.
    EXPECT_EQ(back->nextBreak->seconds, 760001380.1 + 0.2);
    // Ten members are expected, one for each field that full() sets.
    EXPECT_EQ(nlohmann::json::parse(s.toJson()).size(), 10u);
}

TEST(WidgetSnapshot, MissingOptionalsAreLeftOut)
{
    WidgetSnapshot s = full();
    s.nextBreak.reset();
    s.pausedUntil.reset();
    s.eyeGoal.reset();
    const auto encoded = nlohmann::json::parse(s.toJson());
    // Resetting three optionals leaves seven keys: an absent value is omitted, not written as
    // null.
    EXPECT_EQ(encoded.size(), 7u);
    EXPECT_FALSE(encoded.contains("eyeGoal"));
    EXPECT_EQ(encoded["status"], "waiting");
    // A document without those keys decodes back to the snapshot with the same fields reset.
    EXPECT_EQ(WidgetSnapshot::fromJson(s.toJson()), s);
}

TEST(WidgetSnapshot, Decoding)
{
    // base holds the seven required members; decode appends extra members before the closing
    // brace.
    const std::string base = R"("updated": 1.5, "status": "counting", "breaks": 1, "goal": 8, "streak": 0, "eyeBreaks": 2, "nextLabel": "Next break")";
    const auto decode = [&](const std::string &extra) { return WidgetSnapshot::fromJson("{" + base + extra + "}"); };

    // An explicit null decodes as absent, and an unknown member such as "extra" is ignored.
    const auto plain = decode(R"(, "eyeGoal": null, "nextBreak": null, "extra": [1])");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->eyeGoal);
    EXPECT_FALSE(plain->nextBreak);
    EXPECT_EQ(plain->updated, Date(1.5));
    // A whole-valued double (12.0) is accepted for an integer field, and an integer (3) is
    // accepted as a date.
    EXPECT_TRUE(decode(R"(, "eyeGoal": 12.0, "pausedUntil": 3)"));

    // A mistyped optional field rejects the whole document rather than being dropped; 1.5 fails
    // because it is not a whole number.
    for (const char *extra : {R"(, "eyeGoal": "12")", R"(, "eyeGoal": 1.5)", R"(, "nextBreak": "soon")", R"(, "pausedUntil": true)"})
        EXPECT_FALSE(decode(extra)) << extra;

    struct Broken {
        const char *name;
        std::string json;
    };
    // An unknown status, a missing or null required field, a wrong type, a non-object or
    // unparsable text each yield no snapshot.
    const Broken broken[] = {
        {"unknown status", R"({"updated": 1, "status": "sleeping", "breaks": 1, "goal": 8, "streak": 0, "eyeBreaks": 2, "nextLabel": ""})"},
        {"no label", R"({"updated": 1, "status": "off", "breaks": 1, "goal": 8, "streak": 0, "eyeBreaks": 2})"},
        {"null breaks", R"({"updated": 1, "status": "off", "breaks": null, "goal": 8, "streak": 0, "eyeBreaks": 2, "nextLabel": ""})"},
        {"string date", R"({"updated": "2025", "status": "off", "breaks": 1, "goal": 8, "streak": 0, "eyeBreaks": 2, "nextLabel": ""})"},
        {"fractional goal", R"({"updated": 1, "status": "off", "breaks": 1, "goal": 8.5, "streak": 0, "eyeBreaks": 2, "nextLabel": ""})"},
        {"array", "[]"},
        {"not json", "{"},
    };
    for (const Broken &b : broken)
        EXPECT_FALSE(WidgetSnapshot::fromJson(b.json)) << b.name;
}

TEST(WidgetSnapshot, EqualityIncludesUpdated)
{
    WidgetSnapshot a = full(), b = full();
    EXPECT_EQ(a, b);
    // A difference of one microsecond in updated alone makes the snapshots unequal.
    b.updated = b.updated + 1e-6;
    EXPECT_NE(a, b);
    b = a;
    // An absent eyeGoal differs from one set to 12.
    b.eyeGoal.reset();
    EXPECT_NE(a, b);
}

TEST(WidgetSnapshot, SampleIsMadeOnce)
{
    // sample() returns the same object on every call, which is checked by address.
    const WidgetSnapshot &first = WidgetSnapshot::sample();
    EXPECT_EQ(&first, &WidgetSnapshot::sample());
    EXPECT_EQ(first, WidgetSnapshot::sample());
    // In the sample, the next break falls 1380 seconds after updated.
    EXPECT_EQ(*first.nextBreak - first.updated, 1380);
    EXPECT_EQ(first.status, Status::counting);
    EXPECT_EQ(first.eyeGoal, 12);
    EXPECT_EQ(first.nextLabel, "Next break");
}

TEST(WidgetSnapshot, AppGroupMustBeAString)
{
    // appGroup gives a result only when the "TambleAppGroup" entry holds a string; an integer, a
    // bool or a missing entry gives none.
    EXPECT_EQ(WidgetSnapshot::appGroup({{"TambleAppGroup", std::string("group.app.vorelo")}}), "group.app.vorelo");
    EXPECT_FALSE(WidgetSnapshot::appGroup({{"TambleAppGroup", std::int64_t(7)}}));
    EXPECT_FALSE(WidgetSnapshot::appGroup({{"TambleAppGroup", true}}));
    EXPECT_FALSE(WidgetSnapshot::appGroup({}));
    EXPECT_EQ(WidgetSnapshot::key, "widget.snapshot.v1");
}

TEST(WidgetSnapshot, BrokenLabelTextStillEncodes)
{
    WidgetSnapshot s = full();
    // "\xff" is not valid UTF-8; encoding does not fail, and the byte comes back as U+FFFD (EF BF
    // BD).
    s.nextLabel = "bad \xff";
    const auto back = WidgetSnapshot::fromJson(s.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->nextLabel, "bad \xEF\xBF\xBD");
}

} // namespace
