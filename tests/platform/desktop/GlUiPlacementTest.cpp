// The UI model and the GL renderer together: panels built from anchors land on the pixels the
// anchors name, at the reference size and at another screen size. Runs on SDL's offscreen
// driver; without a GL context it fails at set-up rather than skipping.

#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScaler.h"
#include "platform/engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::uint32_t panelColour = 0x19B34CFF; // (0.1, 0.7, 0.3)
constexpr std::uint32_t badgeColour = 0xFFFFFFFF;

bool Close(std::uint32_t actual, std::uint32_t expected)
{
    for (int shift = 8; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > 2) {
            return false;
        }
    }
    return true;
}

class GlUiPlacementTest : public testing::TestWithParam<glm::ivec2> {
protected:
    void SetUp() override
    {
        const glm::ivec2 size = GetParam();
        // Made inside the test so a missing GL context fails it with the reason.
        ASSERT_NO_THROW(window
            = std::make_unique<DesktopWindow>(WindowSettings{"ui test", size, WindowMode::Offscreen, false}));
        GlRendererSettings settings;
        settings.samples = 0;
        renderer = std::make_unique<GlRenderer>(std::move(settings));
        renderer->SetLayout(ViewportLayout::Fit(window->WindowSize(), window->DrawableSize()));
        EngineOptions options;
        options.renderer = renderer.get();
        options.dataPath = std::filesystem::temp_directory_path()
            / ("tarvo-ui-placement-test-" + std::to_string(::getpid()));
        engine = std::make_unique<Engine>(options);
        ui = std::make_unique<UiSystem>(*engine);
        engine->GetDisplay().SetSize(size.x, size.y);
    }
    void TearDown() override
    {
        ui.reset();
        engine.reset();
        renderer.reset();
        window.reset();
    }

    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<UiSystem> ui;
};

TEST_P(GlUiPlacementTest, AnchoredPanelSitsWhereItsAnchorsPutIt)
{
    const glm::ivec2 size = GetParam();
    Node& canvasNode = engine->CreateNode("Canvas");
    canvasNode.AddComponent<UiCanvas>();
    canvasNode.AddComponent<UiScaler>();
    Node& panelNode = engine->CreateNode("Panel", &canvasNode);
    UiRect& panel = UiRect::On(panelNode);
    panel.SetAnchors({0.25f, 0.5f}, {0.75f, 0.75f});
    panel.SetOffsets({0, 0}, {0, 0});
    panelNode.AddComponent<UiImage>().SetColor(Color{0.1f, 0.7f, 0.3f, 1});
    // A 100 x 60 badge hanging inside the panel's top-right corner, in canvas units.
    Node& badgeNode = engine->CreateNode("Badge", &panelNode);
    UiRect& badge = UiRect::On(badgeNode);
    badge.SetAnchors({1, 1}, {1, 1});
    badge.SetOffsets({-100, -60}, {0, 0});
    badgeNode.AddComponent<UiImage>().SetColor(Color{1, 1, 1, 1});

    engine->Step(1.0 / 60);
    const RgbaImage image = renderer->ReadFrame();
    ASSERT_EQ(image.width, size.x);
    ASSERT_EQ(image.height, size.y);

    // Screen pixels (y down) of the panel: a quarter to three quarters across, and from a
    // quarter to a half down.
    const int left = size.x / 4;
    const int right = size.x * 3 / 4;
    const int top = size.y / 4;
    const int bottom = size.y / 2;
    EXPECT_TRUE(Close(image.At(left + 2, bottom - 3), panelColour))
        << std::hex << image.At(left + 2, bottom - 3);
    EXPECT_TRUE(Close(image.At((left + right) / 2, (top + bottom) / 2), panelColour));
    EXPECT_FALSE(Close(image.At(left - 3, (top + bottom) / 2), panelColour));
    EXPECT_FALSE(Close(image.At((left + right) / 2, top - 3), panelColour));
    EXPECT_FALSE(Close(image.At((left + right) / 2, bottom + 3), panelColour));

    // The badge scales with the screen as the canvas does.
    const float scale = ui->GetEngine().FindNode("Canvas")->GetComponent<UiCanvas>()->PixelsPerUnit();
    const int badgeLeft = right - static_cast<int>(100 * scale);
    const int badgeBottom = top + static_cast<int>(60 * scale);
    EXPECT_TRUE(Close(image.At(right - 3, top + 3), badgeColour));
    EXPECT_TRUE(Close(image.At(badgeLeft + 3, badgeBottom - 3), badgeColour));
    EXPECT_TRUE(Close(image.At(badgeLeft - 3, badgeBottom - 3), panelColour));
    EXPECT_TRUE(Close(image.At(badgeLeft + 3, badgeBottom + 3), panelColour));

    // Not blank: background, panel and badge at least.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < image.height; y += 7) {
        for (int x = 0; x < image.width; x += 7) {
            colours.insert(image.At(x, y));
        }
    }
    EXPECT_GE(colours.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, GlUiPlacementTest,
    testing::Values(
        glm::ivec2{720, 1280}, glm::ivec2{540, 960}, glm::ivec2{1080, 1920}, glm::ivec2{800, 1280}),
    [](const testing::TestParamInfo<glm::ivec2>& param) {
        return std::to_string(param.param.x) + "x" + std::to_string(param.param.y);
    });

} // namespace
} // namespace platform
