// Laying the toast out with the real font: the box around the text, the cut to the line limit
// with an ellipsis, and the box kept inside a notched safe area.

#include <string>

#include <gtest/gtest.h>

#include "FeedbackScene.h"
#include "platform/Text.h"
#include "ui/feedback/RoundedToastGraphic.h"

namespace tarvo::testing {
namespace {

constexpr const char* kEllipsis = "\u2026";

std::string LongText(const std::string& word, int words)
{
    std::string text;
    for (int i = 0; i < words; ++i) {
        text += (i == 0 ? "" : " ") + word + std::to_string(i);
    }
    return text;
}

class ToastLayout : public FeedbackScene {
protected:
    // The text width the layout measured at: the box less its padding.
    float TextWidth(float padding = 18) { return Presenter().ToastBox()->Size().x - 2 * padding; }
    float Lines(int count)
    {
        std::string probe = "Ag";
        for (int i = 1; i < count; ++i) {
            probe += "\nAg";
        }
        return Presenter().ToastLabel()->MeasureText(probe, TextWidth()).height;
    }
};

TEST_F(ToastLayout, AShortTextGetsABoxJustAroundIt)
{
    GameFeedback::Enqueue("coin");
    platform::UiLabel& label = *Presenter().ToastLabel();
    const float width = label.MeasureText("coin", 0).width;
    const glm::vec2 box = Presenter().ToastBox()->Size();
    EXPECT_FLOAT_EQ(box.x, width + 36);
    EXPECT_FLOAT_EQ(box.y, label.MeasureText("Ag", width).height + 36);
    EXPECT_EQ(label.Text(), "coin");
    EXPECT_EQ(label.FontSize(), 26);
    EXPECT_EQ(label.Rect().LowerOffset(), glm::vec2(18, 18));

    // Centred at 73 % of the safe area's height.
    const glm::vec2 area = Presenter().SafeRoot()->Size();
    EXPECT_FLOAT_EQ(Presenter().ToastBox()->PivotPosition().y, 0.23f * area.y);
    EXPECT_FLOAT_EQ(Presenter().ToastBox()->PivotPosition().x, 0.0f);
}

TEST_F(ToastLayout, ALongTextIsCutToFourLinesWithAnEllipsis)
{
    const std::string text = LongText("message", 80);
    GameFeedback::Enqueue(text);
    const std::string shown = ShownText();
    ASSERT_TRUE(shown.ends_with(kEllipsis));
    const std::string kept = shown.substr(0, shown.size() - std::string(kEllipsis).size());
    EXPECT_TRUE(text.starts_with(kept));
    EXPECT_EQ(platform::TrimEnd(kept), kept);

    platform::UiLabel& label = *Presenter().ToastLabel();
    EXPECT_LE(label.MeasureText(shown, TextWidth()).height, Lines(4));
    EXPECT_GT(label.MeasureText(shown, TextWidth()).height, Lines(3));

    const glm::vec2 area = Presenter().SafeRoot()->Size();
    const glm::vec2 box = Presenter().ToastBox()->Size();
    EXPECT_FLOAT_EQ(box.x, 0.8f * area.x);
    EXPECT_LE(box.y, area.y);

    // The active toast's own text is untouched: only what is drawn was cut.
    EXPECT_EQ(ActiveDisplay(), text);
}

TEST_F(ToastLayout, TheLineLimitAndTheSafeAreaHeightBothBoundTheText)
{
    ToastOptions one;
    one.MaxLines = 1;
    GameFeedback::Show(LongText("word", 40), one);
    platform::UiLabel& label = *Presenter().ToastLabel();
    EXPECT_TRUE(ShownText().ends_with(kEllipsis));
    EXPECT_LE(label.MeasureText(ShownText(), TextWidth()).height, Lines(1));

    // Twelve lines of large text on a short screen: the safe area's height wins.
    GameFeedback::HideAll();
    engine.GetDisplay().SetSize(720, 300);
    ToastOptions tall;
    tall.MaxLines = 40;
    tall.FontSize = 200;
    GameFeedback::Show(LongText("tall", 60), tall);
    Advance(1.0 / 60);
    const glm::vec2 area = Presenter().SafeRoot()->Size();
    EXPECT_EQ(label.FontSize(), 72);
    EXPECT_TRUE(ShownText().ends_with(kEllipsis));
    EXPECT_LE(Presenter().ToastBox()->Size().y, area.y);
    // The padding stays 18: a tenth of the shorter side is more.
    EXPECT_LE(label.MeasureText(ShownText(), TextWidth()).height, area.y - 2 * 18);
    EXPECT_GT(label.MeasureText(ShownText(), TextWidth()).height, area.y - 2 * 18 - Lines(1));
}

TEST_F(ToastLayout, TheCutNeverSplitsACharacterOutsideTheBasicPlane)
{
    // Mathematical letters: each one is a surrogate pair when counted in UTF-16 units.
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += i % 3 == 2 ? " " : "\U0001D400";
    }
    GameFeedback::Enqueue(text);
    const std::string shown = ShownText();
    ASSERT_TRUE(shown.ends_with(kEllipsis));
    EXPECT_TRUE(platform::IsValidUtf8(shown));
    const std::string kept = shown.substr(0, shown.size() - std::string(kEllipsis).size());
    EXPECT_TRUE(text.starts_with(kept));
    EXPECT_FALSE(kept.empty());
    EXPECT_TRUE(kept.ends_with("\U0001D400"));
}

TEST_F(ToastLayout, TheBoxStaysInsideANotchedSafeArea)
{
    engine.GetDisplay().SetSize(1080, 2340);
    // A notch at the top, a gesture bar at the bottom, a rounded corner cut at the left.
    engine.GetDisplay().SetSafeArea({40, 120, 1000, 2140});
    const platform::ScreenRect safe{40, 120, 1000, 2140};
    struct Case {
        const char* name;
        glm::vec2 anchor;
        glm::vec2 offset;
        std::string text;
    };
    const Case cases[] = {
        {"default place", {0.5f, 0.73f}, {0, 0}, "Unable to save progress. Please try again."},
        {"pushed to the top", {0.5f, 1.2f}, {0, 0}, "Top"},
        {"pushed off to the left and down", {0.0f, 0.0f}, {-5000, -5000}, "Corner"},
        {"long text at the bottom", {0.5f, 0.0f}, {0, 0}, LongText("long", 70)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFeedback::HideAll();
        ToastOptions options;
        options.Anchor = c.anchor;
        options.Offset = c.offset;
        GameFeedback::Show(c.text, options);
        Advance(1.0 / 60);
        const platform::ScreenRect area = Presenter().ToastBox()->ScreenArea();
        EXPECT_GE(area.x, safe.x - 0.5f);
        EXPECT_GE(area.y, safe.y - 0.5f);
        EXPECT_LE(area.x + area.width, safe.x + safe.width + 0.5f);
        EXPECT_LE(area.y + area.height, safe.y + safe.height + 0.5f);
    }
    // The last box sits on the safe area's bottom edge, just above the gesture bar.
    const platform::ScreenRect last = Presenter().ToastBox()->ScreenArea();
    EXPECT_NEAR(last.y + last.height, safe.y + safe.height, 0.5f);
}

TEST_F(ToastLayout, AShownToastIsLaidOutAgainWhenTheSafeAreaChanges)
{
    GameFeedback::Enqueue(LongText("turn", 30));
    const float before = Presenter().ToastBox()->Size().x;
    EXPECT_FLOAT_EQ(before, 0.8f * Presenter().SafeRoot()->Size().x);

    // The phone turns: a wider screen in canvas units.
    engine.GetDisplay().SetSize(1280, 720);
    Advance(1.0 / 60);
    const float after = Presenter().ToastBox()->Size().x;
    EXPECT_FLOAT_EQ(after, 0.8f * Presenter().SafeRoot()->Size().x);
    EXPECT_GT(after, before);
}

TEST_F(ToastLayout, LayoutWaitsForASafeAreaWithASize)
{
    engine.GetDisplay().SetSafeArea({0, 0, 0, 0});
    GameFeedback::Enqueue("Waiting for the screen");
    Advance(1.0 / 60);
    EXPECT_EQ(ShownText(), "");

    engine.GetDisplay().ClearSafeArea();
    Advance(1.0 / 60);
    EXPECT_EQ(ShownText(), "Waiting for the screen");
    EXPECT_GT(Presenter().ToastBox()->Size().x, 36.0f);
}

TEST_F(ToastLayout, TheBoxTakesTheToastsColoursAndCorners)
{
    ToastOptions options;
    options.Background = {0.2f, 0.4f, 0.6f, 0.5f};
    options.TextColor = {1, 0.9f, 0.1f, 1};
    options.CornerRadius = 6;
    GameFeedback::Show("Coloured", options);
    const auto* graphic = Presenter().ToastBox()->GetNode().GetComponent<RoundedToastGraphic>();
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->GetColor().b, 0.6f);
    EXPECT_EQ(graphic->Radius, 6);
    EXPECT_FALSE(graphic->TapTarget());
    EXPECT_EQ(Presenter().ToastLabel()->GetColor().g, 0.9f);
}

} // namespace
} // namespace tarvo::testing
