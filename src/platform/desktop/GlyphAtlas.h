#pragma once

// The glyph atlas the UI text is drawn from: one 8-bit coverage page where each glyph of each
// (face, pixel size) is packed once, on first use, in rows ("shelves"). The page grows taller
// when a row no longer fits and starts over empty once it would pass its largest size, so a game
// that cycles through many sizes cannot grow it without bound. Positions are kept in atlas
// pixels: growing the page never moves a glyph already packed. No GL here; the renderer uploads
// the rows that changed.

#include "platform/engine/ui/FontTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {

struct AtlasGlyph {
    int x = 0, y = 0; // top-left in the page, pixels
    int width = 0, height = 0; // 0 for blank glyphs (space)
    int bearingX = 0, bearingY = 0;
    int advance = 0;
};

class GlyphAtlas {
public:
    using GlyphSource = std::function<GlyphBitmap(FontFace face, int pixelSize, char32_t codepoint)>;

    GlyphAtlas(GlyphSource source, int width = 1024, int initialHeight = 512, int maxHeight = 4096);

    // The glyph, packing it first when it is new. Empty when it does not fit even an empty page.
    [[nodiscard]] std::optional<AtlasGlyph> Get(FontFace face, int pixelSize, char32_t codepoint);

    [[nodiscard]] int Width() const noexcept { return width; }
    [[nodiscard]] int Height() const noexcept { return height; }
    [[nodiscard]] const std::vector<std::uint8_t>& Pixels() const noexcept { return pixels; }
    [[nodiscard]] std::size_t GlyphCount() const noexcept { return glyphs.size(); }

    // Rows [DirtyTop, DirtyBottom) changed since the last MarkClean; a changed Height means the
    // whole page must be sent again.
    [[nodiscard]] bool Dirty() const noexcept { return dirtyBottom > dirtyTop; }
    [[nodiscard]] int DirtyTop() const noexcept { return dirtyTop; }
    [[nodiscard]] int DirtyBottom() const noexcept { return dirtyBottom; }
    void MarkClean() noexcept;
    // Counts the times the page filled up and started over (the caller redraws the frame).
    [[nodiscard]] int Generation() const noexcept { return generation; }

    static constexpr int padding = 1;

private:
    struct Key {
        int face;
        int pixelSize;
        char32_t codepoint;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };

    [[nodiscard]] std::optional<AtlasGlyph> Pack(const GlyphBitmap& bitmap);
    [[nodiscard]] bool Reserve(int glyphWidth, int glyphHeight, int& outX, int& outY);
    void Reset();
    void MarkDirty(int top, int bottom) noexcept;

    GlyphSource source;
    int width;
    int initialHeight;
    int maxHeight;
    int height;
    std::vector<std::uint8_t> pixels;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs;
    int shelfX = padding;
    int shelfY = padding;
    int shelfHeight = 0;
    int dirtyTop = 0;
    int dirtyBottom = 0;
    int generation = 0;
};

} // namespace platform
