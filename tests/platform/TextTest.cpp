/*
 * Checks the text helpers that work on UTF-8 strings: decoding and encoding, repair of ill-formed
 * bytes, character classes, trimming, and the conversion of numbers to and from text. The tests
 * are mostly tables of inputs and expected results, chosen at the edges where a rule changes.
 * Ill-formed input is never an error here: decoding puts U+FFFD in its place, and the validity
 * functions report it separately. Number parsing is the strict side, answering with an empty
 * optional for text it does not accept.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(TextTest, Utf16LengthCountsTwoUnitsOutsideTheBasicPlane)
{
    // A code point above U+FFFF takes a surrogate pair, so "a", U+1F600 and "b" count 1 + 2 + 1 =
    // 4. That literal is split because b is a hex digit and would otherwise be read as part of the
    // escape before it.
    const std::pair<std::string, std::size_t> cases[] = {
        {"", 0}, {"abc", 3}, {"\xC3\xA9", 1}, // U+00E9
        {"\xE2\x82\xAC", 1}, // U+20AC
        {"\xEF\xBF\xBF", 1}, // U+FFFF, last of the plane
        {"\xF0\x90\x80\x80", 2}, // U+10000, first past it
        {"\xF0\x9F\x98\x80", 2}, // U+1F600
        {"a\xF0\x9F\x98\x80"
         "b",
            4},
        {"\xF4\x8F\xBF\xBF", 2}, // U+10FFFF
        {std::string(1024, 'x'), 1024}, {"\xFF", 1}, // an ill-formed byte reads as one U+FFFD
    };
    for (const auto& [text, units] : cases) {
        EXPECT_EQ(Utf16Length(text), units) << text;
    }
}

TEST(TextTest, DecodingReportsIllFormedSequences)
{
    // The expected first invalid position is a byte offset, not a count of characters, and is
    // empty for well-formed bytes.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> codePoints;
        std::optional<std::size_t> firstInvalid;
    };
    // The number of replacements depends on how far a sequence was valid. E2 82 is a proper
    // beginning, so it becomes one U+FFFD before the z. In ED A0 80 the second byte is already not
    // allowed after ED, so each of the three bytes is replaced by itself.
    const std::vector<Case> cases = {
        {"ascii", "az", {U'a', U'z'}, std::nullopt},
        {"two-byte", "\xC3\xA9", {0xE9}, std::nullopt},
        {"four-byte", "\xF0\x9F\x98\x80", {0x1F600}, std::nullopt},
        {"lone continuation", "a\x80z", {U'a', 0xFFFD, U'z'}, 1},
        {"overlong slash", "\xC0\xAF", {0xFFFD, 0xFFFD}, 0},
        {"overlong three-byte", "\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}, 0},
        {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}, 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}, 0},
        // A cut-off sequence is one replacement and the next character survives.
        {"truncated then ascii", "\xE2\x82z", {0xFFFD, U'z'}, 0},
        {"truncated at end", "a\xF0\x9F\x98", {U'a', 0xFFFD}, 1},
        {"invalid lead bytes", "\xF5\xFF", {0xFFFD, 0xFFFD}, 0},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::vector<char32_t> decoded;
        ForEachCodePoint(testCase.bytes, [&](char32_t point) { decoded.push_back(point); });
        EXPECT_EQ(decoded, testCase.codePoints);
        EXPECT_EQ(FindInvalidUtf8(testCase.bytes), testCase.firstInvalid);
        // The three functions must agree: a text is valid exactly when no invalid position is
        // found.
        EXPECT_EQ(IsValidUtf8(testCase.bytes), !testCase.firstInvalid.has_value());
        const std::string repaired = ToValidUtf8(testCase.bytes);
        EXPECT_TRUE(IsValidUtf8(repaired));
        // Repair may change ill-formed text only; well-formed bytes come back as they were.
        if (!testCase.firstInvalid) {
            EXPECT_EQ(repaired, testCase.bytes);
        }
    }
}

TEST(TextTest, EncodingRoundTripsAndReplacesWhatCannotBeEncoded)
{
    // The first and last code points of each encoded length: one byte up to 0x7F, two up to 0x7FF,
    // three up to 0xFFFF and four up to 0x10FFFF.
    for (const char32_t point : {char32_t{0}, char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF},
             char32_t{0x800}, char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
        std::string encoded;
        AppendUtf8(encoded, point);
        const Utf8CodePoint decoded = DecodeUtf8(encoded, 0);
        EXPECT_TRUE(decoded.valid);
        EXPECT_EQ(decoded.value, point);
        EXPECT_EQ(decoded.length, encoded.size());
    }
    std::string replaced;
    // A surrogate and a value past the last code point have no UTF-8 form. Each appends the three
    // bytes of U+FFFD, and the second lands after the first, as the function adds to the string
    // and does not overwrite it.
    AppendUtf8(replaced, 0xD800);
    AppendUtf8(replaced, 0x110000);
    EXPECT_EQ(replaced, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(TextTest, ControlCharactersAreCategoryCc)
{
    // The control characters are 0x00 to 0x1F and 0x7F to 0x9F, so both sides of each edge are
    // listed. Invisible characters such as U+200B and U+FEFF are not controls.
    const std::pair<char32_t, bool> cases[] = {
        {0x00, true},
        {0x09, true},
        {0x1F, true},
        {0x20, false},
        {0x7E, false},
        {0x7F, true},
        {0x85, true},
        {0x9F, true},
        {0xA0, false},
        {0x200B, false},
        {0x2028, false},
        {0xFEFF, false},
    };
    for (const auto& [point, control] : cases) {
        EXPECT_EQ(IsControl(point), control) << std::hex << static_cast<std::uint32_t>(point);
    }
    EXPECT_FALSE(ContainsControl("plain text \xC3\xA9"));
    EXPECT_TRUE(ContainsControl(std::string("a\0b", 3)));
    EXPECT_TRUE(ContainsControl("tab\there"));
    // U+0085 is stored as two bytes, so the search has to look at decoded code points and not at
    // single bytes below 0x20.
    EXPECT_TRUE(ContainsControl("next line \xC2\x85"));
    EXPECT_FALSE(ContainsControl("no-break \xC2\xA0 space"));
}

TEST(TextTest, TrimmingUsesUnicodeWhiteSpace)
{
    // White space goes from the ends only, so "a b" keeps its inner blank. Several of these
    // characters take two or three bytes and must be removed whole.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"abc", "abc"}, {"  abc  ", "abc"}, {"\t\n\v\f\r abc \r\n", "abc"},
        {"\xC2\xA0"
         "abc"
         "\xE3\x80\x80",
            "abc"}, // U+00A0, U+3000
        {"\xC2\x85"
         "a b"
         "\xE2\x80\xA8",
            "a b"}, // U+0085, U+2028
        {"\xE2\x80\x8A"
         "x"
         "\xE2\x81\x9F",
            "x"}, // U+200A, U+205F
        {"\xE2\x80\x8B"
         "x",
            "\xE2\x80\x8B"
            "x"}, // U+200B is not white space
        {"\xEF\xBB\xBF"
         "x",
            "\xEF\xBB\xBF"
            "x"}, // nor is U+FEFF
        {"   ", ""}, {" \xFF ", "\xFF"}, // ill-formed bytes are kept
    };
    for (const auto& [text, trimmed] : cases) {
        EXPECT_EQ(Trim(text), trimmed) << '"' << text << '"';
    }
    EXPECT_EQ(TrimStart("  a  "), "a  ");
    EXPECT_EQ(TrimEnd("  a  "), "  a");
    EXPECT_TRUE(IsWhiteSpace(0x1680));
    // U+180E is not white space, although U+1680 is.
    EXPECT_FALSE(IsWhiteSpace(0x180E));
}

TEST(TextTest, IntegersParseStrictlyAtTheLimits)
{
    // The whole text must be a number: a plus sign, blanks, a fraction, an exponent or a hex
    // prefix each make it fail. One past either limit gives no value rather than a wrapped or
    // clamped one.
    const std::pair<const char*, std::optional<std::int32_t>> cases32[] = {
        {"0", 0}, {"-0", 0}, {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()}, {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt}, {"+1", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt},
        {"1.0", std::nullopt}, {"1e3", std::nullopt}, {"0x10", std::nullopt}, {"", std::nullopt},
        {"-", std::nullopt}, {"\xD9\xA3", std::nullopt}, // an Arabic-Indic digit is not a digit here
    };
    for (const auto& [text, value] : cases32) {
        EXPECT_EQ(ParseInt32(text), value) << '"' << text << '"';
    }
    EXPECT_EQ(ParseInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(ParseInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(ParseInt64("9223372036854775808"), std::nullopt);

    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(-42), "-42");
    // The smallest value has no positive counterpart in 64 bits, so formatting it by negating
    // first would overflow.
    EXPECT_EQ(FormatInt(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(FormatInt(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
}

TEST(TextTest, DoublesFormatShortestAndInvariant)
{
    // Plain notation covers 0.0001 up to values below 1e15; outside that an exponent is used, so
    // 1e14 is written out and 1e15 becomes 1E+15. The exponent has a sign and at least two digits,
    // as in 1E-05. Negative zero keeps its sign.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {123456.789, "123456.789"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.5e-7, "1.5E-07"},
        {1e14, "100000000000000"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1.2345e20, "1.2345E+20"},
        {1.7976931348623157e308, "1.7976931348623157E+308"},
        {5e-324, "5E-324"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::nan(""), "NaN"},
    };
    for (const auto& [value, text] : cases) {
        // Comparing text also works for NaN, which is not equal to itself as a number.
        EXPECT_EQ(FormatDouble(value), text);
    }
}

} // namespace
} // namespace platform
