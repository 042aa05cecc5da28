// The strict reader: what it refuses, what it reports as trailing, and how numbers and strings
// come out of it.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CaseName.h"
#include "platform/Errors.h"
#include "platform/Json.h"

namespace platform {
namespace {

using testing::CaseName;

using namespace std::string_literals;
using ::testing::HasSubstr;

// One input for the reader. CaseName turns the name into part of the test's name, so it must be
// unique within its suite and use only letters, digits and underscores.
struct TextCase {
    std::string name;
    std::string text;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter.
// Without it the struct would be printed as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

// Wraps the inner text in arrays, so Nested(3) gives [[[1]]].
std::string Nested(std::size_t depth, std::string_view inner = "1")
{
    return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

// Writes members m0, m1 and so on, each with its index as value. With an extra name that repeats
// one of them, the result is a duplicate at the very end: ObjectWithMembers(2, "m0") gives
// {"m0":0,"m1":1,"m0":true}.
std::string ObjectWithMembers(std::size_t count, std::string_view extraName = {})
{
    std::string text = "{";
    for (std::size_t i = 0; i < count; ++i) {
        text += "\"m" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    }
    if (!extraName.empty()) {
        text += "\"" + std::string(extraName) + "\":true,";
    }
    // Turns the last comma into the closing brace. This needs at least one member, because with
    // none it would overwrite the opening brace.
    text.back() = '}';
    return text;
}

class Refused : public ::testing::TestWithParam<TextCase> { };

TEST_P(Refused, RaisesJsonSyntaxError)
{
    EXPECT_THROW((void)ReadJson(GetParam().text), JsonSyntaxError) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(RepeatedNames, Refused,
    ::testing::Values(TextCase{"TopLevel", R"({"a":1,"a":1})"},
        TextCase{"TopLevelAfterOthers", R"({"a":1,"b":2,"a":3})"},
        TextCase{"Nested", R"({"x":{"a":1,"b":{},"a":2}})"},
        TextCase{"DeepInArray", R"([{"ok":1},[{"k":{"v":1,"v":2}}]])"},
        TextCase{"DifferentValueTypes", R"({"a":null,"a":[1]})"}, TextCase{"EmptyName", R"({"":1,"":2})"},
        TextCase{"EscapedSpelling", R"({"a":1,"\u0061":2})"},
        // Past the point where names are hashed rather than compared one by one.
        TextCase{"LargeObjectRepeatsFirst", ObjectWithMembers(40, "m0")},
        TextCase{"LargeObjectRepeatsLast", ObjectWithMembers(40, "m39")},
        TextCase{"RepeatAtHashSwitch", ObjectWithMembers(16, "m15")},
        TextCase{"RepeatJustBeforeSwitch", ObjectWithMembers(15, "m3")}),
    CaseName);

// An integer outside the signed 64-bit range is refused, not rounded to a double or kept as
// unsigned. The first two cases are one step beyond each end of the range.
INSTANTIATE_TEST_SUITE_P(IntegerRange, Refused,
    ::testing::Values(TextCase{"OneAboveInt64Max", "9223372036854775808"},
        TextCase{"OneBelowInt64Min", "-9223372036854775809"}, TextCase{"Uint64Max", "18446744073709551615"},
        TextCase{"AboveUint64", "18446744073709551616"},
        TextCase{"ThirtyDigits", "123456789012345678901234567890"},
        TextCase{"ThirtyDigitsNegative", "-123456789012345678901234567890"},
        TextCase{"InsideObject", R"({"revision":9223372036854775808})"},
        TextCase{"InsideArray", "[1,2,99999999999999999999]"}),
    CaseName);

// Raw literals hand the backslash escapes to the parser, while ordinary literals put the bytes
// themselves into the text. The s suffix is needed wherever a NUL occurs, as a plain C string
// would end there. Among the bytes, ed a0 80 would encode the surrogate U+D800, and f4 90 80 80
// would be U+110000, one past the last code point.
INSTANTIATE_TEST_SUITE_P(Strings, Refused,
    ::testing::Values(TextCase{"LoneHighSurrogate", R"("\ud800")"},
        TextCase{"LoneLowSurrogate", R"("\udc00")"}, TextCase{"HighSurrogateThenLetter", R"("\ud83dA")"},
        TextCase{"HighSurrogateThenHigh", R"("\ud83d\ud83d")"},
        TextCase{"LoneSurrogateInName", R"({"\udfff":1})"}, TextCase{"RawNul", "\"a\0b\""s},
        TextCase{"RawNewline", "\"a\nb\""}, TextCase{"RawTab", "\"a\tb\""},
        TextCase{"RawUnitSeparator", "\"\x1f\""}, TextCase{"RawControlInName", "{\"a\x01\":1}"},
        TextCase{"LoneContinuationByte", "\"\x80\""}, TextCase{"TruncatedTwoByte", "\"\xc3\""},
        TextCase{"OverlongSlash", "\"\xc0\xaf\""}, TextCase{"OverlongThreeByte", "\"\xe0\x80\xaf\""},
        TextCase{"EncodedSurrogate", "\"\xed\xa0\x80\""},
        TextCase{"PastLastCodePoint", "\"\xf4\x90\x80\x80\""}, TextCase{"InvalidByteFE", "\"\xfe\""},
        TextCase{"InvalidUtf8InName", "{\"\xff\":1}"}, TextCase{"InvalidUtf8After", "[1]\xff"},
        TextCase{"BadEscape", R"("\x41")"}, TextCase{"ShortUnicodeEscape", R"("\u12")"},
        TextCase{"Unterminated", "\"abc"}),
    CaseName);

// Each text breaks within or before its first value, so there is no value to return. The decimal
// 1e400 has valid syntax but lies beyond the range of a double.
INSTANTIATE_TEST_SUITE_P(Malformed, Refused,
    ::testing::Values(TextCase{"Empty", ""}, TextCase{"OnlyWhitespace", " \n\t "},
        TextCase{"OpenObject", "{"}, TextCase{"TrailingComma", "[1,]"},
        TextCase{"TrailingCommaInObject", R"({"a":1,})"}, TextCase{"SingleQuotes", "{'a':1}"},
        TextCase{"BareName", "{a:1}"}, TextCase{"MissingValue", R"({"a":})"},
        // Text after a broken first value is part of the broken value, never "trailing".
        TextCase{"BrokenValueThenMore", R"({"a":}{"b":1})"}, TextCase{"Comment", "/* c */{}"},
        TextCase{"LineCommentInside", "{// c\n}"}, TextCase{"NaN", "NaN"}, TextCase{"Infinity", "-Infinity"},
        TextCase{"PlusSign", "+1"}, TextCase{"BareFraction", ".5"}, TextCase{"DotWithoutDigits", "1."},
        TextCase{"ExponentWithoutDigits", "1e"}, TextCase{"DecimalOverflow", "1e400"},
        TextCase{"NulInsideValue", "[1,\0 2]"s}, TextCase{"NulOnly", "\0"s},
        TextCase{"ByteOrderMarkNotFirst", " \xef\xbb\xbf{}"}, TextCase{"Capitalised", "True"}),
    CaseName);

TEST(ReadJson, MalformedTextCarriesTheParserMessage)
{
    try {
        (void)ReadJson("[1,]");
        // FAIL leaves the test at once, so the second half runs only if the first text was
        // refused.
        FAIL() << "no error";
    } catch (const JsonSyntaxError& error) {
        EXPECT_THAT(error.what(), HasSubstr("syntax error"));
    }
    try {
        (void)ReadJson(R"({"a":1,"a":2})");
        FAIL() << "no error";
    } catch (const JsonSyntaxError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Repeated member name"));
    }
}

TEST(ReadJson, TextThatIsNotUtf8IsMalformedAtItsByte)
{
    // Positions count bytes from zero: in the first text six bytes come before \xff, so it is byte
    // 6. The last text also has a syntax error at byte 3, yet the encoding error is the one
    // reported, and a cut-off sequence is reported at its first byte.
    const std::pair<std::string, std::string> cases[] = {
        {"{\"a\":\"\xff\"}", "Invalid UTF-8 at byte 6."},
        {"{\"sha256\":\"00\",\"payload\":\"\xff\"}", "Invalid UTF-8 at byte 26."},
        // Refused even where the parser would stop before it: after the value, or past an error.
        {"{}  \xc3", "Invalid UTF-8 at byte 4."},
        {"[1,]\xe0\x80", "Invalid UTF-8 at byte 4."},
    };
    for (const auto& [text, message] : cases) {
        try {
            (void)ReadJson(text);
            ADD_FAILURE() << "no error for " << message;
        } catch (const JsonSyntaxError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

// A text whose first value is complete, with whether anything but whitespace follows it.
struct TrailingCase {
    std::string name;
    std::string text;
    std::string firstValue; // compact text of the value returned
    bool trailing;
};

void PrintTo(const TrailingCase& c, std::ostream* os)
{
    *os << c.name;
}

class Trailing : public ::testing::TestWithParam<TrailingCase> { };

TEST_P(Trailing, IsReportedWithTheFirstValue)
{
    const auto& c = GetParam();
    // Trailing text raises no exception. The reader returns the first value and sets a flag, which
    // leaves the decision to the caller.
    const JsonReadResult read = ReadJson(c.text);
    EXPECT_EQ(read.trailing, c.trailing);
    EXPECT_EQ(WriteCompact(read.value), c.firstValue);
}

// The first value ends where its grammar does: 01 reads as 0 with 1 left over, and 0x10 as 0 with
// x10 left over. In contrast, 1. and 1e are refused, since there the number has begun its fraction
// or exponent without finishing it.
INSTANTIATE_TEST_SUITE_P(ReadJson, Trailing,
    ::testing::Values(TrailingCase{"TwoObjects", R"({"a":1}{"b":2})", R"({"a":1})", true},
        TrailingCase{"TwoObjectsSpaced", "{\"a\":1}\n {\"b\":2}", R"({"a":1})", true},
        TrailingCase{"Garbage", "{}x", "{}", true}, TrailingCase{"LoneComma", "{} ,", "{}", true},
        TrailingCase{"UnterminatedStringAfter", "[1] \"abc", "[1]", true},
        TrailingCase{"CommentAfter", "{} // done", "{}", true}, TrailingCase{"NulAfter", "{}\0"s, "{}", true},
        TrailingCase{"NulThenObject", "{}\0{}"s, "{}", true}, TrailingCase{"TwoScalars", "1 2", "1", true},
        TrailingCase{"TwoStrings", R"("a""b")", R"("a")", true},
        TrailingCase{"LiteralThenLetters", "truex", "true", true},
        TrailingCase{"LeadingZero", "01", "0", true}, TrailingCase{"HexNumber", "0x10", "0", true},
        TrailingCase{"WhitespaceOnly", "  {\"a\":[1,2]} \t\r\n  ", R"({"a":[1,2]})", false},
        TrailingCase{"NothingAfter", "[]", "[]", false},
        TrailingCase{"ScalarAlone", " \"s\" ", R"("s")", false},
        // A byte order mark that an editor put at the very start of a file is skipped.
        TrailingCase{"LeadingByteOrderMark", "\xef\xbb\xbf{}", "{}", false}),
    CaseName);

// The last field is the text expected when the value is written out again.
struct NumberCase {
    std::string name;
    std::string text;
    bool integer;
    std::string written;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.name;
}

class Numbers : public ::testing::TestWithParam<NumberCase> { };

TEST_P(Numbers, KeepTheirKindAndText)
{
    const auto& c = GetParam();
    const Json value = ReadJson(c.text).value;
    // The two kinds exclude each other, so the same flag answers both questions.
    EXPECT_EQ(IsIntegerToken(value), c.integer);
    EXPECT_EQ(IsDecimalToken(value), !c.integer);
    // Decimals keep their original text, but they must not be mistaken for JSON strings.
    EXPECT_FALSE(value.is_string());
    if (c.integer) {
        // Never the library's unsigned kind: readers compare against signed limits.
        EXPECT_EQ(value.type(), Json::value_t::number_integer);
    } else {
        EXPECT_FALSE(value.is_number()) << "a decimal must never pass for an integer";
        EXPECT_EQ(DecimalText(value), c.written);
    }
    EXPECT_EQ(WriteCompact(value), c.written);
    // Writes the value inside an array as well, so that numbers nested in a container keep their
    // text too.
    EXPECT_EQ(WriteCompact(Json::array({value})), "[" + c.written + "]");
}

// A point or an exponent makes a number a decimal, even when its value is whole, as in 1.0 or 1e0.
// Decimals come back character for character, including -0.0 and 0.10, whereas the integer -0
// loses its sign. Underflow is accepted because 1e-400 is merely close to zero, unlike 1e400,
// which is refused above.
INSTANTIATE_TEST_SUITE_P(ReadJson, Numbers,
    ::testing::Values(NumberCase{"Zero", "0", true, "0"}, NumberCase{"NegativeZero", "-0", true, "0"},
        NumberCase{"Int64Max", "9223372036854775807", true, "9223372036854775807"},
        NumberCase{"Int64Min", "-9223372036854775808", true, "-9223372036854775808"},
        NumberCase{"Int32Max", "2147483647", true, "2147483647"},
        NumberCase{"OnePointZero", "1.0", false, "1.0"}, NumberCase{"OneEZero", "1e0", false, "1e0"},
        NumberCase{"CapitalExponent", "1E+2", false, "1E+2"},
        NumberCase{"NegativeZeroDecimal", "-0.0", false, "-0.0"},
        NumberCase{"TrailingZeroKept", "0.10", false, "0.10"},
        NumberCase{"MoreDigitsThanADouble", "3.14159265358979323846264338327950288", false,
            "3.14159265358979323846264338327950288"},
        NumberCase{
            "HugeButFinite", "123456789012345678901234567890.5", false, "123456789012345678901234567890.5"},
        NumberCase{"Underflow", "1e-400", false, "1e-400"},
        NumberCase{"NegativeExponent", "-2.5e-3", false, "-2.5e-3"}),
    CaseName);

TEST(ReadJson, IntegersReadAsSigned64Bit)
{
    const Json value = ReadJson(R"({"max":9223372036854775807,"min":-9223372036854775808})").value;
    EXPECT_EQ(value["max"].get<std::int64_t>(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(value["min"].get<std::int64_t>(), std::numeric_limits<std::int64_t>::min());
}

TEST(Int32Value, KeepsWhatFitsAndRefusesTheRest)
{
    EXPECT_EQ(Int32Value(ReadJson("2147483647").value), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Int32Value(ReadJson("-2147483648").value), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Int32Value(ReadJson("0").value), 0);
    EXPECT_EQ(Int32Value(ReadJson("2147483648").value), std::nullopt);
    EXPECT_EQ(Int32Value(ReadJson("-2147483649").value), std::nullopt);
    // Built in code as unsigned: read as signed these would wrap round to -1 and 1.
    EXPECT_EQ(Int32Value(Json(std::numeric_limits<std::uint64_t>::max())), std::nullopt);
    EXPECT_EQ(Int32Value(Json((std::uint64_t{1} << 32) | 1)), std::nullopt);
    // Being unsigned is no reason for refusal; only the size of the value counts.
    EXPECT_EQ(Int32Value(Json(std::uint64_t{7})), 7);
    // An integer that does not fit gives nullopt, but a value of the wrong kind is an error. That
    // holds for 1.0 even though it is whole, and for a string of digits.
    EXPECT_THROW((void)Int32Value(ReadJson("1.0").value), TypeConversionError);
    EXPECT_THROW((void)Int32Value(Json("7")), TypeConversionError);
}

TEST(ReadJson, DepthLimit)
{
    // Without options the limit is 64 levels, and level 64 itself is still allowed.
    EXPECT_NO_THROW((void)ReadJson(Nested(64)));
    EXPECT_THROW((void)ReadJson(Nested(65)), JsonSyntaxError);

    // Objects and arrays count alike, and scalars add no level: {"a":[1]} has depth 2, and
    // {"a":[[1]]} has depth 3.
    const JsonReadOptions two{.maxDepth = 2};
    EXPECT_NO_THROW((void)ReadJson(R"({"a":[1]})", two));
    EXPECT_THROW((void)ReadJson(R"({"a":[[1]]})", two), JsonSyntaxError);
    EXPECT_THROW((void)ReadJson(R"({"a":{"b":{}}})", two), JsonSyntaxError);
    // Siblings do not add up: depth is how deep, not how many.
    EXPECT_NO_THROW((void)ReadJson(R"([[1],[2],{"a":1},[]])", two));

    // With a limit of zero only a scalar can be read, since even an empty array is one level deep.
    const JsonReadOptions none{.maxDepth = 0};
    EXPECT_NO_THROW((void)ReadJson("\"scalar\"", none));
    EXPECT_THROW((void)ReadJson("[]", none), JsonSyntaxError);

    // A hostile text far deeper than any limit is refused, not a stack overflow.
    EXPECT_THROW((void)ReadJson(std::string(1'000'000, '[')), JsonSyntaxError);
}

TEST(ReadJson, StringsAreDecodedAndNeverReinterpreted)
{
    const Json value = ReadJson(
        R"({"when":"2024-05-01T08:30:00Z","e":"\u00e9","smile":"\ud83d\ude00","raw":"é😀","esc":"\"\\\/\b\f\n\r\t"})")
                           .value;
    EXPECT_EQ(value["when"].get<std::string>(), "2024-05-01T08:30:00Z");
    EXPECT_EQ(value["e"].get<std::string>(), "\xc3\xa9");
    EXPECT_EQ(value["smile"].get<std::string>(), "\xf0\x9f\x98\x80");
    EXPECT_EQ(value["raw"].get<std::string>(), "\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(value["esc"].get<std::string>(), "\"\\/\b\f\n\r\t");
}

TEST(ReadJson, KeepsMemberOrderAndEveryKind)
{
    // The text is already compact, so writing the value must give it back exactly, with members in
    // their original order and 2.50 with its last zero.
    const std::string text = R"({"z":1,"a":{"y":[true,false,null],"b":"s"},"m":[],"k":{},"d":2.50,"n":-7})";
    const Json value = ReadJson(text).value;
    std::string names;
    for (const auto& [name, member] : value.items()) {
        names += name;
    }
    EXPECT_EQ(names, "zamkdn");
    EXPECT_EQ(WriteCompact(value), text);
}

TEST(ReadJson, LargeObjectsKeepEveryMember)
{
    const Json value = ReadJson(ObjectWithMembers(500)).value;
    // Asserted, so that the lookups below run only on an object with all its members.
    ASSERT_EQ(value.size(), 500U);
    EXPECT_EQ(value["m0"].get<int>(), 0);
    EXPECT_EQ(value["m499"].get<int>(), 499);
    EXPECT_EQ(WriteCompact(value), ObjectWithMembers(500));
}

} // namespace
} // namespace platform
