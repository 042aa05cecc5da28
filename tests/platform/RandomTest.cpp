/*
 * Pins down the seeded generator and the shared Random built on the same sequence. Fixed seeds
 * make the runs repeatable, so exact values, range limits and the spread of results can be checked
 * without chance failures. Draws gives a fresh sequence for a seed, which the tests compare with
 * another run, with stored numbers or with the shared generator. NewRandomId is different: it
 * takes no seed, so just its form and its lack of repeats are tested.
 */
#include "platform/Random.h"
#include "platform/RandomGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace platform {
namespace {

// Builds a new generator on each call, so equal arguments must give equal lists whatever was drawn
// before.
std::vector<std::int32_t> Draws(std::uint64_t seed, std::int32_t a, std::int32_t b, int count)
{
    RandomGenerator generator(seed);
    std::vector<std::int32_t> draws;
    for (int index = 0; index < count; ++index) {
        draws.push_back(generator.Range(a, b));
    }
    return draws;
}

TEST(RandomTest, SequenceIsFixedForASeed)
{
    // These numbers are the generator's contract: a saved seed replays the same boards on every
    // device and build. A change here changes every seeded board.
    RandomGenerator generator(12345);
    // The braces of an initializer list are evaluated left to right, so these are the first,
    // second and third outputs in that order.
    const std::vector<std::uint64_t> firstBits
        = {generator.NextBits(), generator.NextBits(), generator.NextBits()};
    RandomGenerator again(12345);
    for (const std::uint64_t bits : firstBits) {
        EXPECT_EQ(again.NextBits(), bits);
    }
    EXPECT_EQ(Draws(7, 0, 100, 12), Draws(7, 0, 100, 12));
    // Neighbouring seeds must not lead to the same sequence.
    EXPECT_NE(Draws(7, 0, 100, 12), Draws(8, 0, 100, 12));
    // The reference values of the state update for seed 0.
    RandomGenerator zero(0);
    EXPECT_EQ(zero.NextBits(), 0x99EC5F36CB75F2B4ULL);
    EXPECT_EQ(zero.NextBits(), 0xBF6E1F784956452AULL);
    const std::vector<std::int32_t> expectedDraws = {85, 6, 59, 74, 18, 66, 93, 62, 6, 65};
    // Fixes the mapping from bits to a range as well: a changed Range could keep NextBits intact
    // and still alter these draws.
    EXPECT_EQ(Draws(20261223, 0, 100, 10), expectedDraws);
}

TEST(RandomTest, RangeRules)
{
    struct Case {
        std::int32_t a;
        std::int32_t b;
    };
    // The lower bound is included and the upper one is not, so {0, 1} can give only 0. The span
    // from the smallest to the largest int32 is 4294967295, which overflows if the subtraction is
    // done in 32-bit signed arithmetic.
    const Case cases[] = {
        {0, 1},
        {5, 6},
        {-3, 3},
        {0, 2},
        {0, 3},
        {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
        {std::numeric_limits<std::int32_t>::max() - 1, std::numeric_limits<std::int32_t>::max()},
    };
    RandomGenerator generator(99);
    for (const Case& testCase : cases) {
        for (int index = 0; index < 2000; ++index) {
            const std::int32_t value = generator.Range(testCase.a, testCase.b);
            ASSERT_GE(value, testCase.a);
            ASSERT_LT(value, testCase.b);
        }
    }
    // An empty or reversed range gives a, and does not move the sequence.
    RandomGenerator moved(5);
    // A twin with the same seed shows whether the two calls below used up a draw: if either did,
    // the next outputs would differ.
    RandomGenerator still(5);
    EXPECT_EQ(moved.Range(4, 4), 4);
    EXPECT_EQ(moved.Range(9, -2), 9);
    EXPECT_EQ(moved.NextBits(), still.NextBits());
}

TEST(RandomTest, RangeReachesEveryValueEvenly)
{
    RandomGenerator generator(2024);
    constexpr int kSpan = 7;
    constexpr int kDraws = 70000;
    std::vector<int> counts(kSpan, 0);
    for (int index = 0; index < kDraws; ++index) {
        // Shifts the results 10 to 16 down to the indexes 0 to 6. A result outside the range would
        // index past the counts.
        ++counts[static_cast<std::size_t>(generator.Range(10, 10 + kSpan) - 10)];
    }
    for (const int count : counts) {
        // Expected 10000 each; 5 standard deviations is about 470.
        EXPECT_NEAR(count, kDraws / kSpan, 500);
    }
}

TEST(RandomTest, FractionStaysBelowOne)
{
    RandomGenerator generator(1);
    // The extremes start at the opposite ends so that the first draw replaces them.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int index = 0; index < 100000; ++index) {
        const float value = generator.Fraction();
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // Being inside the limits is not enough, since a constant 0.5 would be too. The draws must
    // also come close to both ends.
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
}

TEST(RandomTest, SharedGeneratorReplaysAfterSeed)
{
    Random::Seed(42);
    std::vector<std::int32_t> first;
    for (int index = 0; index < 10; ++index) {
        first.push_back(Random::Range(0, 1000));
    }
    Random::Seed(42);
    for (const std::int32_t value : first) {
        EXPECT_EQ(Random::Range(0, 1000), value);
    }
    // The shared generator gives the same numbers as a separate one with that seed, so the two are
    // interchangeable for replay.
    EXPECT_EQ(first, Draws(42, 0, 1000, 10));
    EXPECT_EQ(Random::Range(3, 3), 3);
}

TEST(RandomTest, NewRandomIdIsThirtyTwoLowercaseHexDigitsAndFresh)
{
    std::set<std::string> seen;
    for (int index = 0; index < 100; ++index) {
        const std::string id = NewRandomId();
        ASSERT_EQ(id.size(), 32u);
        for (const char c : id) {
            ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << id;
        }
        // The set drops duplicates, so a size of 100 at the end means that no id came twice.
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);
}

} // namespace
} // namespace platform
