// The strict readers every profile and payload rule is built from: the object reader, the
// integer reader and the token readers, each walked through its boundaries.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProfileTestSupport.h"
#include "profile/PlayerProfile.h"
#include "profile/StoreCatalog.h"

namespace TarvoIntegration {
namespace {

using platform::Json;
using testing::Format;
using testing::Raised;
using testing::RaisedBy;

// Parses a text into the value that the token readers below are tried on. It calls the platform
// reader directly, so those tests do not depend on StoreCatalog::ReadObject.
Json Read(const std::string& text)
{
    return platform::ReadJson(text).value;
}

TEST(StoreCatalogReadObject, AcceptsExactlyOneObject)
{
    // A null message means that only the kind of error is compared, which the syntax error rows
    // use.
    struct Case {
        const char* text;
        std::optional<std::string> refusedKind; // nullopt: accepted
        const char* message = nullptr;
    };
    // Two kinds of refusal are kept apart. A complete object followed by a second value is a
    // FormatError, while broken text, a root that is not an object, or a repeated name at any
    // tested depth is a JsonSyntaxError. The last two rows lie one step outside the signed 64-bit
    // range, so such numbers are refused during parsing, before an integer reader sees them.
    const std::vector<Case> cases{
        {R"({"a":1})", std::nullopt},
        {"  {\"a\":[1,2]}\n\t ", std::nullopt},
        {"{}", std::nullopt},
        {R"({"a":1}{"b":2})", "FormatError", "Trailing JSON content."},
        {R"({"a":1} 5)", "FormatError", "Trailing JSON content."},
        {R"({"a":1,"a":2})", "JsonSyntaxError"},
        {R"({"o":{"x":1,"x":1}})", "JsonSyntaxError"},
        {"", "JsonSyntaxError"},
        {"   ", "JsonSyntaxError"},
        {"[1,2]", "JsonSyntaxError"},
        {"\"text\"", "JsonSyntaxError"},
        {"42", "JsonSyntaxError"},
        {"null", "JsonSyntaxError"},
        {R"({"a":)", "JsonSyntaxError"},
        {R"({"a":1,})", "JsonSyntaxError"},
        {R"({"big":9223372036854775808})", "JsonSyntaxError"},
        {R"({"big":-9223372036854775809})", "JsonSyntaxError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto raised = RaisedBy([&] { static_cast<void>(StoreCatalog::ReadObject(c.text)); });
        if (!c.refusedKind) {
            EXPECT_EQ(raised, std::nullopt);
            continue;
        }
        // Ends the test if nothing was raised, because the next lines dereference the optional.
        ASSERT_TRUE(raised.has_value());
        EXPECT_EQ(raised->kind, *c.refusedKind);
        if (c.message != nullptr) {
            EXPECT_EQ(raised->message, c.message);
        }
    }
}

TEST(StoreCatalogReadObject, KeepsMemberOrderAndNumberKinds)
{
    // The names are deliberately out of alphabetical order: a container that sorts its keys would
    // give a, m, z and fail the check below.
    const Json value = StoreCatalog::ReadObject(R"({"z":1,"a":1.0,"m":"2024-01-01T00:00:00Z"})");
    std::vector<std::string> names;
    for (const auto& [name, member] : value.items()) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_TRUE(platform::IsIntegerToken(value["z"]));
    // 1.0 has a whole value but was written with a fraction, so it must not count as an integer.
    // The integer readers rely on this distinction surviving the parse.
    EXPECT_FALSE(platform::IsIntegerToken(value["a"]));
    // Date-looking strings stay exactly as written.
    EXPECT_EQ(value["m"], "2024-01-01T00:00:00Z");
}

TEST(StoreCatalogInteger, AcceptsZeroToInt32Max)
{
    struct Case {
        const char* json; // the value of member "v"; nullptr: member absent
        std::optional<std::int32_t> accepted;
        const char* message = nullptr;
    };
    // The kind of token is judged before its size: 1.0 and 1e0 give "Integer required." although
    // their value would fit, while 2147483648, one above the 32-bit maximum, gives "Integer out of
    // range." Minus zero is accepted as 0. A JSON null and an absent member get the same message.
    const std::vector<Case> cases{
        {"0", 0},
        {"1", 1},
        {"2147483647", 2147483647},
        {"-0", 0},
        {"-1", std::nullopt, "Integer out of range."},
        {"2147483648", std::nullopt, "Integer out of range."},
        {"-9223372036854775808", std::nullopt, "Integer out of range."},
        {"9223372036854775807", std::nullopt, "Integer out of range."},
        {"1.0", std::nullopt, "Integer required."},
        {"1e0", std::nullopt, "Integer required."},
        {"\"5\"", std::nullopt, "Integer required."},
        {"true", std::nullopt, "Integer required."},
        {"null", std::nullopt, "Integer required."},
        {"[1]", std::nullopt, "Integer required."},
        {nullptr, std::nullopt, "Integer required."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json == nullptr ? "absent" : c.json);
        // A null json pointer stands for a member that does not exist, so the holder stays an
        // empty object and the reader receives whatever Member gives for an unknown name.
        const Json holder = c.json == nullptr ? Json::object() : Read(std::string("{\"v\":") + c.json + "}");
        const Json* token = PlayerProfile::Member(holder, "v");
        if (c.accepted) {
            EXPECT_EQ(StoreCatalog::Integer(token), *c.accepted);
        } else {
            EXPECT_EQ(RaisedBy([&] { static_cast<void>(StoreCatalog::Integer(token)); }), Format(c.message));
        }
    }
}

TEST(StoreCatalogInteger, ReadsValuesBuiltInCodeAsUnsigned)
{
    const Json small = std::uint64_t{7};
    // 2 to the power of 40 is 1099511627776, whose low 32 bits are all zero. Narrowing it before
    // checking the range would give a plausible 0 in place of the error.
    const Json large = std::uint64_t{1} << 40;
    EXPECT_EQ(StoreCatalog::Integer(&small), 7);
    EXPECT_EQ(
        RaisedBy([&] { static_cast<void>(StoreCatalog::Integer(&large)); }), Format("Integer out of range."));
}

TEST(PlayerProfileNonNegativeLong, AcceptsZeroToInt64Max)
{
    struct Case {
        const char* json;
        std::optional<std::int64_t> accepted;
        const char* message = nullptr;
    };
    // Unlike StoreCatalog::Integer, this reader has its own message for negative numbers and
    // accepts values up to the 64-bit maximum. No row goes above that, since the ReadObject cases
    // show such a number failing as a syntax error.
    const std::vector<Case> cases{
        {"0", 0},
        {"9223372036854775807", INT64_MAX},
        {"-1", std::nullopt, "Negative value."},
        {"-9223372036854775808", std::nullopt, "Negative value."},
        {"1.0", std::nullopt, "Integer required."},
        {"\"1\"", std::nullopt, "Integer required."},
        {nullptr, std::nullopt, "Integer required."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json == nullptr ? "absent" : c.json);
        const Json holder = c.json == nullptr ? Json::object() : Read(std::string("{\"v\":") + c.json + "}");
        const Json* token = PlayerProfile::Member(holder, "v");
        if (c.accepted) {
            EXPECT_EQ(PlayerProfile::NonNegativeLong(token), *c.accepted);
        } else {
            EXPECT_EQ(RaisedBy([&] { static_cast<void>(PlayerProfile::NonNegativeLong(token)); }),
                Format(c.message));
        }
    }
}

TEST(PlayerProfileTokenReaders, RefuseEveryOtherKindWithTheirMessage)
{
    // One row per token kind; each reader accepts exactly its own kind.
    const Json holder = Read(R"({"s":"text","o":{"a":1},"b":false,"i":3,"d":1.5,"n":null,"a":[]})");
    // Each entry is the name of a member in the holder, except "absent", which matches none. A
    // missing member must be refused with the same message as one of the wrong kind.
    const std::vector<std::string> kinds{"s", "o", "b", "i", "d", "n", "a", "absent"};
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        const Json* token = PlayerProfile::Member(holder, kind);
        const auto text = RaisedBy([&] { static_cast<void>(PlayerProfile::Text(token)); });
        const auto object = RaisedBy([&] { static_cast<void>(PlayerProfile::Object(token)); });
        const auto boolean = RaisedBy([&] { PlayerProfile::Boolean(token); });
        // An empty optional means nothing was raised, which is expected just for the reader's own
        // kind. Note that "i" and "n" are refused by all three readers: no number or null is
        // converted.
        EXPECT_EQ(text, kind == "s" ? std::nullopt : std::optional(Format("String required.")));
        EXPECT_EQ(object, kind == "o" ? std::nullopt : std::optional(Format("Object required.")));
        EXPECT_EQ(boolean, kind == "b" ? std::nullopt : std::optional(Format("Boolean required.")));
    }
    // The loop discards the results, so the values are checked here. The boolean is false on
    // purpose, to show that a stored false is returned and not mistaken for a missing value.
    EXPECT_EQ(PlayerProfile::Text(PlayerProfile::Member(holder, "s")), "text");
    EXPECT_FALSE(PlayerProfile::Boolean(PlayerProfile::Member(holder, "b")));
}

TEST(PlayerProfileTicks, AcceptsDigitsUpToTheLastTick)
{
    struct Case {
        // The token is a Json value and not text to parse, so the nullptr row below is a JSON
        // null. The null pointer of an absent member is a separate case, tried after the loop.
        Json token;
        std::optional<std::int64_t> accepted;
        const char* message = nullptr;
    };
    // The limit is on the value and not on the length: the row with many leading zeros has more
    // digits than the maximum and still reads as 5. 3155378975999999999 is the last value accepted
    // and the next one is refused. The row of nines would not fit in 64 bits and must fail rather
    // than wrap around. Only ASCII digits count, so signs, spaces, fractions and exponents are
    // refused.
    const std::vector<Case> cases{
        {"0", 0},
        {"3155378975999999999", 3155378975999999999},
        {"638712000000000000", 638712000000000000},
        {"0000000000000000000000000005", 5},
        {"3155378976000000000", std::nullopt, "Invalid timestamp."},
        {"99999999999999999999999", std::nullopt, "Invalid timestamp."},
        {"", std::nullopt, "Invalid timestamp."},
        {"+5", std::nullopt, "Invalid timestamp."},
        {"-5", std::nullopt, "Invalid timestamp."},
        {" 5", std::nullopt, "Invalid timestamp."},
        {"5 ", std::nullopt, "Invalid timestamp."},
        {"5.0", std::nullopt, "Invalid timestamp."},
        {"1e5", std::nullopt, "Invalid timestamp."},
        {"\xd9\xa5", std::nullopt, "Invalid timestamp."}, // ARABIC-INDIC DIGIT FIVE
        {5, std::nullopt, "String required."},
        {nullptr, std::nullopt, "String required."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::WriteCompact(c.token));
        if (c.accepted) {
            EXPECT_EQ(PlayerProfile::Ticks(&c.token), *c.accepted);
        } else {
            EXPECT_EQ(RaisedBy([&] { PlayerProfile::Ticks(&c.token); }), Format(c.message));
        }
    }
    EXPECT_EQ(RaisedBy([] { PlayerProfile::Ticks(nullptr); }), Format("String required."));
}

TEST(PlayerProfileIdentity, FollowsTheIdentifierRule)
{
    // The value is a std::string so that it can hold a NUL byte. The label is what the trace
    // shows, since many values are very long or unprintable.
    struct Case {
        std::string value;
        bool accepted;
        const char* label;
    };
    const std::string emoji = "\xf0\x9f\x98\x80"; // one code point, two UTF-16 units
    // Length is counted in UTF-16 units, not bytes: 1022 letters plus the emoji make 1024 units
    // and pass, though they take 1026 bytes, while 1023 letters plus the emoji make 1025 and fail.
    // Some literals are split because a hex escape would otherwise swallow the following e as
    // another digit, and the NUL row passes its length so that the string does not end at the NUL.
    const std::vector<Case> cases{
        {"owner-1", true, "plain"},
        {"a", true, "one character"},
        {"a b", true, "inner space"},
        {"\xc3\xa9t\xc3\xa9", true, "accented"},
        {std::string(1024, 'x'), true, "exactly 1024 units"},
        {std::string(1025, 'x'), false, "1025 units"},
        {std::string(1022, 'x') + emoji, true, "1024 units with a surrogate pair"},
        {std::string(1023, 'x') + emoji, false, "1025 units with a surrogate pair"},
        {std::string(1023, 'x') + "\xc3\xa9", true, "a two-byte character is one unit"},
        {"", false, "empty"},
        {" ", false, "only space"},
        {"\t\n", false, "only white space"},
        {"owner ", false, "trailing space"},
        {" owner", false, "leading space"},
        {"owner\xe3\x80\x80", false, "trailing ideographic space"},
        {"\xc2\xa0owner", false, "leading no-break space"},
        {"own\ter", false, "tab inside"},
        {"own\ner", false, "line feed inside"},
        {std::string("own\0er", 6), false, "NUL inside"},
        {"own\x7f"
         "er",
            false, "DEL inside"},
        {"own\xc2\x85"
         "er",
            false, "C1 control inside"},
        {"own\xff"
         "er",
            false, "ill-formed UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto raised = RaisedBy([&] { PlayerProfile::Identity(c.value); });
        EXPECT_EQ(raised, c.accepted ? std::nullopt : std::optional(Format("Invalid identifier.")));
    }

    // Keys are checked eight bytes at a time: every byte value at every place of a block (and
    // of the short rest after it). A lone byte is accepted exactly when it is printable ASCII.
    for (int byte = 0; byte < 256; ++byte) {
        // The key has 20 bytes: two blocks of eight and a rest of four. The first and last places
        // are left out because a space is accepted inside a key but refused at either end, which
        // would break the simple rule below.
        for (std::size_t at = 1; at < 19; ++at) {
            std::string value(20, 'k');
            value[at] = static_cast<char>(byte);
            // The upper bound leaves out 0x7F, the DEL character. Bytes from 0x80 up are refused
            // because one standing alone between ASCII letters is ill-formed UTF-8.
            const bool accepted = byte >= 0x20 && byte <= 0x7E;
            EXPECT_EQ(RaisedBy([&] { PlayerProfile::Identity(value); }).has_value(), !accepted)
                << "byte " << byte << " at " << at;
        }
    }
}

TEST(PlayerProfileFields, RequiresExactlyTheNamedMembers)
{
    struct Case {
        const char* json;
        bool accepted;
    };
    // Only the names matter: their order is free, and null or an array is fine as a value. The row
    // with a and c has the right number of members but a wrong name, so counting alone is not
    // enough. Names are case-sensitive.
    const std::vector<Case> cases{
        {R"({"a":1,"b":2})", true},
        {R"({"b":null,"a":[]})", true},
        {R"({"a":1})", false},
        {R"({"a":1,"b":2,"c":3})", false},
        {R"({"a":1,"c":2})", false},
        {R"({"A":1,"b":2})", false},
        {"{}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const Json value = Read(c.json);
        const auto raised = RaisedBy([&] { PlayerProfile::Fields(value, {"a", "b"}); });
        EXPECT_EQ(raised,
            c.accepted ? std::nullopt : std::optional(Format("Incomplete or unknown profile fields.")));
    }
    // An empty array has no members, and no names are asked for, so a check of count and names
    // alone would let it pass. It must be refused for not being an object.
    EXPECT_EQ(RaisedBy([] { PlayerProfile::Fields(Json::array(), {}); }),
        Format("Incomplete or unknown profile fields."));
}

} // namespace
} // namespace TarvoIntegration
