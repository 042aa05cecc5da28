/*
 * Feeds a glyph atlas from a made-up rasteriser and checks caching, packing, growth, starting over
 * and dirty-row tracking. Each test builds the atlas on the callback of a FakeFont, asks for
 * glyphs with Get, then compares the returned rectangles with the pixel page, the generation
 * number or the callback's call count. The callback holds a pointer to its FakeFont, so the font
 * is declared before the atlas and outlives it.
 */
#include "platform/desktop/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace platform {
namespace {

// Glyphs as solid blocks whose size and fill byte come from the code point, so packing and
// copying are visible without a real font.
struct FakeFont {
    int calls = 0;
    int width = 10;
    int height = 12;

    GlyphAtlas::GlyphSource Source()
    {
        // Capturing this lets a test change width or height after the atlas is built; the next
        // glyph rasterised takes the new size.
        return [this](FontFace face, int pixelSize, char32_t codepoint) {
            ++calls;
            GlyphBitmap bitmap;
            bitmap.width = codepoint == U' ' ? 0 : width;
            bitmap.height = codepoint == U' ' ? 0 : height;
            bitmap.bearingX = 1;
            // Carries the requested pixel size back to the test, which reads it from the returned
            // glyph.
            bitmap.bearingY = pixelSize;
            // Depends on the face, so Regular and Bold results can be told apart, and stays
            // non-zero for a space, whose bitmap is empty.
            bitmap.advance = width + 2 + static_cast<int>(face);
            bitmap.alpha.assign(static_cast<std::size_t>(bitmap.width * bitmap.height),
                static_cast<std::uint8_t>(codepoint & 0xFF));
            return bitmap;
        };
    }
};

bool Overlap(const AtlasGlyph& a, const AtlasGlyph& b)
{
    // Edges are half-open: a glyph covering x 1 to 10 and one starting at x 11 touch without
    // overlapping.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(GlyphAtlas, EachGlyphIsRasterisedOnceAndKeptPerFaceAndSize)
{
    FakeFont font;
    GlyphAtlas atlas(font.Source(), 128, 64);
    const auto first = atlas.Get(FontFace::Regular, 20, U'A');
    const auto again = atlas.Get(FontFace::Regular, 20, U'A');
    ASSERT_TRUE(first && again);
    EXPECT_EQ(font.calls, 1);
    EXPECT_EQ(first->x, again->x);
    EXPECT_EQ(first->y, again->y);
    EXPECT_EQ(first->bearingY, 20);

    const auto bold = atlas.Get(FontFace::Bold, 20, U'A');
    const auto larger = atlas.Get(FontFace::Regular, 30, U'A');
    ASSERT_TRUE(bold && larger);
    // One call each for Regular 20, Bold 20 and Regular 30; the repeated request added none.
    EXPECT_EQ(font.calls, 3);
    EXPECT_EQ(bold->advance, first->advance + 1);
    EXPECT_FALSE(Overlap(*first, *bold));
    EXPECT_FALSE(Overlap(*bold, *larger));
}

TEST(GlyphAtlas, PackedGlyphsNeverOverlapAndKeepTheirPixels)
{
    FakeFont font;
    // The 58 glyphs of 10 x 12 need 6960 pixels, more than the 2048 of a 64 x 32 page, so the page
    // has to grow, within its limit of 256 rows.
    GlyphAtlas atlas(font.Source(), 64, 32, 256);
    std::map<char32_t, AtlasGlyph> placed;
    for (char32_t c = U'A'; c <= U'z'; ++c) {
        const auto glyph = atlas.Get(FontFace::Regular, 16, c);
        ASSERT_TRUE(glyph);
        placed[c] = *glyph;
    }
    // Still zero means the page never started over, so the positions stored in placed are all
    // still valid.
    EXPECT_EQ(atlas.Generation(), 0);
    for (const auto& [c, glyph] : placed) {
        EXPECT_GE(glyph.x, GlyphAtlas::padding);
        EXPECT_LE(glyph.x + glyph.width, atlas.Width());
        EXPECT_LE(glyph.y + glyph.height, atlas.Height());
        for (const auto& [d, other] : placed) {
            if (c != d) {
                EXPECT_FALSE(Overlap(glyph, other)) << static_cast<int>(c) << " and " << static_cast<int>(d);
            }
        }
        // Growing the page must not have moved or erased anything.
        const auto corner = atlas.Pixels()[static_cast<std::size_t>(glyph.y * atlas.Width() + glyph.x)];
        // Pixels are stored row by row, Width() to a row; this is the glyph's bottom-right pixel,
        // so both extremes of the block are checked.
        const auto last = atlas.Pixels()[static_cast<std::size_t>(
            (glyph.y + glyph.height - 1) * atlas.Width() + glyph.x + glyph.width - 1)];
        EXPECT_EQ(corner, static_cast<std::uint8_t>(c & 0xFF));
        EXPECT_EQ(last, static_cast<std::uint8_t>(c & 0xFF));
    }
    EXPECT_GT(atlas.Height(), 32);
}

TEST(GlyphAtlas, BlankGlyphsTakeNoSpace)
{
    FakeFont font;
    GlyphAtlas atlas(font.Source(), 64, 32);
    const auto space = atlas.Get(FontFace::Regular, 16, U' ');
    ASSERT_TRUE(space);
    EXPECT_EQ(space->width, 0);
    EXPECT_EQ(space->advance, 12);
    const auto letter = atlas.Get(FontFace::Regular, 16, U'a');
    ASSERT_TRUE(letter);
    // The letter gets the first slot, as if the space had never been asked for.
    EXPECT_EQ(letter->x, GlyphAtlas::padding);
}

TEST(GlyphAtlas, AFullPageStartsOverAndTooLargeGlyphsAreRefused)
{
    FakeFont font;
    font.width = 30;
    font.height = 30;
    GlyphAtlas atlas(font.Source(), 64, 32, 64);
    // Two glyphs a row, two rows a page of 64 x 64.
    for (char32_t c = U'a'; c < U'a' + 4; ++c) {
        ASSERT_TRUE(atlas.Get(FontFace::Regular, 16, c));
    }
    EXPECT_EQ(atlas.Generation(), 0);
    EXPECT_EQ(atlas.Height(), 64);
    const auto fifth = atlas.Get(FontFace::Regular, 16, U'e');
    ASSERT_TRUE(fifth);
    // The fifth glyph finds no room at the 64-row limit, so the page is emptied and the generation
    // rises. Positions handed out before that no longer hold, and only the new glyph is counted.
    EXPECT_EQ(atlas.Generation(), 1);
    EXPECT_EQ(atlas.GlyphCount(), 1u);
    EXPECT_EQ(fifth->x, GlyphAtlas::padding);
    EXPECT_EQ(fifth->y, GlyphAtlas::padding);

    font.width = 100;
    // A glyph 100 wide cannot fit a page 64 wide even when it is empty, so the result is empty.
    EXPECT_FALSE(atlas.Get(FontFace::Regular, 16, U'W'));
}

TEST(GlyphAtlas, DirtyRowsCoverWhatChanged)
{
    FakeFont font;
    GlyphAtlas atlas(font.Source(), 64, 32);
    // A new atlas counts as changed before it holds any glyph.
    EXPECT_TRUE(atlas.Dirty());
    atlas.MarkClean();
    EXPECT_FALSE(atlas.Dirty());
    const auto glyph = atlas.Get(FontFace::Regular, 16, U'x');
    ASSERT_TRUE(glyph);
    EXPECT_TRUE(atlas.Dirty());
    EXPECT_LE(atlas.DirtyTop(), glyph->y);
    EXPECT_GE(atlas.DirtyBottom(), glyph->y + glyph->height);
    atlas.MarkClean();
    (void)atlas.Get(FontFace::Regular, 16, U'x');
    // A glyph served from the cache writes no pixels, so the page stays clean.
    EXPECT_FALSE(atlas.Dirty());
}

} // namespace
} // namespace platform
