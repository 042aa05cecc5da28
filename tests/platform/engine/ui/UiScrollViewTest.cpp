/*
 * Drives a clamped vertical scroll view with simulated pointer drags and checks where its content
 * ends up. The fixture builds the canvas, viewport, content and card for each test; Drag() then
 * feeds pointer events frame by frame, and the tests read the content's pivot position, the
 * normalized scroll and the velocity. The content is 2000 units high in a 640-unit viewport, so
 * its position runs from 0 at the top to 1360 at the bottom. Tests that measure how far a drag
 * moved the content switch gliding off first, because the content could otherwise move on after
 * the release.
 */
#include "UiTestScene.h"

#include "platform/engine/ui/UiScrollView.h"

namespace platform::testing {
namespace {

// The store panel's shape: a viewport that scrolls vertically, clamped, with a content anchored
// to its top edge across the full width, holding cards.
class UiScrollViewTest : public UiScene {
protected:
    void SetUp() override
    {
        UiCanvas& canvas = Canvas("Canvas");
        viewport = &Rect("Viewport", canvas, {0, 0.25f}, {1, 0.75f}); // 640 units high
        viewport->GetNode().AddComponent<UiImage>().SetColor({1, 1, 1, 0.02f});
        scroll = &viewport->GetNode().AddComponent<UiScrollView>();
        scroll->SetHorizontal(false);
        content = &Rect("Content", viewport->GetNode(), {0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        // Both anchors sit on the viewport's top edge, so the anchored height is 0 and the extra
        // size is the whole height, while the width follows the viewport.
        content->SetExtraSize({0, 2000});
        scroll->SetContent(content);
        card = &Button("Card", content->GetNode(), {0, 1}, {1, 1});
        card->GetNode().GetComponent<UiRect>()->SetPivot({0.5f, 1});
        // Measured from the content's top edge: the card runs from 16 to 216 units below it, with
        // a margin of 16 at each side.
        card->GetNode().GetComponent<UiRect>()->SetOffsets({16, -216}, {-16, -16});
        Step();
    }

    // Presses at `from`, moves in steps to `to`, releases there.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 4)
    {
        input.PointerDown(from);
        Step();
        // Each move gets its own frame, so 200 pixels in 4 steps arrive as four moves of 50. The
        // last fraction is 1, which puts the pointer on `to` before the release.
        for (int i = 1; i <= steps; ++i) {
            input.PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Step();
        }
        input.PointerUp(to);
        Step();
    }

    UiRect* viewport = nullptr;
    UiRect* content = nullptr;
    UiScrollView* scroll = nullptr;
    UiButton* card = nullptr;
};

TEST_F(UiScrollViewTest, DraggingMovesTheContentAndCancelsTheButtonUnderIt)
{
    scroll->SetGlides(false);
    const glm::vec2 onCard = CenterOf(*card->GetNode().GetComponent<UiRect>());
    Drag(onCard, onCard + glm::vec2(30, -100));
    EXPECT_TRUE(clicks.empty()) << "a drag is not a tap";
    EXPECT_FALSE(card->IsPressed());
    // Screen up is layout up; the horizontal part is ignored.
    EXPECT_FLOAT_EQ(content->PivotPosition().y, 100);
    EXPECT_FLOAT_EQ(content->PivotPosition().x, 0);
    // 1 is the top; 100 of the 1360 scrollable units are used, which leaves about 0.926.
    EXPECT_NEAR(scroll->VerticalScroll(), 1.0f - 100.0f / (2000 - 640), 1e-4f);

    // A small wobble under the threshold is still a tap.
    const glm::vec2 moved = CenterOf(*card->GetNode().GetComponent<UiRect>());
    // The card moved along with the content, so its centre had to be read again.
    Drag(moved, moved + glm::vec2(0, 4));
    EXPECT_EQ(clicks, std::vector<std::string>{"Card"});
}

TEST_F(UiScrollViewTest, ClampedMovementStopsAtBothEnds)
{
    scroll->SetGlides(false);
    struct Case {
        const char* what;
        float dragUp;
        float expectedY;
    };
    const Case cases[] = {
        {"pulled down past the top", -200, 0},
        {"pushed up within range", 500, 500},
        {"pushed up past the bottom", 2000, 2000 - 640},
    };
    for (const Case& c : cases) {
        // Put back for each case, or the drags would add up.
        content->SetPivotPosition({0, 0});
        // Screen y grows downwards, so dragUp is subtracted. 500 takes the pointer from 640 to
        // 140, beyond the viewport's upper edge at 320, and the drag still counts in full.
        Drag({360, 640}, {360, 640 - c.dragUp});
        EXPECT_FLOAT_EQ(content->PivotPosition().y, c.expectedY) << c.what;
    }

    scroll->SetClamped(false);
    content->SetPivotPosition({0, 0});
    Drag({360, 640}, {360, 840});
    EXPECT_FLOAT_EQ(content->PivotPosition().y, -200) << "unclamped content goes where it is dragged";
}

TEST_F(UiScrollViewTest, ContentShorterThanTheViewportStaysAtTheTop)
{
    content->SetExtraSize({0, 300});
    // Out of range on purpose: 300 units of content in a 640-unit viewport leave nothing to
    // scroll.
    content->SetPivotPosition({0, 120});
    Step();
    EXPECT_FLOAT_EQ(content->PivotPosition().y, 0) << "clamped after the frame";
    EXPECT_FLOAT_EQ(scroll->VerticalScroll(), 1.0f);
    Drag({360, 640}, {360, 400});
    EXPECT_FLOAT_EQ(content->PivotPosition().y, 0);
}

TEST_F(UiScrollViewTest, ReleasedContentGlidesUntilStopped)
{
    Drag({360, 900}, {360, 700});
    const float released = content->PivotPosition().y;
    EXPECT_GT(scroll->Velocity().y, 0);
    Step(5);
    const float glided = content->PivotPosition().y;
    EXPECT_GT(glided, released);
    scroll->Stop();
    Step(5);
    EXPECT_FLOAT_EQ(content->PivotPosition().y, glided);

    // Gliding into the end stops there.
    Drag({360, 950}, {360, 330}, 2);
    // The two moves cover 310 pixels each, so the release is fast. 600 frames are ten seconds,
    // ample time to reach the end.
    Step(600);
    EXPECT_FLOAT_EQ(content->PivotPosition().y, 2000 - 640);
    EXPECT_EQ(scroll->Velocity(), glm::vec2(0.0f));
}

TEST_F(UiScrollViewTest, NormalizedPositionScrollsToTopAndBottom)
{
    // No frame runs between setting and reading, so the content has to move within the call. 0 is
    // the bottom at 1360 and 0.5 is 680.
    scroll->SetVerticalScroll(0);
    EXPECT_FLOAT_EQ(content->PivotPosition().y, 2000 - 640);
    scroll->SetVerticalScroll(0.5f);
    EXPECT_FLOAT_EQ(content->PivotPosition().y, (2000 - 640) / 2.0f);
    scroll->SetVerticalScroll(1);
    EXPECT_FLOAT_EQ(content->PivotPosition().y, 0);
    EXPECT_FLOAT_EQ(scroll->VerticalScroll(), 1);
}

TEST_F(UiScrollViewTest, AScaledCanvasScrollsInContentUnits)
{
    // Twice the 720 x 1280 reference in both directions.
    SetScreen(1440, 2560);
    Step();
    scroll->SetGlides(false);
    Drag({720, 1400}, {720, 1000});
    EXPECT_FLOAT_EQ(content->PivotPosition().y, 200) << "400 pixels at 2 pixels per unit";
}

TEST_F(UiScrollViewTest, ANonInteractableGroupStopsScrolling)
{
    scroll->SetGlides(false);
    viewport->GetNode().AddComponent<OpacityGroup>().SetInteractable(false);
    Drag({360, 640}, {360, 340});
    EXPECT_FLOAT_EQ(content->PivotPosition().y, 0);
}

} // namespace
} // namespace platform::testing
