/*
 * Checks easing curves and the tweens that change node transforms, sprite colours and plain values
 * over time. A test starts tweens through the engine's tween system, steps the engine by fixed
 * amounts and compares the values with ones worked out by hand. Tweens advance only inside a step
 * and read their start value when they begin, not when they are made. The other tests cover how
 * tweens end: by arriving, by being killed with or without completing, or by losing their target,
 * including a kill from inside a callback.
 */
#include "EngineTestSupport.h"

#include "platform/engine/Engine.h"
#include "platform/engine/render/SpriteVisual.h"
#include "platform/engine/tweens/TweenPath.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Near;

TEST(EaseTest, CurvesPassThroughTheirKnownPoints)
{
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // OutQuart at 0.5 is 1 - 0.5^4 = 0.9375. InOutExpo at 0.25 is 2^(20 * 0.25 - 10) / 2 = 2^-5 /
    // 2 = 0.015625, and 0.75 mirrors it. At 0 that formula would give about 0.0005, far more than
    // the tolerance, so the ends have to be exact.
    const Case cases[] = {
        {Ease::Linear, 0.0f, 0.0f},
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::Linear, 1.0f, 1.0f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InQuad, 0.1f, 0.01f},
        {Ease::InQuad, 1.0f, 1.0f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::OutQuart, 0.0f, 0.0f},
        {Ease::OutQuart, 1.0f, 1.0f},
        {Ease::InOutExpo, 0.0f, 0.0f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InOutExpo, 0.75f, 0.984375f},
        {Ease::InOutExpo, 1.0f, 1.0f},
        // Progress outside 0..1 is held at the ends.
        {Ease::InQuad, -1.0f, 0.0f},
        {Ease::OutQuart, 2.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-6f) << static_cast<int>(c.ease) << " at " << c.t;
    }
}

class TweenTest : public ::testing::Test {
protected:
    // Steps of 0.1 seconds by default, so a count of 5 means half a second.
    void StepTimes(int count, double dt = 0.1)
    {
        for (int i = 0; i < count; ++i) {
            engine.Step(dt);
        }
    }
    [[nodiscard]] glm::vec3 Local() const { return node.GetTransform().LocalPosition(); }

    // Must stay ahead of node and tweens, whose initialisers use it.
    Engine engine;
    Node& node = engine.CreateNode("ware");
    Tweens& tweens = engine.GetTweens();
};

TEST_F(TweenTest, MovesFollowTheirEaseOverTheDuration)
{
    node.GetTransform().SetLocalPosition({0, 0, 0});
    tweens.LocalMove(node, {4, 0, 0}, 1.0f).SetEase(Ease::Linear);
    StepTimes(1, 0.25);
    EXPECT_TRUE(Near(Local(), {1, 0, 0}));
    StepTimes(3, 0.25);
    EXPECT_TRUE(Near(Local(), {4, 0, 0}));
    // A finished tween leaves the active count in the step in which it arrives.
    EXPECT_EQ(tweens.ActiveCount(), 0u);

    Node& parent = engine.CreateNode("parent");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    // The local position (4, 0, 0) is kept, which puts the node at x 14 in the world. The world
    // move below starts there.
    node.SetParent(&parent, false);
    tweens.Move(node, {0, 2, 0}, 1.0f).SetEase(Ease::InQuad);
    StepTimes(1, 0.5);
    // World start (14, 0, 0), a quarter of the way at half time.
    EXPECT_TRUE(Near(node.GetTransform().Position(), {10.5f, 0.5f, 0}));
}

// Two moves on different axes overlap on one node, so each may write only its own axis.
TEST_F(TweenTest, RelativeAxisMovesAddToWhereTheNodeIsWhenTheyBegin)
{
    node.GetTransform().SetLocalPosition({1, 1, 1});
    tweens.LocalMoveX(node, 2.0f, 0.5f).SetEase(Ease::Linear);
    // Waits 0.2 seconds and then runs 0.5, so it ends at 0.7, well within the 11 steps taken.
    tweens.LocalMoveZ(node, -1.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.2f);
    StepTimes(1);
    node.GetTransform().SetLocalPosition(Local() + glm::vec3(0, 4, 0)); // moved by something else meanwhile
    StepTimes(10);
    // x is 1 + 2, y is 1 + 4 from the outside move, z is 1 - 1. A tween that wrote the whole
    // position would have undone the change in y.
    EXPECT_TRUE(Near(Local(), {3, 5, 0}));

    Node& turned = engine.CreateNode("turned");
    turned.GetTransform().SetLocalEuler({0, 90, 0});
    Node& child = engine.CreateNode("child", &turned);
    // Both tweens act on one child at the same time, one in local space and one in world space,
    // and must not overwrite each other.
    tweens.LocalMoveX(child, 1.0f, 0.1f);
    tweens.MoveX(child, 3.0f, 0.1f);
    StepTimes(2);
    EXPECT_TRUE(Near(child.GetTransform().LocalPosition(), {1, 0, 3}, 1e-4f))
        << "a world move along x is a local move along z under a parent turned 90 degrees";
}

TEST_F(TweenTest, RotationsGoPastAFullTurn)
{
    // Works only if the angles themselves are interpolated: as quaternions, 0 and 720 degrees are
    // the same rotation and nothing would turn.
    tweens.RotateBy(node, {0, 0, 720}, 1.0f).SetEase(Ease::Linear);
    StepTimes(1, 0.125);
    EXPECT_TRUE(Near(node.GetTransform().Right(), {0, 1, 0}, 1e-4f)) << "90 degrees after an eighth";
    StepTimes(1, 0.125);
    EXPECT_TRUE(Near(node.GetTransform().Right(), {-1, 0, 0}, 1e-4f)) << "180 after a quarter";
    StepTimes(6, 0.125);
    EXPECT_TRUE(Near(node.GetTransform().LocalEuler(), {0, 0, 720}));
    EXPECT_TRUE(Near(node.GetTransform().Right(), {1, 0, 0}, 1e-4f));

    // Starts from the stored 720, so half way is 360.
    tweens.LocalRotate(node, {0, 0, 0}, 1.0f).SetEase(Ease::Linear);
    StepTimes(1, 0.5);
    EXPECT_TRUE(Near(node.GetTransform().LocalEuler(), {0, 0, 360}))
        << "back the long way, not the short one";
}

// The delayed call is made last but is due first. Among tweens that arrive in the same step, "a"
// comes before "c" because it was made first.
TEST_F(TweenTest, CompletionsFireInTheFrameOfArrivalInCreationOrder)
{
    std::vector<std::string> order;
    tweens.LocalMoveX(node, 1.0f, 0.3f).OnComplete([&order] { order.push_back("a"); });
    tweens.Scale(node, glm::vec3(2.0f), 0.2f).OnComplete([&order] { order.push_back("b"); });
    // A value tween without a setter is allowed and still completes.
    tweens.Float(0.0f, 1.0f, 0.3f, nullptr).OnComplete([&order] { order.push_back("c"); });
    tweens.DelayedCall(0.1f, [&order] { order.push_back("delayed"); });
    StepTimes(1);
    EXPECT_THAT(order, ElementsAre("delayed"));
    StepTimes(1);
    EXPECT_THAT(order, ElementsAre("delayed", "b"));
    StepTimes(1);
    EXPECT_THAT(order, ElementsAre("delayed", "b", "a", "c"));
}

TEST_F(TweenTest, KillAllStopsWithoutCompletingUnlessAsked)
{
    int completions = 0;
    tweens.LocalMove(node, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&completions] {
        ++completions;
    });
    tweens.DelayedCall(0.5f, [&completions] { ++completions; });
    // One tenth of the way to 10 puts the node at x 1, where the kill leaves it.
    StepTimes(1);
    tweens.KillAll();
    StepTimes(20);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(Near(Local(), {1, 0, 0})) << "left where it was";

    tweens.LocalMove(node, {0, 0, 0}, 1.0f).OnComplete([&completions] { ++completions; });
    // The tween has not had a single step yet. Killing it with true still moves it to its end
    // value and calls its completion.
    tweens.KillAll(true);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(Near(Local(), {0, 0, 0}));
}

TEST_F(TweenTest, KillingOneTweenOrATargetsTweens)
{
    Node& other = engine.CreateNode("other");
    int completions = 0;
    TweenHandle mine = tweens.LocalMoveX(node, 1.0f, 0.2f).OnComplete([&completions] { ++completions; });
    tweens.LocalMoveY(node, 1.0f, 0.2f).OnComplete([&completions] { ++completions; });
    tweens.LocalMoveX(other, 1.0f, 0.2f).OnComplete([&completions] { ++completions; });
    mine.Kill();
    EXPECT_FALSE(mine.IsActive());
    // Completes the tweens that are still running on this node. The x move is already dead, so it
    // neither completes nor moves the node, and the other node's tween runs on.
    tweens.Kill(&node, true);
    EXPECT_EQ(completions, 1) << "the y move completed; the killed x move did not";
    StepTimes(3);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(Near(Local(), {0, 1, 0}));
}

// Removing the node ends its tween without the completion call, and the handle can still be asked
// about it afterwards.
TEST_F(TweenTest, ATweenWhoseTargetWasRemovedEndsSilently)
{
    bool completed = false;
    const TweenHandle handle
        = tweens.LocalMoveX(node, 1.0f, 0.3f).OnComplete([&completed] { completed = true; });
    StepTimes(1);
    node.Remove();
    StepTimes(5);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(handle.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, RestartGoesBackToTheStartAndPlaysTheWholeDuration)
{
    TweenHandle handle = tweens.LocalMoveX(node, 2.0f, 1.0f).SetEase(Ease::Linear);
    StepTimes(5);
    EXPECT_TRUE(Near(Local(), {1, 0, 0}));
    // The node is put back at once, without waiting for the next step.
    handle.Restart();
    EXPECT_TRUE(Near(Local(), {0, 0, 0}));
    // After 5 steps before the restart and 9 after it the tween still runs, so the time used
    // earlier does not count.
    StepTimes(9);
    EXPECT_TRUE(handle.IsActive());
    StepTimes(1);
    EXPECT_FALSE(handle.IsActive());
    EXPECT_TRUE(Near(Local(), {2, 0, 0}));
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheGameIsStopped)
{
    Node& panel = engine.CreateNode("panel");
    tweens.LocalMoveX(node, 1.0f, 0.5f).SetEase(Ease::Linear);
    tweens.LocalMoveX(panel, 1.0f, 0.5f).SetEase(Ease::Linear).SetUnscaled();
    // With a time scale of 0 the ordinary tween gets no time at all, while the unscaled one goes
    // by the unscaled step length.
    engine.GetClock().SetTimeScale(0.0f);
    StepTimes(5);
    EXPECT_TRUE(Near(Local(), {0, 0, 0}));
    EXPECT_TRUE(Near(panel.GetTransform().LocalPosition(), {1, 0, 0}));
}

TEST_F(TweenTest, ValueTweensReportEveryStep)
{
    std::vector<float> values;
    tweens.Float(100.0f, 0.0f, 0.4f, [&values](float value) { values.push_back(value); })
        .SetEase(Ease::Linear);
    StepTimes(4);
    // One report per step, at 75, 50, 25 and 0; the start value 100 is not reported.
    ASSERT_EQ(values.size(), 4u);
    EXPECT_NEAR(values[0], 75.0f, 1e-3f);
    EXPECT_NEAR(values[3], 0.0f, 1e-3f);

    float opacity = 1.0f;
    int updates = 0;
    tweens.To([&opacity] { return opacity; }, [&opacity](float value) { opacity = value; }, 0.0f, 0.2f)
        .SetEase(Ease::Linear)
        .OnUpdate([&updates] { ++updates; });
    opacity = 0.5f; // read when the tween begins, at its first step
    StepTimes(1);
    // Half way from 0.5 to 0. Had the start been read when the tween was made, this would be 0.5.
    EXPECT_NEAR(opacity, 0.25f, 1e-4f);
    StepTimes(1);
    // The update callback runs on the arriving step too.
    EXPECT_EQ(updates, 2);
}

TEST_F(TweenTest, SpriteColourAndFade)
{
    auto& sprite = node.AddComponent<SpriteVisual>("albums/a/1", Color{1, 0, 0, 1});
    tweens.ColorTo(sprite, Color{0, 0, 1, 1}, 0.2f).SetEase(Ease::Linear);
    StepTimes(1);
    EXPECT_NEAR(sprite.GetColor().r, 0.5f, 1e-4f);
    EXPECT_NEAR(sprite.GetColor().b, 0.5f, 1e-4f);
    StepTimes(1);
    // Fading changes only alpha, so the blue reached by the first tween must still be 1.
    tweens.Fade(sprite, 0.0f, 0.2f).SetEase(Ease::Linear);
    StepTimes(1);
    EXPECT_NEAR(sprite.GetColor().a, 0.5f, 1e-4f);
    EXPECT_NEAR(sprite.GetColor().b, 1.0f, 1e-4f);
}

TEST_F(TweenTest, LoopsReplayFromTheStart)
{
    int completions = 0;
    // The count is the total number of passes, so the tween lasts 2 * 0.2 = 0.4 seconds and
    // completes once, after the last pass.
    tweens.LocalMoveX(node, 1.0f, 0.2f).SetEase(Ease::Linear).SetLoops(2).OnComplete([&completions] {
        ++completions;
    });
    StepTimes(3);
    // At 0.3 seconds the second pass is half done.
    EXPECT_TRUE(Near(Local(), {0.5f, 0, 0}));
    EXPECT_EQ(completions, 0);
    StepTimes(1);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(Near(Local(), {1, 0, 0}));
}

TEST_F(TweenTest, PathsStartAtTheNodeAndMoveEvenlyAlongTheirLength)
{
    node.GetTransform().SetLocalPosition({0, 0, 0});
    // The node's own position is the first point, giving legs of length 1 and 3. At half time 2
    // units are covered: the whole first leg and 1 unit of the second. Giving each leg the same
    // time would put the node at (1, 0, 0).
    tweens.Path(node, {{1, 0, 0}, {1, 3, 0}}, 1.0f, PathMode::Linear).SetEase(Ease::Linear);
    StepTimes(5);
    EXPECT_TRUE(Near(Local(), {1, 1, 0})) << "half of a length of 4";
    StepTimes(5);
    EXPECT_TRUE(Near(Local(), {1, 3, 0}));

    const TweenPath curve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, PathMode::CatmullRom, 16);
    EXPECT_TRUE(Near(curve.At(0.0f), {0, 0, 0}));
    EXPECT_TRUE(Near(curve.At(1.0f), {2, 0, 0}));
    // The points are symmetric about the middle one, so half of the length falls exactly there.
    EXPECT_TRUE(Near(curve.At(0.5f), {1, 1, 0}, 1e-3f)) << "the curve passes through its middle point";
    // The two straight lines between the points have length sqrt(2) each, and a curve through the
    // same points cannot be shorter.
    EXPECT_GT(curve.Length(), 2.0f * std::sqrt(2.0f) - 1e-3f);
}

// The kill happens while the tweens are being updated. The last call is due in the same step but
// must not fire any more.
TEST_F(TweenTest, ACallbackThatKillsEverythingMidUpdateIsSafe)
{
    std::vector<std::string> order;
    tweens.DelayedCall(0.1f, [this, &order] {
        order.push_back("first");
        tweens.KillAll();
        // Made after the kill, so it survives it. Its time starts with the next step, not with the
        // one in progress.
        tweens.DelayedCall(0.1f, [&order] { order.push_back("made in a callback"); });
    });
    tweens.DelayedCall(0.1f, [&order] { order.push_back("killed"); });
    StepTimes(1);
    EXPECT_THAT(order, ElementsAre("first"));
    StepTimes(1);
    EXPECT_THAT(order, ElementsAre("first", "made in a callback"));
}

} // namespace
} // namespace platform
