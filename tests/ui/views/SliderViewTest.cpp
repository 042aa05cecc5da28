// The home slider: five pages one width apart around the middle one; a tab slides them all in
// 0.35 s and moves the marker 145 units per tab; taps meanwhile do nothing; the store page's tab
// opens the store instead; a new canvas width lays the pages out again once they rest.

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScaler.h"
#include "platform/engine/ui/UiSystem.h"
#include "ui/views/SliderNode.h"
#include "ui/views/SliderView.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace tarvo {
namespace {

class Page final : public SliderNode {
public:
    int inits = 0;
    void InitView() override { ++inits; }
};

class Slider : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.GetDisplay().SetSize(720, 1280);
        platform::Node& canvasNode = engine.CreateNode("Canvas");
        canvasNode.AddComponent<platform::UiCanvas>();
        canvasNode.AddComponent<platform::UiScaler>();
        platform::UiRect& area = platform::UiRect::On(engine.CreateNode("Slider", &canvasNode));
        area.Stretch(0);
        slider = &area.GetNode().AddComponent<SliderView>();
        slider->canvas = platform::UiRect::Nearest(canvasNode);
        for (int i = 0; i < 5; ++i) {
            platform::UiRect& rect
                = platform::UiRect::On(engine.CreateNode("Page" + std::to_string(i), &area.GetNode()));
            rect.Stretch(0);
            rect.GetNode().AddComponent<platform::OpacityGroup>();
            pages.push_back(&rect.GetNode().AddComponent<Page>());
            slider->nodeList.emplace_back(pages.back());
        }
        platform::UiRect& arrow = platform::UiRect::On(engine.CreateNode("Arrow", &canvasNode));
        slider->arrow = &arrow;
        slider->isStorePage = [this](const SliderNode& page) { return &page == pages[0]; };
        slider->openStore = [this] { ++storeOpened; };
        engine.Step(0.01);
        slider->InitView();
        slider->ShowMidleNode();
        width = slider->witdhScreenSize;
    }

    [[nodiscard]] float PageX(std::size_t i) const { return pages[i]->NodeTransform()->LowerOffset().x; }
    [[nodiscard]] float ArrowX() const { return slider->arrow->GetTransform().LocalPosition().x; }
    void Run(double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 100.0 + 0.5); ++i) {
            engine.Step(0.01);
        }
    }

    platform::Engine engine{platform::EngineOptions{.renderer = nullptr,
        .audio = nullptr,
        .assetsRoot = TARVO_ASSETS_DIR,
        .dataPath = std::filesystem::temp_directory_path()}};
    std::unique_ptr<platform::UiSystem> ui = std::make_unique<platform::UiSystem>(engine);
    SliderView* slider = nullptr;
    std::vector<Page*> pages;
    int storeOpened = 0;
    float width = 0.0f;
};

TEST_F(Slider, FivePagesSitOneWidthApartAroundTheMiddleOne)
{
    EXPECT_GT(width, 700.0f);
    EXPECT_EQ(slider->midleNodeIndex, 2);
    EXPECT_EQ(slider->currentNodeIndex, 2);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_FLOAT_EQ(PageX(i), width * (static_cast<float>(i) - 2.0f)) << i;
        EXPECT_FLOAT_EQ(pages[i]->NodeTransform()->UpperOffset().x, width * (static_cast<float>(i) - 2.0f));
        EXPECT_EQ(pages[i]->inits, 1);
    }
}

TEST_F(Slider, ATabSlidesEveryPageAndTheMarkerAndIgnoresTapsMeanwhile)
{
    slider->ShowNodeByIndex(4);
    EXPECT_EQ(slider->currentState, SliderView::MovingState::MOVING);
    Run(0.2);
    // A tap on another tab during the slide does nothing.
    slider->ShowNodeByIndex(1);
    Run(0.2);
    EXPECT_EQ(slider->currentState, SliderView::MovingState::IDLE);
    EXPECT_EQ(slider->currentNodeIndex, 4);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_NEAR(PageX(i), width * (static_cast<float>(i) - 2.0f) - 2.0f * width, 0.01f) << i;
    }
    EXPECT_NEAR(ArrowX(), 290.0f, 0.01f);
    // And back: the marker returns by the same route.
    slider->ShowNodeByIndex(2);
    Run(0.4);
    EXPECT_NEAR(ArrowX(), 0.0f, 0.01f);
    EXPECT_NEAR(PageX(2), 0.0f, 0.01f);
}

TEST_F(Slider, TheStoreTabOpensTheStoreAndBadIndicesDoNothing)
{
    for (const int index : {0, -1, 5, 99}) {
        slider->ShowNodeByIndex(index);
        Run(0.4);
        EXPECT_EQ(slider->currentNodeIndex, 2) << index;
        EXPECT_NEAR(PageX(2), 0.0f, 0.01f) << index;
        EXPECT_EQ(slider->currentState, SliderView::MovingState::IDLE);
    }
    EXPECT_EQ(storeOpened, 1);
    // The current page's own tab moves nothing.
    slider->ShowNodeByIndex(2);
    EXPECT_EQ(slider->currentState, SliderView::MovingState::IDLE);
}

TEST_F(Slider, ANewCanvasWidthLaysThePagesOutAgainOnceTheyRest)
{
    slider->ShowNodeByIndex(3);
    engine.GetDisplay().SetSize(1440, 1280);
    Run(0.1);
    // Still sliding: the old width stands until the slide ends.
    EXPECT_FLOAT_EQ(slider->witdhScreenSize, width);
    Run(0.4);
    const float wider = slider->witdhScreenSize;
    EXPECT_GT(wider, width + 100.0f);
    EXPECT_EQ(slider->currentNodeIndex, 3);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_NEAR(PageX(i), wider * (static_cast<float>(i) - 3.0f), 0.01f) << i;
    }
    // A new layout stops a slide under way and rests the pages round the middle page.
    slider->ShowNodeByIndex(1);
    Run(0.1);
    slider->InitView();
    Run(0.4);
    EXPECT_EQ(slider->currentState, SliderView::MovingState::IDLE);
    EXPECT_EQ(slider->currentNodeIndex, 2);
    EXPECT_NEAR(PageX(2), 0.0f, 0.01f);
}

} // namespace
} // namespace tarvo
