/*
 * Checks how the font library finds font files, caches faces, measures and lays out text, and
 * renders glyphs, using the DejaVu Sans files installed on the machine. Expected sizes mostly come
 * from the font's own metrics and other measurements at the same pixel size, not from fixed
 * numbers. A layout is read as two linked arrays: a line record names a run in the glyph array,
 * and glyph positions are relative to the whole block.
 */
#include "platform/engine/ui/FontLibrary.h"

#include "platform/Errors.h"
#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/UiTextLayout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace platform {
namespace {

class FontLibraryTest : public ::testing::Test {
protected:
    FontLibrary& fonts = FontLibrary::Shared();

    // Collects one line's codepoints from its run in the shared glyph array. Spaces get no glyph,
    // so "coins coins" reads back as "coinscoins". The line index must be below lines.size();
    // nothing checks it here.
    std::u32string LineText(const TextLayout& layout, std::size_t line)
    {
        std::u32string text;
        const auto& record = layout.lines[line];
        for (std::size_t i = 0; i < record.glyphCount; ++i) {
            text.push_back(layout.glyphs[record.firstGlyph + i].codepoint);
        }
        return text;
    }
};

TEST_F(FontLibraryTest, FindsBothFacesOnTheSystem)
{
    EXPECT_EQ(fonts.FacePath(FontFace::Regular).filename(), "DejaVuSans.ttf");
    EXPECT_EQ(fonts.FacePath(FontFace::Bold).filename(), "DejaVuSans-Bold.ttf");
    EXPECT_TRUE(std::filesystem::is_regular_file(fonts.FacePath(FontFace::Regular)));
}

TEST_F(FontLibraryTest, MissingFontNamesTheFileAndTheFolders)
{
    try {
        FontLibrary missing(std::vector<std::filesystem::path>{"/nonexistent/fonts"});
        FAIL() << "a library without font files was built";
    } catch (const IoError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("DejaVuSans.ttf"), std::string::npos) << message;
        EXPECT_NE(message.find("/nonexistent/fonts"), std::string::npos) << message;
    }
}

TEST_F(FontLibraryTest, FindsAFontFileDeepBelowARoot)
{
    const auto root
        = std::filesystem::temp_directory_path() / ("tarvo_font_search_" + std::to_string(::getpid()));
    // copy_file refuses to overwrite by default, so a folder left by an aborted run with the same
    // process id has to go first.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "a" / "b");
    std::filesystem::copy_file(fonts.FacePath(FontFace::Regular), root / "a" / "b" / "DejaVuSans.ttf");
    // The folder "empty" is never created: a root that does not exist is passed over and the
    // search goes on to the next one.
    EXPECT_EQ(FontLibrary::FindFontFile("DejaVuSans.ttf", {root / "empty", root}),
        root / "a" / "b" / "DejaVuSans.ttf");
    EXPECT_THROW((void)FontLibrary::FindFontFile("DejaVuSans-Bold.ttf", {root}), IoError);
    std::filesystem::remove_all(root);
}

TEST_F(FontLibraryTest, FacesAreCachedPerSizeAndSizesClamped)
{
    Font& small = fonts.Get(FontFace::Regular, 20);
    // Addresses are compared, not contents: the same face and size give the same Font object,
    // while another face or a size one pixel away gives a separate one.
    EXPECT_EQ(&small, &fonts.Get(FontFace::Regular, 20));
    EXPECT_NE(&small, &fonts.Get(FontFace::Bold, 20));
    EXPECT_NE(&small, &fonts.Get(FontFace::Regular, 21));
    EXPECT_EQ(fonts.Get(FontFace::Regular, 0).PixelSize(), FontLibrary::minPixelSize);
    EXPECT_EQ(fonts.Get(FontFace::Regular, 100000).PixelSize(), FontLibrary::maxPixelSize);
}

TEST_F(FontLibraryTest, MeasureGrowsWithTextSizeAndFace)
{
    const TextSize one = fonts.Measure("Shop", FontFace::Regular, 26);
    const TextSize longer = fonts.Measure("Shop window", FontFace::Regular, 26);
    const TextSize bigger = fonts.Measure("Shop", FontFace::Regular, 52);
    const TextSize bold = fonts.Measure("Shop", FontFace::Bold, 26);
    EXPECT_GT(one.width, 0);
    EXPECT_GT(longer.width, one.width);
    // Advances need not scale exactly with the pixel size, so 15% of the small width is allowed
    // either way: for a width of 60 the doubled text may measure 111 to 129.
    EXPECT_NEAR(bigger.width, one.width * 2, one.width * 0.15f);
    EXPECT_GT(bold.width, one.width);
    EXPECT_EQ(one.height, longer.height);
    EXPECT_EQ(one.height, static_cast<float>(fonts.Get(FontFace::Regular, 26).Height()));
    EXPECT_EQ(fonts.Measure("", FontFace::Regular, 26).width, 0);
    EXPECT_EQ(fonts.Measure("", FontFace::Regular, 26).height, 0);
}

TEST_F(FontLibraryTest, LineFeedsAndLineSpacingSetTheHeight)
{
    Font& font = fonts.Get(FontFace::Regular, 26);
    const auto height = static_cast<float>(font.Height());
    const auto skip = static_cast<float>(font.LineSkip());
    struct Case {
        const char* text;
        float spacing;
        float expected;
    };
    // The first line takes the font's height and each further one adds the line skip times the
    // spacing. An empty line counts too, and three lines at spacing 0.5 add 2 * 0.5 = 1 skip.
    const Case cases[] = {
        {"Ag", 1.0f, height},
        {"Ag\nAg", 1.0f, height + skip},
        {"Ag\n\nAg", 1.0f, height + 2 * skip},
        {"Ag\nAg", 1.5f, height + 1.5f * skip},
        {"Ag\nAg\nAg", 0.5f, height + skip},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(fonts.Measure(c.text, FontFace::Regular, 26, c.spacing).height, c.expected) << c.text;
    }
    // A trailing space does not widen the line.
    EXPECT_EQ(
        fonts.Measure("Ag ", FontFace::Regular, 26).width, fonts.Measure("Ag", FontFace::Regular, 26).width);
}

TEST_F(FontLibraryTest, WrapsAtSpacesWithinTheWidth)
{
    const float oneWord = fonts.Measure("coins", FontFace::Regular, 26).width;
    // Two words and the space between them fit into 2.5 word widths and a third does not, so five
    // words break into lines of 2, 2 and 1.
    const float wrap = oneWord * 2.5f;
    const TextLayout layout = fonts.Layout("coins coins coins coins coins", FontFace::Regular, 26, wrap);
    ASSERT_EQ(layout.lines.size(), 3u);
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        EXPECT_LE(layout.lines[i].width, wrap);
        EXPECT_EQ(LineText(layout, i).front(), U'c') << "a line starts at a word";
    }
    EXPECT_EQ(LineText(layout, 0), U"coinscoins");
    EXPECT_EQ(LineText(layout, 2), U"coins");
    // A wrapped layout is as wide as the wrap width, while Measure reports the room the text
    // takes: two words and a space, so more than two words alone.
    EXPECT_EQ(layout.width, wrap);
    const TextSize measured
        = fonts.Measure("coins coins coins coins coins", {.pixelSize = 26, .wrapWidth = wrap});
    EXPECT_LE(measured.width, wrap);
    EXPECT_GT(measured.width, oneWord * 2);
    EXPECT_EQ(measured.height, layout.height);
}

TEST_F(FontLibraryTest, BreaksAWordLongerThanTheWidthByLetter)
{
    const float wrap = fonts.Measure("mmmm", FontFace::Regular, 26).width + 1;
    // The ten letters split into 4, 4 and 2; the last two leave room for the space and the next
    // word, so the third line has three glyphs.
    const TextLayout layout = fonts.Layout("mmmmmmmmmm m", FontFace::Regular, 26, wrap);
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_EQ(LineText(layout, 0), U"mmmm");
    EXPECT_EQ(LineText(layout, 1), U"mmmm");
    EXPECT_EQ(LineText(layout, 2), U"mmm") << "the word's rest and the next word share a line";
    // Leading spaces are not a break: no blank first line.
    const TextLayout leading = fonts.Layout("  mmmmmm", FontFace::Regular, 26, wrap);
    ASSERT_FALSE(leading.lines.empty());
    EXPECT_GT(leading.lines[0].glyphCount, 0u);
    // Narrower than one letter: still one letter per line, never an endless loop.
    const TextLayout narrow = fonts.Layout("abc", FontFace::Regular, 26, 1);
    EXPECT_EQ(narrow.lines.size(), 3u);
}

TEST_F(FontLibraryTest, AlignsLinesWithinTheBlock)
{
    const float wrap = 400;
    for (const auto& [align, factor] : {std::pair{UiTextAlign::Left, 0.0f},
             std::pair{UiTextAlign::Center, 0.5f}, std::pair{UiTextAlign::Right, 1.0f}}) {
        const TextLayout layout = fonts.Layout("Hints", FontFace::Regular, 26, wrap, align);
        ASSERT_EQ(layout.lines.size(), 1u);
        const auto& line = layout.lines[0];
        EXPECT_FLOAT_EQ(line.offsetX, (wrap - line.width) * factor);
        EXPECT_FLOAT_EQ(layout.glyphs.front().x, line.offsetX);
    }
    // Without a wrap width the block is the widest line and shorter lines align inside it.
    const TextLayout block = fonts.Layout("a\nwide line", FontFace::Regular, 26, 0, UiTextAlign::Right);
    EXPECT_FLOAT_EQ(block.width, block.lines[1].width);
    EXPECT_FLOAT_EQ(block.lines[0].offsetX + block.lines[0].width, block.width);
}

TEST_F(FontLibraryTest, GlyphsSitOnTheirLineBaselines)
{
    // The line feed yields no glyph, so five characters give four glyphs and index 2 is the "c"
    // that opens the second line.
    const TextLayout layout = fonts.Layout("ab\ncd", FontFace::Regular, 26);
    ASSERT_EQ(layout.glyphs.size(), 4u);
    EXPECT_FLOAT_EQ(layout.glyphs[0].y, layout.ascent);
    EXPECT_FLOAT_EQ(layout.glyphs[2].y, layout.ascent + layout.lineStep);
    EXPECT_LT(layout.glyphs[0].x, layout.glyphs[1].x);
    EXPECT_FLOAT_EQ(layout.glyphs[2].x, 0);
}

TEST_F(FontLibraryTest, DecodesUtf8AndReplacesWhatTheFaceLacks)
{
    const TextLayout layout = fonts.Layout("é€\xff"
                                           "\xe4\xb8\xad",
        FontFace::Regular, 26);
    // One glyph for each sequence: two letters, the byte 0xFF, which never occurs in valid UTF-8,
    // and a three-byte letter. The last two get the same replacement codepoint, so the layout
    // cannot tell them apart.
    ASSERT_EQ(layout.glyphs.size(), 4u);
    EXPECT_EQ(layout.glyphs[0].codepoint, U'é');
    EXPECT_EQ(layout.glyphs[1].codepoint, U'€');
    EXPECT_EQ(layout.glyphs[2].codepoint, 0xFFFDu) << "a broken byte";
    EXPECT_EQ(layout.glyphs[3].codepoint, 0xFFFDu) << "a letter DejaVu Sans does not have";
}

TEST_F(FontLibraryTest, CutsLinesThatDoNotFitTheHeight)
{
    Font& font = fonts.Get(FontFace::Regular, 26);
    const float wrap = fonts.Measure("word word", FontFace::Regular, 26).width + 2;
    const char* text = "word word word word word word word word";
    TextSettings settings{.pixelSize = 26, .wrapWidth = wrap};
    // Room for exactly two lines: the font's height for the first and one line skip for the
    // second.
    settings.maxHeight = static_cast<float>(font.Height() + font.LineSkip());

    settings.overflow = UiTextOverflow::Overflow;
    const TextLayout all = fonts.Layout(text, settings);
    EXPECT_EQ(all.lines.size(), 4u);
    EXPECT_FALSE(all.cut);

    settings.overflow = UiTextOverflow::Truncate;
    const TextLayout truncated = fonts.Layout(text, settings);
    ASSERT_EQ(truncated.lines.size(), 2u);
    EXPECT_TRUE(truncated.cut);
    EXPECT_NE(truncated.glyphs.back().codepoint, UiTextLayout::ellipsis);
    EXPECT_LE(truncated.height, settings.maxHeight);

    settings.overflow = UiTextOverflow::Ellipsis;
    const TextLayout ellipsis = fonts.Layout(text, settings);
    ASSERT_EQ(ellipsis.lines.size(), 2u);
    EXPECT_EQ(ellipsis.glyphs.back().codepoint, UiTextLayout::ellipsis);
    // The wrap width has two pixels to spare beyond two words, so the ellipsis has to take the
    // place of letters to stay inside it.
    EXPECT_LE(ellipsis.lines[1].width, wrap);

    // A height below one line keeps nothing.
    settings.maxHeight = static_cast<float>(font.Height()) - 1;
    // The overflow mode is still Ellipsis here, so not even a lone ellipsis is kept.
    EXPECT_TRUE(fonts.Layout(text, settings).lines.empty());
}

TEST_F(FontLibraryTest, RendersGlyphCoverageWithMetrics)
{
    const GlyphBitmap letter = fonts.RenderGlyph(FontFace::Regular, 32, U'A');
    EXPECT_GT(letter.width, 0);
    EXPECT_GT(letter.height, 0);
    EXPECT_EQ(letter.alpha.size(), static_cast<std::size_t>(letter.width * letter.height));
    EXPECT_GT(letter.bearingY, 0);
    EXPECT_EQ(letter.advance, fonts.Get(FontFace::Regular, 32).Advance(U'A'));
    EXPECT_GT(*std::max_element(letter.alpha.begin(), letter.alpha.end()), 200);

    const GlyphBitmap descender = fonts.RenderGlyph(FontFace::Regular, 32, U'g');
    // bearingY reaches from the baseline up to the bitmap's top, so the rest of the height lies
    // below: 24 rows with a bearing of 18 leave 6.
    EXPECT_GT(descender.height - descender.bearingY, 0) << "g reaches below the baseline";

    const GlyphBitmap hook = fonts.RenderGlyph(FontFace::Regular, 32, U'j');
    EXPECT_LE(hook.bearingX, 0) << "j reaches left of its pen position";

    const GlyphBitmap space = fonts.RenderGlyph(FontFace::Regular, 32, U' ');
    EXPECT_EQ(space.width, 0);
    EXPECT_TRUE(space.alpha.empty());
    EXPECT_GT(space.advance, 0);
}

} // namespace
} // namespace platform
