/*
 * Tests UiRect and UiCanvas on live nodes, from the setters through to the final area on screen.
 * The UiScene fixture supplies the engine, the canvas and rectangle helpers and the screen size.
 * Anchors, offsets and pivots count y from the bottom, while ScreenArea reports pixels with y from
 * the top, so many expected values below are flipped by hand. Sizes and offsets are in canvas
 * units and grow with the canvas scale, whereas anchors are fractions of the parent and do not.
 */
#include "UiTestScene.h"

#include "platform/engine/ui/UiLayout.h"

namespace platform::testing {
namespace {

void ExpectScreenRect(const ScreenRect& actual, const ScreenRect& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
    EXPECT_NEAR(actual.width, expected.width, 0.01f) << what;
    EXPECT_NEAR(actual.height, expected.height, 0.01f) << what;
}

class UiRectTest : public UiScene { };

TEST_F(UiRectTest, PlacesRectanglesOnScreensOfEverySize)
{
    struct Screen {
        int width;
        int height;
        float scale;
    };
    const Screen screens[] = {
        {720, 1280, 1.0f}, {1080, 1920, 1.5f}, {1440, 2560, 2.0f},
        {1080, 2400, std::sqrt(1.5f * 1.875f)}, // taller than the reference: the blend of both
    };
    // The rectangles are built once, before the loop, so each SetScreen also checks that existing
    // ones are laid out anew.
    UiCanvas& canvas = Canvas("Canvas");
    UiRect& store = Rect("RemoteStore", canvas, {0.03f, 0.04f}, {0.97f, 0.96f});
    UiRect& title = Rect("Title", store.GetNode(), {0.1f, 0.91f}, {0.8f, 0.99f});
    UiRect& box = Rect("Box", canvas, {0.5f, 0.5f}, {0.5f, 0.5f});
    box.SetExtraSize({200, 100});
    UiRect& corner = Rect("Corner", canvas, {0, 1}, {0, 1});
    // The pivot comes first because later calls are relative to it: the size grows right and down
    // from the top-left corner, and the position of (16, -16) is the distance of that corner from
    // the parent's.
    corner.SetPivot({0, 1});
    corner.SetExtraSize({100, 50});
    corner.SetPivotPosition({16, -16});

    for (const Screen& screen : screens) {
        SetScreen(screen.width, screen.height);
        const std::string name = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        const auto w = static_cast<float>(screen.width);
        const auto h = static_cast<float>(screen.height);
        EXPECT_NEAR(canvas.PixelsPerUnit(), screen.scale, 1e-5f) << name;
        // Fractions of the screen do not depend on the scale...
        ExpectScreenRect(store.ScreenArea(), {0.03f * w, 0.04f * h, 0.94f * w, 0.92f * h}, name + " store");
        // The title's upper anchor is 0.99 from the bottom, so on screen it starts 0.01 of the
        // store's height below the store's top. Its own fractions multiply the store's, as in 0.7
        // * 0.94 for the width.
        ExpectScreenRect(title.ScreenArea(),
            {0.03f * w + 0.1f * 0.94f * w, 0.04f * h + 0.01f * 0.92f * h, 0.7f * 0.94f * w,
                0.08f * 0.92f * h},
            name + " title");
        // ...fixed sizes and offsets are canvas units, so they grow with it.
        const float s = screen.scale;
        // At 1080 x 1920 the scale is 1.5, so the 200 x 100 box covers 300 x 150 pixels and starts
        // at (540 - 150, 960 - 75) = (390, 885).
        ExpectScreenRect(
            box.ScreenArea(), {w / 2 - 100 * s, h / 2 - 50 * s, 200 * s, 100 * s}, name + " box");
        ExpectScreenRect(corner.ScreenArea(), {16 * s, 16 * s, 100 * s, 50 * s}, name + " corner");
        EXPECT_NEAR(canvas.Rect().Size().x, w / s, 0.01f) << name;
        EXPECT_NEAR(canvas.Rect().Size().y, h / s, 0.01f) << name;
    }
}

TEST_F(UiRectTest, ExtraSizeAndPivotPositionKeepEachOther)
{
    UiCanvas& canvas = Canvas("Canvas");
    UiRect& rect = Rect("Content", canvas, {0, 1}, {1, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetOffsets({10, -300}, {-10, 0});
    // The extra size is the upper offset minus the lower: -10 - 10 = -20 and 0 - (-300) = 300. The
    // pivot position is the lower offset plus pivot times extra size: 10 + 0.5 * -20 = 0 and -300
    // + 300 = 0.
    EXPECT_EQ(rect.ExtraSize(), glm::vec2(-20, 300));
    EXPECT_EQ(rect.PivotPosition(), glm::vec2(0, 0));

    rect.SetPivotPosition({0, 120});
    EXPECT_EQ(rect.ExtraSize(), glm::vec2(-20, 300));
    EXPECT_EQ(rect.UpperOffset(), glm::vec2(-10, 120));
    // Resizing holds the pivot still. It sits on the top edge at 120, so the extra height all goes
    // downwards and the lower offset becomes 120 - 500 = -380.
    rect.SetExtraSize({-20, 500});
    EXPECT_EQ(rect.PivotPosition(), glm::vec2(0, 120));
    EXPECT_EQ(rect.LowerOffset(), glm::vec2(10, -380));
    // The anchors span the full width but no height, so the width is 720 - 20 = 700 while the
    // height is the extra size alone.
    EXPECT_FLOAT_EQ(rect.Size().x, 700);
    EXPECT_FLOAT_EQ(rect.Size().y, 500);
}

TEST_F(UiRectTest, LocalScaleIsTheNodeScaleAroundThePivot)
{
    UiCanvas& canvas = Canvas("Canvas");
    UiRect& card = Rect("Card", canvas, {0, 1}, {0, 1});
    card.SetPivot({0, 1});
    card.SetExtraSize({200, 300});
    card.SetPivotPosition({16, -16});
    UiRect& icon = Rect("Icon", card.GetNode(), {0.5f, 0.5f}, {0.5f, 0.5f});
    icon.SetExtraSize({100, 100});

    card.SetLocalScale({0.5f, 0.5f});
    EXPECT_EQ(card.GetTransform().LocalScale(), glm::vec3(0.5f, 0.5f, 1.0f));
    ExpectScreenRect(card.ScreenArea(), {16, 16, 100, 150}, "card");
    // The scaled card is 100 x 150 pixels, so its centre lies 50 and 75 from its corner. The icon
    // is halved as well, to 50 pixels, and starts 25 before that centre.
    ExpectScreenRect(icon.ScreenArea(), {16 + 50 - 25, 16 + 75 - 25, 50, 50}, "icon inside the scaled card");
    // The card's own units do not shrink.
    EXPECT_FLOAT_EQ(card.Size().x, 200);
}

TEST_F(UiRectTest, ContainsScreenPointsInsideOnly)
{
    UiCanvas& canvas = Canvas("Canvas");
    // On the 1280-pixel-high screen these anchors cover y 640 to 960 from the bottom, which is 320
    // to 640 from the top. Of the tested points 400 lies inside, 200 above and 700 below.
    UiRect& rect = Rect("Strip", canvas, {0, 0.5f}, {1, 0.75f});
    EXPECT_TRUE(rect.ContainsScreenPoint({360, 400}));
    EXPECT_FALSE(rect.ContainsScreenPoint({360, 200}));
    EXPECT_FALSE(rect.ContainsScreenPoint({360, 700}));
}

TEST_F(UiRectTest, SafeAreaRectangleFollowsANotchedScreen)
{
    SetScreen(1080, 2400);
    // Status bar and notch take 120 pixels on top, the home bar 60 at the bottom.
    engine.GetDisplay().SetSafeArea({0, 120, 1080, 2220});
    UiCanvas& canvas = Canvas("GameFeedback", 32760);
    UiRect& safe = Rect("SafeArea", canvas);

    const Display& display = engine.GetDisplay();
    const ScreenRect area = display.SafeArea();
    const auto w = static_cast<float>(display.Width());
    const auto h = static_cast<float>(display.Height());
    // Layout counts y from the bottom: the safe area's lower edge is 60 pixels up.
    const float yMin = h - area.y - area.height;
    safe.SetAnchors({area.x / w, yMin / h}, {(area.x + area.width) / w, (yMin + area.height) / h});
    // The anchors alone describe the safe area, so any offset left over would shift or resize it.
    safe.SetOffsets({0, 0}, {0, 0});
    ExpectScreenRect(safe.ScreenArea(), area, "safe area");

    // The canvas reports its safe area in canvas units with y from the bottom, so the pixel values
    // are divided by the scale and the notch's 120 pixels are taken off the top.
    const UiArea units = canvas.SafeArea();
    const float scale = canvas.PixelsPerUnit();
    EXPECT_NEAR(units.min.y, 60 / scale, 0.01f);
    EXPECT_NEAR(units.max.y, (2400 - 120) / scale, 0.01f);

    // A toast box anchored at the top of the safe area stays below the notch.
    UiRect& toast = Rect("Toast", safe.GetNode(), {0.5f, 1}, {0.5f, 1});
    // With anchor and pivot both on the top edge, the toast's top stays on the safe area's top at
    // 120 pixels whatever its height or the canvas scale.
    toast.SetPivot({0.5f, 1});
    toast.SetExtraSize({400, 80});
    EXPECT_NEAR(toast.ScreenArea().y, 120, 0.01f);
}

TEST_F(UiRectTest, NestedCanvasesTakeTheRootScale)
{
    SetScreen(1440, 2560);
    UiCanvas& canvas = Canvas("Root");
    UiRect& inner = Rect("Toast", canvas, {0.5f, 0.5f}, {0.5f, 0.5f});
    inner.SetExtraSize({100, 100});
    auto& nested = inner.GetNode().AddComponent<UiCanvas>();
    nested.SetOverrideSorting(true);
    nested.SetSortingOrder(7);
    EXPECT_FALSE(nested.IsRoot());
    EXPECT_EQ(&nested.RootCanvas(), &canvas);
    // The nested canvas shares the root's scale of 1440 / 720 = 2 and does not apply it again: the
    // 100-unit rectangle covers 200 pixels, not 400.
    EXPECT_FLOAT_EQ(nested.PixelsPerUnit(), 2.0f);
    EXPECT_EQ(nested.EffectiveSortingOrder(), 7);
    ExpectScreenRect(
        inner.ScreenArea(), {620, 1180, 200, 200}, "nested canvas is laid out like any rectangle");
    // Without the override the nested canvas's own order of 7 no longer counts, and it sorts with
    // the root at 0.
    nested.SetOverrideSorting(false);
    EXPECT_EQ(nested.EffectiveSortingOrder(), 0);
}

} // namespace
} // namespace platform::testing
