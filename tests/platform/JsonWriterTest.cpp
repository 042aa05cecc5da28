// The writers: the compact text is what profiles are hashed and stored as, so its exact bytes
// matter; the indented text is for people and quarantine records.

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "CaseName.h"
#include "platform/Errors.h"
#include "platform/Json.h"

namespace platform {
namespace {

using testing::CaseName;

using namespace std::string_literals;

// One text to escape. The raw text goes into the writer, the written text is what must come out
// between the quotes, and the name only labels the test.
struct EscapeCase {
    std::string name;
    std::string raw;
    std::string written; // inside the quotes
};

// GoogleTest finds this overload by argument lookup when it prints a parameter. Printing the name
// alone keeps raw control bytes and the nul out of the test output.
void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class Escaping : public ::testing::TestWithParam<EscapeCase> { };

// Runs each text through the writer twice, as a value and as a member name, and through the reader
// once. Exact text and read-back are both needed: a wrong but reversible escape passes the second
// check and still changes the stored bytes.
TEST_P(Escaping, WritesStandardEscapesAndReadsBack)
{
    const auto& c = GetParam();
    const std::string text = WriteCompact(Json(c.raw));
    EXPECT_EQ(text, "\"" + c.written + "\"");
    EXPECT_EQ(ReadJson(text).value.get<std::string>(), c.raw);
    // Names are written by the same rules.
    EXPECT_EQ(WriteCompact(Json{{c.raw, 1}}), "{\"" + c.written + "\":1}");
}

INSTANTIATE_TEST_SUITE_P(WriteCompact, Escaping,
    ::testing::Values(EscapeCase{"Plain", "abc", "abc"}, EscapeCase{"Empty", "", ""},
        EscapeCase{"Quote", "a\"b", "a\\\"b"}, EscapeCase{"Backslash", "a\\b", "a\\\\b"},
        EscapeCase{"SlashKept", "a/b", "a/b"}, EscapeCase{"Newline", "\n", "\\n"},
        EscapeCase{"CarriageReturn", "\r", "\\r"}, EscapeCase{"Tab", "\t", "\\t"},
        EscapeCase{"Backspace", "\b", "\\b"}, EscapeCase{"FormFeed", "\f", "\\f"},
        EscapeCase{"Nul", "a\0b"s, "a\\u0000b"}, EscapeCase{"Control01", "\x01", "\\u0001"},
        EscapeCase{"Control1F", "\x1f", "\\u001f"}, EscapeCase{"DeleteKept", "\x7f", "\x7f"},
        EscapeCase{"TwoByteKept", "\xc3\xa9", "\xc3\xa9"},
        EscapeCase{"ThreeByteKept", "\xe2\x82\xac", "\xe2\x82\xac"},
        EscapeCase{"LineSeparatorKept", "\xe2\x80\xa8", "\xe2\x80\xa8"},
        EscapeCase{"FourByteKept", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        EscapeCase{"LastCodePointKept", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        EscapeCase{"Mixed", "x\"\n\xc3\xa9\x02y", "x\\\"\\n\xc3\xa9\\u0002y"}),
    CaseName);

TEST(WriteCompact, RefusesTextThatCouldNotBeReadBack)
{
    // In order: a byte that never occurs in UTF-8, a lone continuation byte, a cut two-byte
    // sequence, an overlong slash, the surrogate U+D800, a value past U+10FFFF and a cut
    // three-byte sequence.
    for (const std::string& bad :
        {"\xff"s, "\x80"s, "a\xc3"s, "\xc0\xaf"s, "\xed\xa0\x80"s, "\xf4\x90\x80\x80"s, "\xe2\x82"s}) {
        EXPECT_THROW((void)WriteCompact(Json(bad)), FormatError) << bad;
        // Member names are checked as strictly as values.
        EXPECT_THROW((void)WriteCompact(Json{{bad, 1}}), FormatError) << bad;
    }
    // Bad text is a FormatError, while a value that JSON has no notation for is an ArgumentError.
    // Callers that catch one will not see the other.
    EXPECT_THROW((void)WriteCompact(Json(std::numeric_limits<double>::infinity())), ArgumentError);
    EXPECT_THROW((void)WriteCompact(Json(std::numeric_limits<double>::quiet_NaN())), ArgumentError);
    EXPECT_THROW((void)WriteCompact(Json::binary({1, 2, 3})), ArgumentError);
    EXPECT_THROW((void)WriteCompact(Json::binary({1, 2, 3}, 7)), ArgumentError);
}

// The names are deliberately not in alphabetical order: Level, Coin, Hint would come out as Coin,
// Hint, Level from a sorting object, and the text would no longer match.
TEST(WriteCompact, KeepsMemberOrderOfCodeBuiltValues)
{
    Json value = Json::object();
    value["schemaVersion"] = 3;
    value["ownerId"] = "player-1";
    value["integers"] = Json::object();
    value["integers"]["Level"] = 1;
    value["integers"]["Coin"] = 100;
    value["integers"]["Hint"] = 1;
    value["appliedTransactions"] = Json::array({"level:1", "spin:2"});
    value["hasProgress"] = false;
    value["nothing"] = nullptr;
    value["ownerId"] = "player-2"; // replacing keeps the member's place
    EXPECT_EQ(WriteCompact(value),
        R"({"schemaVersion":3,"ownerId":"player-2","integers":{"Level":1,"Coin":100,"Hint":1},)"
        R"("appliedTransactions":["level:1","spin:2"],"hasProgress":false,"nothing":null})");
}

TEST(WriteCompact, WritesIntegersInPlainDecimal)
{
    // Both ends of the 64-bit ranges. The unsigned maximum does not fit a signed integer, and
    // neither a double nor an exponent form would keep these digits.
    EXPECT_EQ(WriteCompact(Json(std::numeric_limits<std::int64_t>::min())), "-9223372036854775808");
    EXPECT_EQ(WriteCompact(Json(std::numeric_limits<std::uint64_t>::max())), "18446744073709551615");
    EXPECT_EQ(WriteCompact(Json(1000000)), "1000000");
    EXPECT_EQ(WriteCompact(Json(-1)), "-1");
}

TEST(WriteCompact, RemovesEveryWhitespaceOfTheSourceText)
{
    // Blanks between tokens go, but the one inside "x y" is data and stays. The number 2.0 keeps
    // its fraction instead of shrinking to 2.
    const std::string spaced = " { \"a\" : [ 1 , 2.0 , { } , [ ] ] ,\n\t\"b\" : \"x y\" } ";
    EXPECT_EQ(WriteCompact(ReadJson(spaced).value), R"({"a":[1,2.0,{},[]],"b":"x y"})");
}

TEST(WriteIndented, LaysOutTwoSpacesPerLevel)
{
    // The payload is a string that happens to hold JSON, so it must stay one escaped string and
    // not be laid out as an object. The 2.50 shows that a number read from text is written back
    // with its own digits, trailing zero included.
    const Json value
        = ReadJson(R"({"payload":"{\"a\":1}","list":[1,2.50,[]],"empty":{},"inner":{"k":null}})").value;
    // Empty arrays and objects stay on one line, and no line break follows the last brace.
    EXPECT_EQ(WriteIndented(value),
        "{\n"
        "  \"payload\": \"{\\\"a\\\":1}\",\n"
        "  \"list\": [\n"
        "    1,\n"
        "    2.50,\n"
        "    []\n"
        "  ],\n"
        "  \"empty\": {},\n"
        "  \"inner\": {\n"
        "    \"k\": null\n"
        "  }\n"
        "}");
    EXPECT_EQ(WriteIndented(Json(5)), "5");
    // The layout may add whitespace only, so reading it back must give an equal value.
    EXPECT_TRUE(DeepEqual(ReadJson(WriteIndented(value)).value, value));
}

} // namespace
} // namespace platform
