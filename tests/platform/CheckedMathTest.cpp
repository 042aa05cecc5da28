/*
 * Checks addition, subtraction, multiplication and narrowing at the edges of the signed integer
 * types. Tables pair two operands with either the exact result or nullopt, and one helper runs a
 * table against an operation passed to it. The same templated tables serve 32 and 64 bits because
 * their extreme operands come from numeric_limits.
 */
#include "platform/CheckedMath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace platform {
namespace {

template <typename T> struct Case {
    T a;
    T b;
    std::optional<T> expected; // nullopt: overflow
};

template <typename T, typename Operation>
void Check(const std::vector<Case<T>>& cases, Operation operation, const char* name)
{
    for (const Case<T>& testCase : cases) {
        SCOPED_TRACE(::testing::Message() << name << "(" << testCase.a << ", " << testCase.b << ")");
        if (testCase.expected) {
            EXPECT_EQ(operation(testCase.a, testCase.b), *testCase.expected);
        } else {
            // A try block is used instead of EXPECT_THROW so that the message can be compared as
            // well as the type. An exception of another type is not caught here and ends the test.
            try {
                static_cast<void>(operation(testCase.a, testCase.b));
                ADD_FAILURE() << "no overflow";
            } catch (const OverflowError& error) {
                EXPECT_STREQ(error.what(), "Arithmetic operation resulted in an overflow.");
            }
        }
    }
}

template <typename T> void CheckAllAtTheLimits()
{
    constexpr T low = std::numeric_limits<T>::min();
    constexpr T high = std::numeric_limits<T>::max();
    const std::vector<Case<T>> sums = {
        {low, -1, std::nullopt},
        {low, 0, low},
        {low, 1, low + 1},
        {low, high, -1},
        {-1, -1, -2},
        {-1, 0, -1},
        {0, 0, 0},
        {1, 1, 2},
        {high, -1, high - 1},
        {high, 0, high},
        {high, 1, std::nullopt},
        {high, high, std::nullopt},
        {low, low, std::nullopt},
    };
    Check<T>(
        sums, [](T a, T b) { return CheckedAdd(a, b); }, "add");

    // The minimum has no positive counterpart, so subtracting cannot be done by negating b first.
    // In 32 bits 0 - low would be 2147483648, one too many, while -1 - low is exactly 2147483647.
    const std::vector<Case<T>> differences = {
        {low, 1, std::nullopt},
        {low, 0, low},
        {low, -1, low + 1},
        {0, low, std::nullopt},
        {-1, low, high},
        {0, high, -high},
        {high, -1, std::nullopt},
        {high, 0, high},
        {high, 1, high - 1},
        {0, 0, 0},
        {low, high, std::nullopt},
        {high, low, std::nullopt},
    };
    Check<T>(
        differences, [](T a, T b) { return CheckedSubtract(a, b); }, "subtract");

    // The halved operands sit right on the boundary. In 32 bits low / 2 * 2 is exactly low, but
    // (high / 2 + 1) * 2 is 2147483648, one past the maximum.
    const std::vector<Case<T>> products = {
        {low, -1, std::nullopt},
        {low, 0, 0},
        {low, 1, low},
        {high, -1, -high},
        {high, 0, 0},
        {high, 1, high},
        {high, 2, std::nullopt},
        {-1, -1, 1},
        {0, 0, 0},
        {low / 2, 2, low},
        {high / 2 + 1, 2, std::nullopt},
        {low / 2, -2, std::nullopt},
    };
    Check<T>(
        products, [](T a, T b) { return CheckedMultiply(a, b); }, "multiply");
}

TEST(CheckedMathTest, ThirtyTwoBitAtTheLimits)
{
    CheckAllAtTheLimits<std::int32_t>();
}

TEST(CheckedMathTest, SixtyFourBitAtTheLimits)
{
    CheckAllAtTheLimits<std::int64_t>();
}

TEST(CheckedMathTest, NarrowingToThirtyTwoBits)
{
    // The limits are widened to 64 bits before 1 is subtracted or added, as the same sum in 32
    // bits would itself overflow.
    const std::vector<std::pair<std::int64_t, std::optional<std::int32_t>>> cases = {
        {std::int64_t{INT32_MIN} - 1, std::nullopt},
        {INT32_MIN, INT32_MIN},
        {-1, -1},
        {0, 0},
        {1, 1},
        {INT32_MAX, INT32_MAX},
        {std::int64_t{INT32_MAX} + 1, std::nullopt},
        {INT64_MIN, std::nullopt},
        {INT64_MAX, std::nullopt},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        if (expected) {
            EXPECT_EQ(CheckedToInt32(value), *expected);
        } else {
            EXPECT_THROW(static_cast<void>(CheckedToInt32(value)), OverflowError);
        }
    }
}

} // namespace
} // namespace platform
