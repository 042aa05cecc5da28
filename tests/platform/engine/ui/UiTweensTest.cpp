/*
 * Checks the tweens that fade groups, recolour images and move rectangles, by stepping the engine
 * through known parts of their duration. Linear easing makes the halfway values easy to work out.
 * The tests also cover what ends a tween early: a kill by its target, or the removal of the node
 * it works on.
 */
#include "UiTestScene.h"

#include "platform/engine/ui/UiTweens.h"

namespace platform::testing {
namespace {

class UiTweensTest : public UiScene {
protected:
    void SetUp() override
    {
        UiCanvas& canvas = Canvas("Canvas");
        view = &Panel("View", canvas.GetNode());
        group = &view->GetNode().AddComponent<OpacityGroup>();
        Step();
    }
    UiImage* view = nullptr;
    OpacityGroup* group = nullptr;
};

TEST_F(UiTweensTest, FadesAnOpacityGroupLinearly)
{
    group->SetOpacity(0);
    bool shown = false;
    UiTweens::Fade(engine.GetTweens(), *group, 1.0f, 0.1f)
        .SetEase(Ease::Linear)
        .SetUnscaled()
        .OnComplete([&shown] { shown = true; });
    engine.GetClock().SetTimeScale(0); // a paused game still fades its views
    engine.Step(0.05);
    EXPECT_NEAR(group->Opacity(), 0.5f, 1e-4f);
    EXPECT_FALSE(shown);
    engine.Step(0.05);
    EXPECT_FLOAT_EQ(group->Opacity(), 1.0f);
    EXPECT_TRUE(shown);
}

TEST_F(UiTweensTest, FadeStartsFromTheValueWhenItBegins)
{
    group->SetOpacity(1);
    UiTweens::Fade(engine.GetTweens(), *group, 0.0f, 0.1f).SetEase(Ease::Linear).SetDelay(0.1f);
    group->SetOpacity(0.8f); // changed before the delay ran out
    engine.Step(0.1);
    engine.Step(0.05);
    // Halfway from 0.8 to 0 is 0.4; a start value taken when the tween was created would give 0.5.
    EXPECT_NEAR(group->Opacity(), 0.4f, 1e-4f);
    engine.GetTweens().Kill(group);
    engine.Step(0.05);
    EXPECT_NEAR(group->Opacity(), 0.4f, 1e-4f) << "killed by its target";
}

TEST_F(UiTweensTest, ColoursMoveAndGoneTargetsEndSilently)
{
    view->SetColor({0, 0, 0, 1});
    UiTweens::ColorTo(engine.GetTweens(), *view, {1, 0.5f, 0, 0}, 0.2f).SetEase(Ease::Linear);
    engine.Step(0.1);
    // Half of the 0.2 seconds has passed: red is halfway from 0 to 1, green from 0 to 0.5 and
    // alpha from 1 to 0.
    EXPECT_NEAR(view->GetColor().r, 0.5f, 1e-4f);
    EXPECT_NEAR(view->GetColor().g, 0.25f, 1e-4f);
    EXPECT_NEAR(view->GetColor().a, 0.5f, 1e-4f);
    view->GetNode().Remove();
    // 20 frames are a third of a second, more than the 0.1 seconds the tween had left.
    Step(20);
    EXPECT_EQ(engine.GetTweens().ActiveCount(), 0u);
}

TEST_F(UiTweensTest, MoveTweensSlideRectangles)
{
    UiRect& marker = Rect("Arrow", *engine.FindNode("Canvas"), {0.5f, 0}, {0.5f, 0});
    marker.SetExtraSize({100, 20});
    const float startX = marker.ScreenArea().x;
    // The tab marker: a relative move along x on the node.
    engine.GetTweens().LocalMoveX(marker.GetNode(), 145, 0.35f).SetEase(Ease::InQuad);
    engine.Step(0.35);
    EXPECT_NEAR(marker.ScreenArea().x, startX + 145, 1e-3f);
    EXPECT_EQ(marker.PivotPosition(), glm::vec2(0, 0)) << "the layout itself is untouched";

    // The slider's pages move their anchored position instead.
    UiTweens::MoveTo(engine.GetTweens(), marker, {-720, 0}, 0.35f).SetEase(Ease::Linear);
    engine.Step(0.35);
    EXPECT_EQ(marker.PivotPosition(), glm::vec2(-720, 0));
    // The node's move and the layout's move add up: 145 - 720 puts the marker 575 to the left of
    // its start.
    EXPECT_NEAR(marker.ScreenArea().x, startX + 145 - 720, 1e-3f);
}

} // namespace
} // namespace platform::testing
