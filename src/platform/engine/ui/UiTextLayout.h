#pragma once

// Breaks text into lines and places its glyphs with one face at one size: line feeds always
// break, a wrap width breaks at spaces, and a word longer than the wrap width is broken between
// letters. Measuring is laying out and reading the block size, so a label's preferred size and
// what it draws never disagree.

#include "platform/engine/ui/FontTypes.h"

#include <string_view>

namespace platform {

class Font;

class UiTextLayout {
public:
    [[nodiscard]] static TextLayout Build(Font& font, std::u32string_view text, const TextSettings& settings);

    static constexpr char32_t ellipsis = 0x2026;
};

} // namespace platform
