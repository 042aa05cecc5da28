#pragma once

// Records shared by the font library, the text layout and the labels. Sizes and positions here are
// in pixels of the face's pixel size; y grows downwards from the top of the text block.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The game's two faces; the numbers are the ones a draw command carries in fontFace.
enum class FontFace : int { Regular = 0, Bold = 1 };

enum class UiTextAlign { Left, Center, Right };
enum class UiVerticalAlign { Top, Middle, Bottom };

// What happens to lines that do not fit the height a label gives its text.
enum class UiTextOverflow {
    Overflow, // every line is laid out, even past the bottom
    Truncate, // lines that do not fit entirely are dropped
    Ellipsis, // as Truncate, and the last kept line ends in "…" when anything was dropped
};

// Coverage of one glyph for the front end's atlas. The bitmap's top-left pixel sits at
// (pen x + bearingX, baseline y - bearingY); alpha is width * height bytes, row by row.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int bearingX = 0;
    int bearingY = 0;
    int advance = 0;
    std::vector<std::uint8_t> alpha;
};

struct TextSize {
    float width = 0;
    float height = 0;
};

// One visible glyph: baseline origin within the text block. Spaces are left out.
struct TextGlyph {
    char32_t codepoint = 0;
    float x = 0;
    float y = 0;
};

struct TextLine {
    std::size_t firstGlyph = 0;
    std::size_t glyphCount = 0;
    float width = 0; // trailing spaces do not count
    float offsetX = 0; // where the alignment put the line's start
    float baseline = 0; // from the top of the block
};

struct TextSettings {
    FontFace face = FontFace::Regular;
    int pixelSize = 16;
    float wrapWidth = 0; // 0 or less: lines break only at line feeds
    UiTextAlign align = UiTextAlign::Left;
    float lineSpacing = 1.0f;
    float maxHeight = 0; // 0 or less: unbounded; used by Truncate and Ellipsis
    UiTextOverflow overflow = UiTextOverflow::Overflow;
};

struct TextLayout {
    std::vector<TextGlyph> glyphs;
    std::vector<TextLine> lines;
    float width = 0; // the block: the wrap width when wrapping, else the widest line
    float height = 0; // first line's full height plus one line step per further line
    float ascent = 0;
    float lineStep = 0;
    bool cut = false; // lines were dropped by Truncate or Ellipsis
};

} // namespace platform
