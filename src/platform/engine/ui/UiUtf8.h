#pragma once

// UTF-8 helpers for the UI: labels lay out code points, text fields count and delete them. Bytes
// that do not form a valid sequence read as U+FFFD each, so a bad string still shows something
// and never stops the layout.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class UiUtf8 {
public:
    static constexpr char32_t replacement = 0xFFFD;

    [[nodiscard]] static std::u32string Decode(std::string_view text);
    [[nodiscard]] static std::string Encode(std::u32string_view codepoints);
    static void Append(std::string& out, char32_t codepoint);

    // Number of code points.
    [[nodiscard]] static std::size_t Length(std::string_view text);
    // The first `count` code points of the text.
    [[nodiscard]] static std::string Prefix(std::string_view text, std::size_t count);
    // The text without its last code point ("" stays "").
    [[nodiscard]] static std::string DropLast(std::string_view text);
};

} // namespace platform
