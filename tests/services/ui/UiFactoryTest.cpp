// The elements built in code: where they sit, what they catch, and which font the labels take.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/LogCapture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/input/InputSimulator.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScaler.h"
#include "platform/engine/ui/UiSystem.h"
#include "services/ui/UiFactory.h"

namespace TarvoIntegration {
namespace {

using platform::FontFace;

// Scene with one canvas for the factory to build under. The game font source is static, so it is
// cleared before and after each test to keep one test's font out of the next.
class UiFactoryScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        UiFactory::SetGameFont({});
        engine.GetDisplay().SetSize(720, 1280);
        canvasNode.AddComponent<platform::UiCanvas>();
        canvasNode.AddComponent<platform::UiScaler>();
    }
    void TearDown() override { UiFactory::SetGameFont({}); }

    // Taps the middle of the element's area on screen, so the element must be placed first. Press
    // and release are both sent before the first frame, and two frames then run before the caller
    // looks at the result.
    void Tap(const platform::UiRect& rect)
    {
        const platform::ScreenRect area = rect.ScreenArea();
        const glm::vec2 centre{area.x + area.width / 2, area.y + area.height / 2};
        input.PointerDown(centre);
        input.PointerUp(centre);
        engine.Step(1.0 / 60);
        engine.Step(1.0 / 60);
    }

    // The UI system, the input simulator and the canvas node are made from the engine, so their
    // order of declaration matters.
    platform::Engine engine;
    platform::UiSystem ui{engine};
    platform::InputSimulator input{engine.GetInput()};
    platform::Node& canvasNode = engine.CreateNode("Canvas");
};

TEST_F(UiFactoryScene, LabelsTakeTheGameFontOnceItExistsAndTheDefaultBefore)
{
    // Capturing has to start before the loop, because the warning is raised while the last label
    // is being made.
    platform::LogCapture log;
    struct Case {
        const char* name;
        // An empty function means that no source is set; a source that returns no value means that
        // one is set but has no font to give. Both end in the regular face.
        UiFactory::FontSource source;
        FontFace face;
    };
    const Case cases[] = {
        {"no game screens yet", {}, FontFace::Regular},
        {"the home screen's font", [] { return std::optional<FontFace>(FontFace::Bold); }, FontFace::Bold},
        {"the home screen is not there", [] { return std::optional<FontFace>(); }, FontFace::Regular},
        {"the look-up fails", []() -> std::optional<FontFace> { throw std::runtime_error("half built"); },
            FontFace::Regular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is set before the label is made, as the label takes its face while it is
        // being built.
        UiFactory::SetGameFont(c.source);
        const platform::UiLabel& label = UiFactory::Label(
            canvasNode, {.name = "Label", .text = "Connecting...", .size = 30, .color = {1, 1, 1, 1}});
        EXPECT_EQ(label.Face(), c.face);
    }
    // A source that throws must not stop the label from being built: the label falls back to the
    // regular face and the failure is logged.
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Game font lookup failed: Exception"));
}

TEST_F(UiFactoryScene, ALabelIsCentredWrapsIsCutBelowAndCatchesNoTaps)
{
    platform::UiLabel& label = UiFactory::Label(
        canvasNode, {.name = "Title", .text = "Hello", .size = 30, .color = {0.1f, 0.2f, 0.3f, 0.4f}});
    EXPECT_EQ(label.GetNode().Name(), "Title");
    EXPECT_EQ(label.Text(), "Hello");
    EXPECT_EQ(label.FontSize(), 30);
    EXPECT_EQ(label.GetColor().b, 0.3f);
    EXPECT_EQ(label.GetColor().a, 0.4f);
    EXPECT_EQ(label.Align(), platform::UiTextAlign::Center);
    EXPECT_EQ(label.VerticalAlign(), platform::UiVerticalAlign::Middle);
    EXPECT_TRUE(label.Wrap());
    EXPECT_EQ(label.Overflow(), platform::UiTextOverflow::Truncate);
    // A label that caught taps would take them from the button it captions.
    EXPECT_FALSE(label.TapTarget());
    EXPECT_EQ(label.GetNode().Parent(), &canvasNode);
}

TEST_F(UiFactoryScene, PlaceAndStretchSetAnchorsFromTheParent)
{
    platform::UiRect& parent = UiFactory::Rect(canvasNode, {.name = "Parent"});
    // The anchors are fractions of the parent: (0.75 - 0.25) x 720 = 360 wide and (1.0 - 0.5) x
    // 1280 = 640 high.
    UiFactory::Place(parent, {.xMin = 0.25f, .yMin = 0.5f, .xMax = 0.75f, .yMax = 1.0f});
    platform::UiRect& child = UiFactory::Rect(parent.GetNode(), {.name = "Child"});
    // An inset of 10 on each side takes 20 from both dimensions, which leaves 340 x 620.
    UiFactory::Stretch(child, 10);

    // The canvas is the 720 x 1280 reference at one pixel per unit.
    EXPECT_EQ(parent.Size(), glm::vec2(360, 640));
    EXPECT_EQ(parent.LowerOffset(), glm::vec2(0, 0));
    EXPECT_EQ(parent.UpperOffset(), glm::vec2(0, 0));
    EXPECT_EQ(child.Size(), glm::vec2(340, 620));
    const platform::ScreenRect area = child.ScreenArea();
    // The left edge is 0.25 x 720 + 10 = 190. Screen y counts down from the top while anchors
    // count up from the bottom, so a parent that touches the top puts the child at y 10.
    EXPECT_FLOAT_EQ(area.x, 190);
    EXPECT_FLOAT_EQ(area.y, 10);
}

TEST_F(UiFactoryScene, AButtonRunsItsActionAndAButtonWithoutOneDoesNothing)
{
    int clicks = 0;
    platform::UiButton& button
        = UiFactory::Button(canvasNode, {.name = "Buy", .caption = "Buy now", .clicked = [&] { ++clicks; }});
    // The factory returns the button component, so its rectangle has to be looked up from the node
    // before it can be placed.
    platform::UiRect& rect = *platform::UiRect::Nearest(button.GetNode());
    UiFactory::Place(rect, {.xMin = 0.1f, .yMin = 0.1f, .xMax = 0.5f, .yMax = 0.2f});
    const auto* image = button.GetNode().GetComponent<platform::UiImage>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetColor().r, 0.2f);
    EXPECT_EQ(image->GetColor().g, 0.55f);
    EXPECT_EQ(image->GetColor().b, 0.87f);
    // The button's target graphic must be its own background image, not the caption.
    EXPECT_EQ(button.TargetGraphic(), image);

    const platform::Node* caption = button.GetNode().FindChild("Label");
    ASSERT_NE(caption, nullptr);
    const auto* label = caption->GetComponent<platform::UiLabel>();
    EXPECT_EQ(label->Text(), "Buy now");
    EXPECT_EQ(label->FontSize(), 26);
    EXPECT_EQ(label->GetColor().r, 1.0f);
    // The caption is inset by 5 on every side; the upper offset is negative because it is measured
    // back from the upper corner.
    EXPECT_EQ(label->Rect().LowerOffset(), glm::vec2(5, 5));
    EXPECT_EQ(label->Rect().UpperOffset(), glm::vec2(-5, -5));

    Tap(rect);
    EXPECT_EQ(clicks, 1);

    platform::UiButton& silent = UiFactory::Button(canvasNode, {.name = "Silent", .caption = "Nothing"});
    platform::UiRect& silentRect = *platform::UiRect::Nearest(silent.GetNode());
    // This area does not overlap the first button, so a tap here cannot raise the count by
    // reaching that one.
    UiFactory::Place(silentRect, {.xMin = 0.5f, .yMin = 0.5f, .xMax = 0.9f, .yMax = 0.6f});
    EXPECT_EQ(silent.ClickListenerCount(), 0u);
    Tap(silentRect);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFactoryScene, AnInvisiblePanelStillStopsTaps)
{
    int clicks = 0;
    platform::UiButton& button = UiFactory::Button(
        canvasNode, {.name = "Behind", .caption = "Behind", .clicked = [&] { ++clicks; }});
    platform::UiRect& rect = *platform::UiRect::Nearest(button.GetNode());
    UiFactory::Place(rect, {.xMin = 0.2f, .yMin = 0.2f, .xMax = 0.8f, .yMax = 0.4f});
    // The panel is fully transparent and is added after the button under the same canvas, so it
    // covers the button without being seen.
    platform::UiRect& cover = UiFactory::Panel(canvasNode, {.name = "Cover", .color = {0, 0, 0, 0}});
    UiFactory::Stretch(cover, 0);

    Tap(rect);
    EXPECT_EQ(clicks, 0);
    // The same tap gets through once the panel is inactive, which proves that the panel, and not
    // the button's placing, blocked the first one.
    cover.GetNode().SetActive(false);
    Tap(rect);
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace TarvoIntegration
