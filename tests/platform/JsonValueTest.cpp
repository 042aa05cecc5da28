// Token helpers, deep copy and deep equality.

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/Json.h"

namespace platform {
namespace {

// Drops the trailing flag, so a test that passes more than one value here would see only the first
// and get no warning.
Json Read(const std::string& text)
{
    return ReadJson(text).value;
}

TEST(JsonTokens, TellIntegersFromDecimalsAndEverythingElse)
{
    struct Case {
        const char* text;
        bool integer;
        bool decimal;
    };
    // The kind follows from how the number is written, not from its value: 1e0 is a decimal
    // although it equals 1. A string that looks like a number is neither kind.
    for (const Case c :
        {Case{"1", true, false}, Case{"-0", true, false}, Case{"1.0", false, true}, Case{"1e0", false, true},
            Case{"\"1\"", false, false}, Case{"\"1.0\"", false, false}, Case{"true", false, false},
            Case{"null", false, false}, Case{"[1]", false, false}, Case{"{}", false, false}}) {
        const Json value = Read(c.text);
        EXPECT_EQ(IsIntegerToken(value), c.integer) << c.text;
        EXPECT_EQ(IsDecimalToken(value), c.decimal) << c.text;
    }
    // Built in code.
    EXPECT_TRUE(IsIntegerToken(Json(7U)));
    // A double built in code counts as a decimal as long as it is finite, because JSON has no way
    // to write infinity.
    EXPECT_TRUE(IsDecimalToken(Json(0.5)));
    EXPECT_FALSE(IsIntegerToken(Json(0.5)));
    EXPECT_FALSE(IsDecimalToken(Json(std::numeric_limits<double>::infinity())));
    // Binary data that happens to spell a decimal is not one.
    EXPECT_FALSE(IsDecimalToken(Json::binary({'1', '.', '0'})));
}

TEST(JsonTokens, DecimalTextAndValue)
{
    EXPECT_EQ(DecimalText(Read("0.10")), "0.10");
    EXPECT_DOUBLE_EQ(DecimalValue(Read("0.10")), 0.1);
    EXPECT_DOUBLE_EQ(DecimalValue(Read("-2.5e3")), -2500.0);
    // The value underflows to zero, although the number still counts as a decimal.
    EXPECT_EQ(DecimalValue(Read("1e-400")), 0.0);

    // Doubles built in code give their shortest text, always readable back as a decimal.
    EXPECT_EQ(DecimalText(Json(1.5)), "1.5");
    // The .0 is kept so that reading the text again gives a decimal; a bare 2 would come back as
    // an integer.
    EXPECT_EQ(DecimalText(Json(2.0)), "2.0");
    EXPECT_EQ(DecimalText(Json(-0.0)), "-0.0");
    EXPECT_EQ(DecimalText(Json(1e20)), "1e+20");
    EXPECT_EQ(DecimalText(Json(0.1)), "0.1");
    EXPECT_EQ(WriteCompact(Json::array({2.0, 0.25})), "[2.0,0.25]");
    EXPECT_DOUBLE_EQ(DecimalValue(Json(0.25)), 0.25);

    for (const char* notDecimal : {"1", "\"1.0\"", "null", "[1.0]"}) {
        EXPECT_THROW((void)DecimalText(Read(notDecimal)), TypeConversionError) << notDecimal;
        EXPECT_THROW((void)DecimalValue(Read(notDecimal)), TypeConversionError) << notDecimal;
    }
}

TEST(JsonTokens, MakeDecimalTakesOnlyADecimalLiteral)
{
    for (const char* literal : {"1.0", "2.50", "1e-3", "-0.0", "6E+23"}) {
        const Json value = MakeDecimal(literal);
        EXPECT_TRUE(IsDecimalToken(value)) << literal;
        EXPECT_EQ(DecimalText(value), literal);
        EXPECT_EQ(WriteCompact(value), literal);
    }
    // The whole text must be one decimal literal. Integers such as 1 and -0 are refused, and so
    // are surrounding spaces, a second number and anything out of range.
    for (const char* bad : {"", "1", "-0", "abc", " 1.5", "1.5 ", "1.", ".5", "1e400", "NaN", "1.0,2.0",
             "\"1.0\"", "[1.0]", "1,5"}) {
        EXPECT_THROW((void)MakeDecimal(bad), ArgumentError) << bad;
    }
}

TEST(DeepCopy, IsEqualAndIndependent)
{
    const Json original = Read(R"({"a":{"b":[1,2.50,"x"]},"c":1.0})");
    Json copy = DeepCopy(original);
    EXPECT_TRUE(DeepEqual(copy, original));
    // The changes reach into the nested array as well as the top level, so a copy that shared any
    // of these parts would alter the original.
    copy["a"]["b"][0] = 9;
    copy["a"]["b"].push_back(true);
    copy["c"] = MakeDecimal("1.00");
    EXPECT_EQ(WriteCompact(original), R"({"a":{"b":[1,2.50,"x"]},"c":1.0})");
    EXPECT_FALSE(DeepEqual(copy, original));
}

TEST(DeepEqual, ComparesLikeTheWrittenText)
{
    // Whitespace makes no difference, but member order does. Decimals are compared by their text,
    // so 1.0 and 1.00 differ.
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    for (const Case c :
        {Case{R"({"a":1,"b":[true,null]})", R"({ "a" : 1, "b" : [true, null] })", true},
            Case{R"({"a":1,"b":2})", R"({"b":2,"a":1})", false}, Case{"[1,2]", "[2,1]", false},
            Case{"[1]", "[1,1]", false}, Case{"{}", "[]", false},
            Case{R"({"a":1})", R"({"a":1,"b":1})", false}, Case{"1.0", "1.0", true},
            Case{"1.0", "1.00", false}, Case{"1.0", "1", false}, Case{"1e0", "1.0", false},
            Case{"-0", "0", true}, Case{"\"1\"", "1", false}, Case{"null", "false", false},
            Case{"0", "false", false}, Case{R"({"a":{"b":{"c":[1.5]}}})", R"({"a":{"b":{"c":[1.5]}}})", true},
            Case{R"({"a":{"b":{"c":[1.5]}}})", R"({"a":{"b":{"c":[1.50]}}})", false}}) {
        EXPECT_EQ(DeepEqual(Read(c.a), Read(c.b)), c.equal) << c.a << " vs " << c.b;
        // Checked both ways round, as a comparison that walks only one side would miss the extra
        // member in {"a":1,"b":1}.
        EXPECT_EQ(DeepEqual(Read(c.b), Read(c.a)), c.equal) << c.b << " vs " << c.a;
    }
}

TEST(DeepEqual, CodeBuiltNumbersCompareByValue)
{
    EXPECT_TRUE(DeepEqual(Json(std::int64_t{5}), Json(std::uint64_t{5})));
    // Converted to unsigned, -1 becomes 2^64 - 1, the very value on the other side, so the sign
    // has to be considered before comparing.
    EXPECT_FALSE(DeepEqual(Json(std::int64_t{-1}), Json(std::numeric_limits<std::uint64_t>::max())));
    EXPECT_FALSE(DeepEqual(Json(std::numeric_limits<std::uint64_t>::max()), Json(std::int64_t{-1})));
    EXPECT_TRUE(DeepEqual(Json(1.5), MakeDecimal("1.5")));
    // A double built in code is compared through its shortest text, "1.5", which matches 1.5 but
    // not 1.50.
    EXPECT_FALSE(DeepEqual(Json(1.5), MakeDecimal("1.50")));
    EXPECT_FALSE(DeepEqual(Json(1.0), Json(1)));
}

} // namespace
} // namespace platform
