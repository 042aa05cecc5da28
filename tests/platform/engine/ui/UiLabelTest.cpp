/*
 * Tests how a UiLabel measures, wraps, aligns, cuts and shrinks its text. Each test gets a label
 * from the fixture's Label helper, changes its settings, and then either asks it for sizes in
 * canvas units or reads the text command that DrawList returns in screen pixels. Expected values
 * are mostly derived from the label's own measurements instead of fixed numbers, so they hold for
 * whatever metrics the font has. Settings are changed on the same label within a test, so later
 * checks depend on the earlier steps.
 */
#include "UiTestScene.h"

#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/FontLibrary.h"
#include "platform/engine/ui/UiTextLayout.h"

namespace platform::testing {
namespace {

class UiLabelTest : public UiScene {
protected:
    // Puts a new label in the middle of the canvas, creating the canvas on the first call and
    // finding it by name afterwards. Both anchors sit at the same point, so the extra size is the
    // whole size of the rectangle. The counter gives each label's node its own name.
    UiLabel& Label(const std::string& text, glm::vec2 size, float fontSize = 26)
    {
        UiCanvas& canvas = engine.FindNode("Canvas") != nullptr
            ? *engine.FindNode("Canvas")->GetComponent<UiCanvas>()
            : Canvas("Canvas");
        UiRect& rect = Rect("Label" + std::to_string(++labels), canvas, {0.5f, 0.5f}, {0.5f, 0.5f});
        rect.SetExtraSize(size);
        auto& label = rect.GetNode().AddComponent<UiLabel>();
        label.SetText(text);
        label.SetFontSize(fontSize);
        return label;
    }
    int labels = 0;
};

TEST_F(UiLabelTest, PreferredWidthGrowsWithTheText)
{
    UiLabel& label = Label("Coins", {400, 100});
    const float shortWidth = label.PreferredWidth();
    label.SetText("Coins and hints");
    const float longWidth = label.PreferredWidth();
    EXPECT_GT(shortWidth, 0);
    EXPECT_GT(longWidth, shortWidth * 2);
    label.SetFontSize(52);
    // Doubling the font size from 26 to 52 doubles the width only roughly, hence the tolerance of
    // a tenth.
    EXPECT_NEAR(label.PreferredWidth(), longWidth * 2, longWidth * 0.1f);
    label.SetText("");
    EXPECT_EQ(label.PreferredWidth(), 0);
    EXPECT_EQ(label.PreferredHeight(), 0);
}

TEST_F(UiLabelTest, PreferredHeightWrapsAtTheRectangleWidth)
{
    UiLabel& label = Label("Unable to start payment, please try again later", {2000, 100});
    label.SetWrap(true);
    const float oneLine = label.PreferredHeight();
    // Subtracting one line's height from two leaves the distance between lines, which need not
    // equal the height of a single line.
    const float lineStep = label.MeasureText("Ag\nAg", 0).height - label.MeasureText("Ag", 0).height;
    EXPECT_FLOAT_EQ(oneLine, label.MeasureText("Ag", 0).height);

    // At 0.6 of the full width the text needs 1 / 0.6 = 1.67 lines, so two. At 0.3 it needs 3.33,
    // so at least four; breaking between words can add more, which is why that check is only a
    // lower bound.
    label.Rect().SetExtraSize({label.PreferredWidth() * 0.6f, 100});
    EXPECT_NEAR(label.PreferredHeight(), oneLine + lineStep, 0.01f) << "two lines";
    label.Rect().SetExtraSize({label.PreferredWidth() * 0.3f, 100});
    EXPECT_GE(label.PreferredHeight(), oneLine + 3 * lineStep - 0.01f) << "four lines or more";

    label.SetWrap(false);
    EXPECT_FLOAT_EQ(label.PreferredHeight(), oneLine) << "without wrapping, one line";
    // Line spacing stretches the step between lines but not the first line, so two lines grow from
    // one step to two.
    label.SetLineSpacing(2.0f);
    EXPECT_NEAR(label.MeasureText("Ag\nAg", 0).height, oneLine + 2 * lineStep, 0.02f);
}

TEST_F(UiLabelTest, RendersAtTheScreensPixelSizeAndMeasuresInCanvasUnits)
{
    UiLabel& label = Label("Shop", {300, 60}, 36);
    struct Screen {
        int width;
        int height;
        int pixelSize;
    };
    // The pixel size is the font size of 36 times the canvas scale: 1080 x 1920 has scale 1.5,
    // which gives 54.
    const Screen screens[] = {{720, 1280, 36}, {1080, 1920, 54}, {1440, 2560, 72}};
    const float reference = label.PreferredWidth();
    for (const Screen& screen : screens) {
        SetScreen(screen.width, screen.height);
        EXPECT_EQ(label.PixelSize(), screen.pixelSize) << screen.width;
        // The same text takes the same share of the canvas on every screen, up to hinting.
        EXPECT_NEAR(label.PreferredWidth(), reference, reference * 0.05f) << screen.width;
        const auto& list = DrawList();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].kind, UiDrawCommand::Kind::Text);
        EXPECT_EQ(list[0].fontPixelSize, screen.pixelSize);
        EXPECT_EQ(list[0].fontFace, 0);
    }
}

TEST_F(UiLabelTest, GlyphsAreAlignedInsideTheRectangle)
{
    UiLabel& label = Label("OK", {400, 100});
    label.SetFace(FontFace::Bold);
    label.SetColor({0.15f, 0.18f, 0.3f, 1});
    const ScreenRect area = label.Rect().ScreenArea();
    const float width = label.PreferredWidth();
    struct Case {
        UiTextAlign align;
        UiVerticalAlign vertical;
        float left;
        float top;
    };
    // Both sizes are measured after the bold face is set, since another face has other widths.
    // They are combined with the screen area directly, which works because one canvas unit is one
    // pixel on this screen.
    const float textHeight = label.PreferredHeight();
    const Case cases[] = {
        {UiTextAlign::Left, UiVerticalAlign::Top, area.x, area.y},
        {UiTextAlign::Center, UiVerticalAlign::Middle, area.x + (area.width - width) / 2,
            area.y + (area.height - textHeight) / 2},
        {UiTextAlign::Right, UiVerticalAlign::Bottom, area.x + area.width - width,
            area.y + area.height - textHeight},
    };
    for (const Case& c : cases) {
        label.SetAlign(c.align);
        label.SetVerticalAlign(c.vertical);
        const auto& list = DrawList();
        ASSERT_EQ(list.size(), 1u);
        const UiDrawCommand& text = list[0];
        EXPECT_EQ(text.fontFace, 1);
        EXPECT_EQ(text.color, (Color{0.15f, 0.18f, 0.3f, 1}));
        ASSERT_EQ(text.glyphs.size(), 2u);
        EXPECT_EQ(text.glyphs[0].codepoint, U'O');
        // The one-pixel tolerance leaves room for moving glyphs onto whole pixels, which the last
        // check of the loop demands.
        EXPECT_NEAR(text.rect.x, c.left, 1.0f);
        EXPECT_NEAR(text.rect.y, c.top, 1.0f);
        // The baseline lies one ascent below the top of the text. The font is fetched at 26 pixels
        // to match the label's font size at this scale.
        Font& font = FontLibrary::Shared().Get(FontFace::Bold, 26);
        EXPECT_NEAR(text.glyphs[0].y, text.rect.y + static_cast<float>(font.Ascent()), 0.01f) << "baseline";
        EXPECT_EQ(text.glyphs[0].x, std::round(text.glyphs[0].x)) << "whole pixels";
    }
}

TEST_F(UiLabelTest, TruncatesWithAnEllipsisAndShrinksToFit)
{
    UiLabel& label = Label("word word word word word word word word word word", {150, 70});
    label.SetWrap(true);
    label.SetOverflow(UiTextOverflow::Ellipsis);
    // This list is a copy, so it has to be fetched again after each change of the label.
    auto list = DrawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].glyphs.back().codepoint, UiTextLayout::ellipsis);
    EXPECT_LE(list[0].rect.height, 70);

    label.SetOverflow(UiTextOverflow::Truncate);
    list = DrawList();
    EXPECT_NE(list[0].glyphs.back().codepoint, UiTextLayout::ellipsis);

    label.SetOverflow(UiTextOverflow::Overflow);
    label.SetWrap(false);
    label.SetText("500 Coins\n2 Hints");
    label.Rect().SetExtraSize({100, 60});
    // The second argument is the smallest size allowed. Shrinking does not overwrite the font
    // size, so the label returns to 26 once the rectangle is large enough.
    label.SetShrinkToFit(true, 16);
    EXPECT_LT(label.PixelSize(), 26);
    EXPECT_GE(label.PixelSize(), 16);
    label.Rect().SetExtraSize({400, 200});
    EXPECT_EQ(label.PixelSize(), 26) << "room enough: the full size";
}

TEST_F(UiLabelTest, BinarySearchForTheLongestPrefixThatFits)
{
    // The toast's cut: the longest prefix that, with "…", fits in a few lines.
    UiLabel& label = Label("", {300, 100});
    const std::string message(200, 'x');
    const float width = 200;
    const float limit = label.MeasureText("Ag\nAg", width).height;
    // A prefix of low characters is known to fit, or is still the untested 0, and prefixes longer
    // than high are known not to. This needs heights that never drop as the text grows. The
    // message is plain ASCII, so cutting by bytes cannot split a character.
    std::size_t low = 0;
    std::size_t high = message.size();
    int probes = 0;
    while (low < high) {
        // Rounding up keeps the loop moving: with low 3 and high 4 it probes 4, while rounding
        // down would probe 3 again without end whenever 3 fits.
        const std::size_t middle = (low + high + 1) / 2;
        ++probes;
        if (label.MeasureText(message.substr(0, middle) + "\xe2\x80\xa6", width).height <= limit) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    EXPECT_GT(low, 0u);
    EXPECT_LT(low, message.size());
    EXPECT_LE(label.MeasureText(message.substr(0, low) + "\xe2\x80\xa6", width).height, limit);
    EXPECT_GT(label.MeasureText(message.substr(0, low + 1) + "\xe2\x80\xa6", width).height, limit);
    // There are 201 possible lengths, 0 to 200, and halving them takes at most 8 probes, so the
    // bound leaves one spare.
    EXPECT_LE(probes, 9);
}

} // namespace
} // namespace platform::testing
