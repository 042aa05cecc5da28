#include "UiTestScene.h"

#include "platform/LogCapture.h"
#include "platform/engine/ui/UiMeshGraphic.h"
#include "platform/engine/ui/UiScrollView.h"

#include <cmath>
#include <numbers>

namespace platform::testing {
namespace {

// A rounded box like the toast's: a centre vertex and four quarter arcs of nine vertices, fanned.
class RoundedBox final : public UiMeshGraphic {
public:
    float radius = 12;
    int builds = 0;

protected:
    void BuildMesh(
        const UiArea& rect, std::vector<UiVertex>& vertices, std::vector<std::uint32_t>& indices) override
    {
        ++builds;
        const float r = std::clamp(radius, 0.0f, std::min(rect.Width(), rect.Height()) / 2);
        const Color color = GetColor();
        vertices.push_back({rect.Center().x, rect.Center().y, color, 0, 0});
        const glm::vec2 centres[] = {{rect.max.x - r, rect.max.y - r}, {rect.min.x + r, rect.max.y - r},
            {rect.min.x + r, rect.min.y + r}, {rect.max.x - r, rect.min.y + r}};
        for (int corner = 0; corner < 4; ++corner) {
            for (int j = 0; j < 9; ++j) {
                const float angle = (static_cast<float>(corner) * 90.0f + static_cast<float>(j) * 11.25f)
                    * std::numbers::pi_v<float> / 180.0f;
                const glm::vec2 at = centres[corner] + r * glm::vec2(std::cos(angle), std::sin(angle));
                vertices.push_back({at.x, at.y, color, 0, 0});
            }
        }
        for (std::uint32_t k = 1; k < 36; ++k) {
            indices.insert(indices.end(), {0, k, k + 1});
        }
        indices.insert(indices.end(), {0, 36, 1});
    }
};

class UiDrawListTest : public UiScene { };

TEST_F(UiDrawListTest, CanvasesDrawInSortingOrderThenTreeOrder)
{
    UiCanvas& top = Canvas("Top", 32760);
    Panel("TopPanel", top.GetNode());
    UiCanvas& bottom = Canvas("Bottom", -1);
    Panel("BottomPanel", bottom.GetNode()).SetSprite("albums/a/1.png");
    UiCanvas& middle = Canvas("Middle", 0);
    UiImage& first = Panel("First", middle.GetNode());
    first.SetColor({1, 0, 0, 1});
    UiImage& second = Panel("Second", middle.GetNode());
    second.SetColor({0, 1, 0, 1});
    // Inside the top canvas, a toast layer that draws above everything.
    UiRect& toast = Rect("Toast", top.GetNode());
    auto& toastCanvas = toast.GetNode().AddComponent<UiCanvas>();
    toastCanvas.SetOverrideSorting(true);
    toastCanvas.SetSortingOrder(32766);
    toast.GetNode().AddComponent<UiImage>().SetColor({0, 0, 1, 1});

    const auto& list = DrawList();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].sprite, "albums/a/1.png");
    EXPECT_EQ(list[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(list[2].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(list[3].color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(list[4].color, (Color{0, 0, 1, 1}));
    for (const auto& command : list) {
        EXPECT_EQ(command.kind, UiDrawCommand::Kind::Quad);
        EXPECT_EQ(command.rect, (ScreenRect{0, 0, 720, 1280}));
        EXPECT_FALSE(command.clip.has_value());
    }
}

TEST_F(UiDrawListTest, NestedOpacityGroupsMultiplyAndInvisibleGraphicsAreLeftOut)
{
    UiCanvas& canvas = Canvas("Canvas");
    UiRect& view = Rect("View", canvas);
    view.GetNode().AddComponent<OpacityGroup>().SetOpacity(0.5f);
    UiRect& box = Rect("Box", view.GetNode());
    box.GetNode().AddComponent<OpacityGroup>().SetOpacity(0.5f);
    UiImage& image = box.GetNode().AddComponent<UiImage>();
    image.SetColor({1, 1, 1, 0.8f});

    auto list = DrawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FLOAT_EQ(list[0].color.a, 0.2f);

    view.GetNode().GetComponent<OpacityGroup>()->SetOpacity(0);
    EXPECT_TRUE(DrawList().empty()) << "nothing to draw at opacity 0 (it still catches taps)";
    EXPECT_EQ(ui.HitTest({360, 640}), &box);
}

TEST_F(UiDrawListTest, FilledImagesCarryTheirFill)
{
    UiCanvas& canvas = Canvas("Canvas");
    UiImage& timer = Panel("Timer", canvas.GetNode(), {0.4f, 0.4f}, {0.6f, 0.5f});
    timer.SetFill(UiFill::Radial360);
    timer.SetFillAmount(0.3f);
    timer.SetFillOrigin(2);
    timer.SetFillClockwise(false);
    auto list = DrawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].fill, UiFill::Radial360);
    EXPECT_FLOAT_EQ(list[0].fillAmount, 0.3f);
    EXPECT_EQ(list[0].fillOrigin, 2);
    EXPECT_FALSE(list[0].fillClockwise);
    timer.SetFillAmount(-1);
    EXPECT_TRUE(DrawList().empty()) << "an empty fill draws nothing";
}

TEST_F(UiDrawListTest, ScrollViewportsClipTheirContent)
{
    SetScreen(1080, 1920);
    UiCanvas& canvas = Canvas("Canvas");
    UiRect& viewport = Rect("Viewport", canvas, {0.1f, 0.25f}, {0.9f, 0.75f});
    viewport.GetNode().AddComponent<UiImage>().SetColor({1, 1, 1, 0.02f});
    auto& scroll = viewport.GetNode().AddComponent<UiScrollView>();
    UiRect& content = Rect("Content", viewport.GetNode(), {0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    content.SetExtraSize({0, 2000});
    scroll.SetContent(&content);
    // One card at the top, one half out of the viewport, one wholly below it.
    const auto card = [&](const char* name, float top) {
        UiImage& image = Panel(name, content.GetNode(), {0, 1}, {1, 1});
        image.Rect().SetPivot({0.5f, 1});
        image.Rect().SetExtraSize({-32, 200});
        image.Rect().SetPivotPosition({0, -top});
        return &image;
    };
    card("A", 16);
    card("B", 500);
    card("C", 1500);
    EXPECT_TRUE(viewport.ClipsChildren());

    const auto& list = DrawList();
    ASSERT_EQ(list.size(), 3u) << "the viewport, A and B; C is wholly outside";
    const ScreenRect clip = viewport.ScreenArea();
    EXPECT_FALSE(list[0].clip.has_value()) << "the viewport itself is not clipped";
    for (std::size_t i = 1; i < list.size(); ++i) {
        ASSERT_TRUE(list[i].clip.has_value());
        EXPECT_EQ(*list[i].clip, clip);
    }
    // Taps on the part of B outside the viewport do not reach B.
    const ScreenRect b = list[2].rect;
    ASSERT_GT(b.y + b.height, clip.y + clip.height);
    EXPECT_EQ(ui.HitTest({b.x + 10, b.y + 10}), &UiRect::On(*engine.FindNode("B")));
    EXPECT_EQ(ui.HitTest({b.x + 10, clip.y + clip.height + 10}), nullptr);
}

TEST_F(UiDrawListTest, ClipsOfNestedViewportsIntersect)
{
    UiCanvas& canvas = Canvas("Canvas");
    UiRect& outer = Rect("Outer", canvas, {0, 0}, {0.5f, 1});
    outer.SetClipsChildren(true);
    UiRect& inner = Rect("Inner", outer.GetNode(), {0, 0.5f}, {2, 1});
    inner.SetClipsChildren(true);
    Panel("Item", inner.GetNode(), {0, 0}, {1, 1});
    const auto& list = DrawList();
    ASSERT_EQ(list.size(), 1u);
    ASSERT_TRUE(list[0].clip.has_value());
    EXPECT_EQ(*list[0].clip, (ScreenRect{0, 0, 360, 640}));
}

TEST_F(UiDrawListTest, MeshGraphicsAreBuiltInTheirUnitsAndDrawnInScreenPixels)
{
    SetScreen(1440, 2560);
    UiCanvas& canvas = Canvas("Canvas");
    UiRect& rect = Rect("Toast", canvas, {0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetExtraSize({300, 100});
    rect.GetNode().AddComponent<OpacityGroup>().SetOpacity(0.5f);
    auto& box = rect.GetNode().AddComponent<RoundedBox>();
    box.SetColor({0, 0, 0, 0.85f});
    box.SetTapTarget(false);
    box.SetMeshDirty();

    auto list = DrawList();
    ASSERT_EQ(list.size(), 1u);
    const UiDrawCommand& command = list[0];
    EXPECT_EQ(command.kind, UiDrawCommand::Kind::Mesh);
    ASSERT_EQ(command.vertices.size(), 37u);
    ASSERT_EQ(command.indices.size(), 108u);
    EXPECT_EQ(command.rect, (ScreenRect{420, 1180, 600, 200}));
    // The centre vertex sits at the screen's centre; the first arc vertex at the right edge,
    // 12 units (24 pixels) below the top.
    EXPECT_FLOAT_EQ(command.vertices[0].x, 720);
    EXPECT_FLOAT_EQ(command.vertices[0].y, 1280);
    EXPECT_FLOAT_EQ(command.vertices[1].x, 1020);
    EXPECT_FLOAT_EQ(command.vertices[1].y, 1180 + 24);
    EXPECT_FLOAT_EQ(command.vertices[1].color.a, 0.85f * 0.5f);
    for (const auto& vertex : command.vertices) {
        EXPECT_GE(vertex.x, 420 - 0.01f);
        EXPECT_LE(vertex.x, 1020 + 0.01f);
    }

    (void)DrawList();
    EXPECT_EQ(box.builds, 1) << "an unchanged rectangle keeps its mesh";
    rect.SetExtraSize({400, 100});
    (void)DrawList();
    EXPECT_EQ(box.builds, 2);
    box.SetMeshDirty();
    (void)DrawList();
    EXPECT_EQ(box.builds, 3);
    // Vertex colours come from the graphic's colour, so a new colour builds the mesh again.
    box.SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    (void)DrawList();
    EXPECT_EQ(box.builds, 4);
    (void)DrawList();
    EXPECT_EQ(box.builds, 4) << "an unchanged colour keeps its mesh";
}

TEST_F(UiDrawListTest, AGraphicThatThrowsIsSkippedAndTheRestDraw)
{
    class Broken final : public UiMeshGraphic {
    protected:
        void BuildMesh(const UiArea&, std::vector<UiVertex>&, std::vector<std::uint32_t>&) override
        {
            throw std::runtime_error("no mesh");
        }
    };
    const LogCapture log;
    UiCanvas& canvas = Canvas("Canvas");
    Rect("Broken", canvas).GetNode().AddComponent<Broken>();
    Panel("After", canvas.GetNode());
    const auto& list = DrawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, UiDrawCommand::Kind::Quad);
    EXPECT_TRUE(log.ContainsPart(LogLevel::Error, "no mesh"));
}

} // namespace
} // namespace platform::testing
