/*
 * Checks the UTF-8 helpers on text with characters of one to four bytes and on malformed input,
 * which must decode to replacement characters.
 */
#include "platform/engine/ui/UiUtf8.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(UiUtf8Test, DecodesAndEncodesRoundTrip)
{
    // Four characters in ten bytes (1 + 2 + 3 + 4), so counting bytes would show up in Length and
    // Prefix.
    const std::string text = "a\xc3\xa9\xe2\x80\xa6\xf0\x9f\x98\x80"; // a, é, …, an emoji
    const std::u32string decoded = UiUtf8::Decode(text);
    EXPECT_EQ(decoded, (std::u32string{U'a', U'é', 0x2026, 0x1F600}));
    EXPECT_EQ(UiUtf8::Encode(decoded), text);
    EXPECT_EQ(UiUtf8::Length(text), 4u);
    EXPECT_EQ(UiUtf8::Prefix(text, 2), "a\xc3\xa9");
    EXPECT_EQ(UiUtf8::Prefix(text, 10), text);
    EXPECT_EQ(UiUtf8::DropLast(text), "a\xc3\xa9\xe2\x80\xa6");
    EXPECT_EQ(UiUtf8::DropLast(""), "");
}

TEST(UiUtf8Test, BrokenSequencesReadAsReplacements)
{
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    // A refused byte uses up only itself, and decoding goes on with the next one. So "(" survives
    // after a bad lead byte, and the four-byte sequence gives four replacements.
    const Case cases[] = {
        {"\xff", {UiUtf8::replacement}}, {"\xc3", {UiUtf8::replacement}}, // cut short at the end
        {"\xc3(", {UiUtf8::replacement, U'('}}, // bad continuation
        {"\xc0\xaf", {UiUtf8::replacement, UiUtf8::replacement}}, // overlong "/"
        {"\xed\xa0\x80", {UiUtf8::replacement, UiUtf8::replacement, UiUtf8::replacement}}, // surrogate
        {"\xf4\x90\x80\x80", std::u32string(4, UiUtf8::replacement)}, // past U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UiUtf8::Decode(c.bytes), c.expected);
    }
    // A lone surrogate has no UTF-8 form, so it is written as U+FFFD.
    EXPECT_EQ(UiUtf8::Encode(std::u32string{0xD800}), "\xef\xbf\xbd");
}

} // namespace
} // namespace platform
