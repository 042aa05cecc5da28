// Views fade their whole panel in and out over 0.1 s and take taps only when the rules say;
// slider pages switch at once.

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/input/InputSimulator.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiSystem.h"
#include "ui/views/BaseView.h"
#include "ui/views/SliderNode.h"

namespace tarvo {
namespace {

// The overrides are empty, so whatever the tests observe comes from BaseView itself.
class PlainView final : public BaseView {
public:
    void InitView() override { }

protected:
    void OnStart() override { }
    void Tick(float) override { }
};

class PlainPage final : public SliderNode {
public:
    void InitView() override { }
};

// Two full-screen buttons lie on top of each other, one in the view and one behind it. The
// counters pressed and behind tell which of them a tap reached.
class Views : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sound callback is static and captures this fixture, so TearDown has to clear it.
        BaseView::SetButtonSound([this] { ++sounds; });
        canvas.AddComponent<platform::UiCanvas>();
        // Behind the view: a full-screen button that counts the taps that get through.
        platform::UiRect& backRect = platform::UiRect::On(engine.CreateNode("Behind", &canvas));
        backRect.Stretch(0);
        backRect.GetNode().AddComponent<platform::UiImage>();
        backRect.GetNode().AddComponent<platform::UiButton>().AddClickListener([this] { ++behind; });

        platform::UiRect& viewRect = platform::UiRect::On(engine.CreateNode("View", &canvas));
        viewRect.Stretch(0);
        group = &viewRect.GetNode().AddComponent<platform::OpacityGroup>();
        view = &viewRect.GetNode().AddComponent<PlainView>();
        platform::UiRect& buttonRect = platform::UiRect::On(engine.CreateNode("Close", &viewRect.GetNode()));
        buttonRect.Stretch(0);
        buttonRect.GetNode().AddComponent<platform::UiImage>();
        buttonRect.GetNode().AddComponent<platform::UiButton>().AddClickListener([this] { ++pressed; });
        // Hidden to begin with, as a screen is before it is first shown.
        group->SetOpacity(0);
        group->SetInteractable(false);
        group->SetBlocksTaps(false);
        // One step lets the new components start before a test shows the view.
        engine.Step(0.01);
    }
    void TearDown() override { BaseView::SetButtonSound({}); }

    // Press and release go into a single step of 0.001 s, so a tap in the middle of a fade hardly
    // moves it on. The point lies inside both buttons.
    void Tap()
    {
        input.PointerDown({360, 640});
        input.PointerUp({360, 640});
        engine.Step(0.001);
    }

    // The members below are built from the engine, so it must stay declared first.
    platform::Engine engine;
    platform::UiSystem ui{engine};
    platform::InputSimulator input{engine.GetInput()};
    platform::Node& canvas = engine.CreateNode("Canvas");
    platform::OpacityGroup* group = nullptr;
    PlainView* view = nullptr;
    int sounds = 0;
    int behind = 0;
    int pressed = 0;
};

TEST_F(Views, AViewFadesInOverATenthOfASecondAndTakesNoTapsUntilItArrives)
{
    view->ShowView();
    EXPECT_EQ(group->Opacity(), 0.0f);
    // Half of the 0.1 s fade gives an opacity of about 0.5. With the tap's 0.001 s and the next
    // 0.06 s the total is 0.111 s, just past the end.
    engine.Step(0.05);
    EXPECT_NEAR(group->Opacity(), 0.5f, 0.02f);
    EXPECT_FALSE(view->isShow);
    Tap();
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(behind, 1);

    engine.Step(0.06);
    EXPECT_EQ(group->Opacity(), 1.0f);
    EXPECT_TRUE(group->Interactable());
    EXPECT_TRUE(group->BlocksTaps());
    EXPECT_TRUE(view->isShow);
    Tap();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(behind, 1);
    // Showing a view makes no button sound. The sound belongs to hiding, as the next test shows.
    EXPECT_EQ(sounds, 0);
}

TEST_F(Views, AViewFadingOutStillTakesTapsAndThenLetsThemThrough)
{
    view->ShowView();
    engine.Step(0.2);
    view->HideView();
    EXPECT_EQ(sounds, 1);
    engine.Step(0.05);
    // A view counts as shown until its fade-out is complete, so its own button still gets the tap
    // and the one behind does not.
    EXPECT_TRUE(view->isShow);
    Tap();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(behind, 0);

    engine.Step(0.06);
    EXPECT_EQ(group->Opacity(), 0.0f);
    EXPECT_FALSE(group->Interactable());
    EXPECT_FALSE(group->BlocksTaps());
    EXPECT_FALSE(view->isShow);
    Tap();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(behind, 1);
}

TEST_F(Views, HidingAndShowingAgainQuicklyEndsShownFromZero)
{
    view->ShowView();
    engine.Step(0.2);
    view->HideView();
    // The hide is interrupted with 0.06 s left. The loop below runs for 0.2 s, long enough for a
    // leftover hide to finish and switch the view off again if showing had not cancelled it.
    engine.Step(0.04);
    view->ShowView(std::string("ignored content"));
    EXPECT_EQ(group->Opacity(), 0.0f);
    for (int i = 0; i < 20; ++i) {
        engine.Step(0.01);
    }
    EXPECT_EQ(group->Opacity(), 1.0f);
    EXPECT_TRUE(view->isShow);
    EXPECT_TRUE(group->BlocksTaps());
}

TEST_F(Views, FadesArriveWhileTheGameClockIsStopped)
{
    // A time scale of 0 stops game time, so the fade has to run on unscaled time or a view opened
    // during a pause would stay invisible.
    engine.GetClock().SetTimeScale(0);
    view->ShowView();
    engine.Step(0.11);
    EXPECT_TRUE(view->isShow);
}

TEST_F(Views, AFailingButtonSoundDoesNotStopTheFade)
{
    // HideView plays the sound, so the exception is thrown there. It must not reach the caller or
    // keep the view from closing.
    BaseView::SetButtonSound([] { throw std::runtime_error("no audio device"); });
    view->ShowView();
    engine.Step(0.2);
    view->HideView();
    engine.Step(0.2);
    EXPECT_FALSE(view->isShow);
}

TEST_F(Views, SliderPagesShowAndHideAtOnce)
{
    platform::UiRect& pageRect = platform::UiRect::On(engine.CreateNode("Page", &canvas));
    auto& pageGroup = pageRect.GetNode().AddComponent<platform::OpacityGroup>();
    auto& page = pageRect.GetNode().AddComponent<PlainPage>();
    EXPECT_EQ(page.NodeTransform(), &pageRect);

    // No step runs between these calls and the checks, so a page that faded or waited for the next
    // frame would fail.
    page.HideView();
    EXPECT_EQ(pageGroup.Opacity(), 0.0f);
    EXPECT_FALSE(pageGroup.Interactable());
    EXPECT_FALSE(pageGroup.BlocksTaps());
    page.ShowView();
    EXPECT_EQ(pageGroup.Opacity(), 1.0f);
    EXPECT_TRUE(pageGroup.Interactable());
    EXPECT_TRUE(pageGroup.BlocksTaps());
}

} // namespace
} // namespace tarvo
