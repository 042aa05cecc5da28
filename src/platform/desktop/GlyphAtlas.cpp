/*
 * Packs glyph bitmaps into one page of coverage bytes and remembers where each one lies. Get
 * returns a known glyph at once; otherwise it asks the source for the bitmap, and Pack finds room
 * through Reserve and copies the rows. Glyphs stand on shelves, left to right and then downwards,
 * and the page doubles in height up to its limit before Reset empties it. The changed rows build
 * up until MarkClean, and the generation tells users that earlier positions are void.
 */
#include "platform/desktop/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

std::size_t GlyphAtlas::KeyHash::operator()(const Key& key) const noexcept
{
    // Unsigned overflow simply wraps here; keys that collide are still told apart by comparison.
    std::size_t hash = static_cast<std::size_t>(key.codepoint);
    hash = hash * 1315423911u + static_cast<std::size_t>(key.pixelSize);
    hash = hash * 2654435761u + static_cast<std::size_t>(key.face);
    return hash;
}

GlyphAtlas::GlyphAtlas(GlyphSource glyphSource, int pageWidth, int firstHeight, int largestHeight)
    : source(std::move(glyphSource))
    , width(std::max(pageWidth, 16))
    , initialHeight(std::max(firstHeight, 16))
    , maxHeight(std::max(largestHeight, std::max(firstHeight, 16)))
    , height(initialHeight)
    , pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0)
{
    MarkDirty(0, height);
}

std::optional<AtlasGlyph> GlyphAtlas::Get(FontFace face, int pixelSize, char32_t codepoint)
{
    const Key key{static_cast<int>(face), pixelSize, codepoint};
    if (const auto found = glyphs.find(key); found != glyphs.end()) {
        // Blank glyphs are found here too, so the source is not asked for them again.
        return found->second;
    }
    const GlyphBitmap bitmap = source(face, pixelSize, codepoint);
    auto packed = Pack(bitmap);
    if (!packed) {
        // The page is full: start over once. A glyph larger than an empty page stays undrawn.
        Reset();
        packed = Pack(bitmap);
        if (!packed) {
            return std::nullopt;
        }
    }
    glyphs.emplace(key, *packed);
    return packed;
}

std::optional<AtlasGlyph> GlyphAtlas::Pack(const GlyphBitmap& bitmap)
{
    AtlasGlyph glyph{0, 0, bitmap.width, bitmap.height, bitmap.bearingX, bitmap.bearingY, bitmap.advance};
    // A bitmap with fewer alpha bytes than its size needs counts as blank, so the copy below
    // cannot read past its end. Bearings and advance are kept.
    const bool blank = bitmap.width <= 0 || bitmap.height <= 0
        || bitmap.alpha.size()
            < static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height);
    if (blank) {
        glyph.width = 0;
        glyph.height = 0;
        return glyph;
    }
    if (!Reserve(bitmap.width, bitmap.height, glyph.x, glyph.y)) {
        return std::nullopt;
    }
    for (int row = 0; row < bitmap.height; ++row) {
        const auto from
            = bitmap.alpha.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(bitmap.width);
        // Row 2 of a glyph at (10, 20) on a 512 wide page starts at 22 x 512 + 10 = 11274.
        const auto target = pixels.data()
            + static_cast<std::size_t>(glyph.y + row) * static_cast<std::size_t>(width)
            + static_cast<std::size_t>(glyph.x);
        std::memcpy(target, from, static_cast<std::size_t>(bitmap.width));
    }
    MarkDirty(glyph.y, glyph.y + glyph.height);
    return glyph;
}

bool GlyphAtlas::Reserve(int glyphWidth, int glyphHeight, int& outX, int& outY)
{
    // Refuses a glyph that could not fit even an empty page at full height, before any shelf is
    // changed.
    if (glyphWidth + 2 * padding > width || glyphHeight + 2 * padding > maxHeight) {
        return false;
    }
    if (shelfX + glyphWidth + padding > width) {
        // The next shelf starts below the tallest glyph of this one.
        shelfY += shelfHeight + padding;
        shelfX = padding;
        shelfHeight = 0;
    }
    while (shelfY + glyphHeight + padding > height) {
        if (height >= maxHeight) {
            return false;
        }
        // Doubles up to the limit: with a limit of 700, 256 becomes 512 and then 700. The width
        // never changes, so rows keep their offsets and placed glyphs stay valid.
        const int grown = std::min(height * 2, maxHeight);
        pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(grown), 0);
        MarkDirty(0, grown);
        height = grown;
    }
    outX = shelfX;
    outY = shelfY;
    shelfX += glyphWidth + padding;
    shelfHeight = std::max(shelfHeight, glyphHeight);
    return true;
}

void GlyphAtlas::Reset()
{
    glyphs.clear();
    height = initialHeight;
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    shelfX = padding;
    shelfY = padding;
    shelfHeight = 0;
    // Lets a caller notice that positions it got earlier now point at other pixels.
    ++generation;
    MarkDirty(0, height);
}

void GlyphAtlas::MarkDirty(int top, int bottom) noexcept
{
    if (!Dirty()) {
        dirtyTop = top;
        dirtyBottom = bottom;
        return;
    }
    // Keeps one span covering both changes: rows 10 to 20 and 40 to 50 become 10 to 50.
    dirtyTop = std::min(dirtyTop, top);
    dirtyBottom = std::max(dirtyBottom, bottom);
}

// Call only after the changed rows are uploaded; they are forgotten here.
void GlyphAtlas::MarkClean() noexcept
{
    dirtyTop = 0;
    dirtyBottom = 0;
}

} // namespace platform
