/*
 * Checks the draw commands the UI system produces for a frame: their order, colours, fills, clips
 * and meshes. Most tests build a small tree, call DrawList() and compare the result with values
 * worked out by hand. Anchors, offsets and mesh positions have y pointing up, while command
 * rectangles and vertices are screen pixels with y pointing down. One longer test keeps a screen
 * alive through many changes and compares each frame with the same screen built from nothing,
 * which shows up stale cached data. RoundedBox counts its mesh builds, so a reused mesh can be
 * told from a rebuilt one.
 */
#include "UiTestScene.h"

#include "platform/LogCapture.h"
#include "platform/engine/ui/UiMeshGraphic.h"
#include "platform/engine/ui/UiScrollView.h"

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace platform::testing {
namespace {

// A rounded box like the toast's: a centre vertex and four quarter arcs of nine vertices, fanned.
class RoundedBox final : public UiMeshGraphic {
public:
    // In the rectangle's units. Writing this plain field marks nothing dirty, so a new value takes
    // effect at the next build.
    float radius = 12;
    int builds = 0;

protected:
    // Appends 1 + 4 * 9 = 37 vertices and 36 triangles, which is 108 indices. The indices count
    // from 0, so both vectors must arrive empty.
    void BuildMesh(
        const UiArea& rect, std::vector<UiVertex>& vertices, std::vector<std::uint32_t>& indices) override
    {
        ++builds;
        // The radius is held to half the shorter side so that corners cannot overlap: 12 stays 12
        // in a 300 by 100 box but becomes 5 in one 20 by 10.
        const float r = std::clamp(radius, 0.0f, std::min(rect.Width(), rect.Height()) / 2);
        const Color color = GetColor();
        vertices.push_back({rect.Center().x, rect.Center().y, color, 0, 0});
        // Top right, top left, bottom left, bottom right: this order has to match the angles
        // below, which start at 0, 90, 180 and 270 degrees.
        const glm::vec2 centres[] = {{rect.max.x - r, rect.max.y - r}, {rect.min.x + r, rect.max.y - r},
            {rect.min.x + r, rect.min.y + r}, {rect.max.x - r, rect.min.y + r}};
        for (int corner = 0; corner < 4; ++corner) {
            for (int j = 0; j < 9; ++j) {
                // Eight steps of 11.25 degrees make 90, so the nine points include both ends of
                // the quarter. The last point of one corner and the first of the next share an
                // angle but not a centre, and the straight side runs between them.
                const float angle = (static_cast<float>(corner) * 90.0f + static_cast<float>(j) * 11.25f)
                    * std::numbers::pi_v<float> / 180.0f;
                const glm::vec2 at = centres[corner] + r * glm::vec2(std::cos(angle), std::sin(angle));
                vertices.push_back({at.x, at.y, color, 0, 0});
            }
        }
        for (std::uint32_t k = 1; k < 36; ++k) {
            indices.insert(indices.end(), {0, k, k + 1});
        }
        // The loop ends with triangle 0, 35, 36; this one joins the last vertex back to the first
        // and closes the right side.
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
    // With override sorting on, this nested canvas is placed by its own order: 32766 comes after
    // its parent's 32760, so the toast is drawn last.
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
        // All five graphics cover the whole screen, so the sprite and the colours above are what
        // tells them apart.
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
    // Both groups and the image's own alpha multiply: 0.5 * 0.5 * 0.8 = 0.2.
    EXPECT_FLOAT_EQ(list[0].color.a, 0.2f);

    view.GetNode().GetComponent<OpacityGroup>()->SetOpacity(0);
    EXPECT_TRUE(DrawList().empty()) << "nothing to draw at opacity 0 (it still catches taps)";
    // The point is the middle of the 720 by 1280 screen. Box is hit because the image sits on its
    // node; View has no graphic.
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
    // A negative amount counts as empty and gives no command at all, rather than one carrying -1.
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
        // Anchored to the content's top edge with the pivot at its own top, a card starts "top"
        // units down; y points up, hence the minus sign. The anchors stretch it to the content's
        // width, and -32 makes it that much narrower.
        UiImage& image = Panel(name, content.GetNode(), {0, 1}, {1, 1});
        image.Rect().SetPivot({0.5f, 1});
        image.Rect().SetExtraSize({-32, 200});
        image.Rect().SetPivotPosition({0, -top});
        return &image;
    };
    // The scale is 1.5 on this screen, so the viewport's 960 pixels are 640 units. A spans 16 to
    // 216 and is inside, B spans 500 to 700 and crosses the edge, C starts at 1500 and is out.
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
    // Ten pixels below the clip is still inside B's own rectangle, which reaches 90 pixels further
    // down, so the clip alone keeps the tap away.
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
    // Outer is the left half of the screen, 360 by 1280. Inner is twice as wide and takes the
    // upper half, 720 by 640, so the part they share is 360 by 640.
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
    // This screen draws two pixels per unit, so 300 by 100 units become 600 by 200 pixels. Centred
    // on 720, 1280, the box starts at 720 - 300 = 420 and 1280 - 100 = 1180.
    EXPECT_EQ(command.rect, (ScreenRect{420, 1180, 600, 200}));
    // The centre vertex sits at the screen's centre; the first arc vertex at the right edge,
    // 12 units (24 pixels) below the top.
    EXPECT_FLOAT_EQ(command.vertices[0].x, 720);
    EXPECT_FLOAT_EQ(command.vertices[0].y, 1280);
    EXPECT_FLOAT_EQ(command.vertices[1].x, 1020);
    EXPECT_FLOAT_EQ(command.vertices[1].y, 1180 + 24);
    EXPECT_FLOAT_EQ(command.vertices[1].color.a, 0.85f * 0.5f);
    for (const auto& vertex : command.vertices) {
        // The small tolerance covers rounding in the sine, cosine and scaling.
        EXPECT_GE(vertex.x, 420 - 0.01f);
        EXPECT_LE(vertex.x, 1020 + 0.01f);
    }

    (void)DrawList();
    // Two draws have happened by now but one build. From here a new size, an explicit dirty mark
    // and a new colour each add one.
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

// Everything a draw command carries, exactly.
void ExpectSameCommands(
    const std::vector<UiDrawCommand>& live, const std::vector<UiDrawCommand>& fresh, const std::string& step)
{
    // The loop indexes both lists with the same i, so the sizes must agree first. A failed ASSERT
    // leaves this function but not the calling test, which goes on with its next step.
    ASSERT_EQ(live.size(), fresh.size()) << step;
    for (std::size_t i = 0; i < live.size(); ++i) {
        const UiDrawCommand& a = live[i];
        const UiDrawCommand& b = fresh[i];
        const std::string where = step + ", command " + std::to_string(i);
        EXPECT_EQ(a.kind, b.kind) << where;
        EXPECT_EQ(a.rect, b.rect) << where;
        EXPECT_EQ(a.color, b.color) << where;
        EXPECT_EQ(a.sprite, b.sprite) << where;
        EXPECT_EQ(a.fill, b.fill) << where;
        // Floats are compared exactly, here and below: reused data must equal freshly computed
        // data, not just come close.
        EXPECT_EQ(a.fillAmount, b.fillAmount) << where;
        EXPECT_EQ(a.fillOrigin, b.fillOrigin) << where;
        EXPECT_EQ(a.fillClockwise, b.fillClockwise) << where;
        EXPECT_EQ(a.clip, b.clip) << where;
        EXPECT_EQ(a.fontFace, b.fontFace) << where;
        EXPECT_EQ(a.fontPixelSize, b.fontPixelSize) << where;
        ASSERT_EQ(a.glyphs.size(), b.glyphs.size()) << where;
        for (std::size_t g = 0; g < a.glyphs.size(); ++g) {
            EXPECT_EQ(a.glyphs[g].codepoint, b.glyphs[g].codepoint) << where;
            EXPECT_EQ(a.glyphs[g].x, b.glyphs[g].x) << where;
            EXPECT_EQ(a.glyphs[g].y, b.glyphs[g].y) << where;
        }
        ASSERT_EQ(a.vertices.size(), b.vertices.size()) << where;
        for (std::size_t v = 0; v < a.vertices.size(); ++v) {
            EXPECT_EQ(a.vertices[v].x, b.vertices[v].x) << where << " vertex " << v;
            EXPECT_EQ(a.vertices[v].y, b.vertices[v].y) << where << " vertex " << v;
            EXPECT_EQ(a.vertices[v].color, b.vertices[v].color) << where << " vertex " << v;
            EXPECT_EQ(a.vertices[v].u, b.vertices[v].u) << where;
            EXPECT_EQ(a.vertices[v].v, b.vertices[v].v) << where;
        }
        EXPECT_EQ(a.indices, b.indices) << where;
    }
}

// What the screen below is set to; each field is one thing a game changes between frames.
struct Look {
    int width = 720;
    int height = 1280;
    glm::vec3 groupMove{0.0f}; // the group's node position: slides it and everything in it
    glm::vec2 groupScale{1.0f};
    float groupOpacity = 1.0f;
    bool groupShown = true;
    bool boxShown = true;
    Color boxColor{0.1f, 0.2f, 0.3f, 1.0f};
    // Changes the drawn colour without a new mesh, unlike boxColor, as the build count at the end
    // of the test shows.
    Color boxTint{1, 1, 1, 1};
    glm::vec2 boxSize{300, 100};
    std::string caption = "Level 7";
    float iconFill = 0.5f;
    bool boxOnCard = false; // the box handed over to the popup's card
    int popupOrder = 5;
    bool popupShown = true;
};

// A small in-level screen: a group with a mesh box, a filled icon and a caption on the main
// canvas, a popup canvas with a card and a badge, the badge inside a clipping viewport.
class LookScreen {
public:
    Engine engine;
    // Declared after the engine because it is constructed from it; members are destroyed in
    // reverse, so it also goes first.
    UiSystem ui{engine};
    UiCanvas* main = nullptr;
    UiCanvas* popup = nullptr;
    Node* group = nullptr;
    Node* card = nullptr;
    RoundedBox* box = nullptr;
    RoundedBox* badge = nullptr;
    UiImage* icon = nullptr;
    UiLabel* caption = nullptr;

    // Builds the parts that stay the same. The values in Look come from Apply, so a screen needs
    // one Apply before its first step to match another.
    LookScreen()
    {
        Node& mainNode = engine.CreateNode("Main");
        main = &mainNode.AddComponent<UiCanvas>();
        mainNode.AddComponent<UiScaler>();
        group = &Add("Group", mainNode, {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, -150}, {200, 150});
        group->AddComponent<OpacityGroup>();
        Node& boxNode = Add("Box", *group, {0.5f, 0.5f}, {0.5f, 0.5f}, {-150, -50}, {150, 50});
        box = &boxNode.AddComponent<RoundedBox>();
        Node& iconNode = Add("Icon", *group, {0, 0}, {0, 0}, {10, 10}, {90, 90});
        icon = &iconNode.AddComponent<UiImage>();
        icon->SetSprite("albums/a/1.png");
        icon->SetFill(UiFill::Radial360);
        Node& captionNode = Add("Caption", *group, {0, 1}, {1, 1}, {0, -60}, {0, 0});
        caption = &captionNode.AddComponent<UiLabel>();
        caption->SetFontSize(32);

        Node& popupNode = engine.CreateNode("Popup");
        popup = &popupNode.AddComponent<UiCanvas>();
        popupNode.AddComponent<UiScaler>();
        card = &Add("Card", popupNode, {0.1f, 0.1f}, {0.9f, 0.3f}, {0, 0}, {0, 0});
        card->AddComponent<UiImage>().SetColor({0.9f, 0.9f, 0.8f, 1.0f});
        Node& viewport = Add("Viewport", *card, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0});
        UiRect::On(viewport).SetClipsChildren(true);
        Node& badgeNode = Add("Badge", viewport, {0.5f, 0.5f}, {0.5f, 0.5f}, {-40, -40}, {40, 40});
        badge = &badgeNode.AddComponent<RoundedBox>();
        badge->SetColor({0.8f, 0.1f, 0.1f, 1.0f});
    }

    // Sets every value on each call, changed or not. Setting an equal colour or size therefore
    // must not rebuild the mesh, or the build count checked at the end would be higher.
    void Apply(const Look& look)
    {
        engine.GetDisplay().SetSize(look.width, look.height);
        group->GetTransform().SetLocalPosition(look.groupMove);
        UiRect::On(*group).SetLocalScale(look.groupScale);
        group->GetComponent<OpacityGroup>()->SetOpacity(look.groupOpacity);
        group->SetActive(look.groupShown);
        box->GetNode().SetActive(look.boxShown);
        box->SetColor(look.boxColor);
        box->SetTint(look.boxTint);
        UiRect::On(box->GetNode()).SetExtraSize(look.boxSize);
        caption->SetText(look.caption);
        icon->SetFillAmount(look.iconFill);
        Node* boxParent = look.boxOnCard ? card : group;
        // Skipped while the parent is already right, so the box keeps its place among its
        // siblings. When it does return to the group it must stand before the icon and the
        // caption, or the draw order would differ from a fresh screen.
        if (box->GetNode().Parent() != boxParent) {
            box->GetNode().SetParent(boxParent, false);
            // Back in the group it takes its first place again, as when built.
            if (boxParent == group) {
                box->GetTransform().SetSiblingIndex(0);
            }
        }
        popup->SetSortingOrder(look.popupOrder);
        popup->GetNode().SetActive(look.popupShown);
    }

private:
    // Offsets are measured from the anchors. Where both anchors are the same point they alone give
    // the size: -150, -50 to 150, 50 is a box of 300 by 100.
    Node& Add(const std::string& name, Node& parent, glm::vec2 lowerAnchor, glm::vec2 upperAnchor,
        glm::vec2 lowerOffset, glm::vec2 upperOffset)
    {
        Node& node = engine.CreateNode(name, &parent);
        UiRect& rect = UiRect::On(node);
        rect.SetAnchors(lowerAnchor, upperAnchor);
        rect.SetOffsets(lowerOffset, upperOffset);
        return node;
    }
};

TEST(UiDrawCaching, AScreenChangedBetweenFramesDrawsAsTheSameScreenBuiltFresh)
{
    struct Step {
        const char* name;
        std::function<void(Look&)> change;
    };
    // The changes add up, since each step edits the same Look, so their order matters: the group
    // must be hidden before it moves while hidden. The first step checks a first frame, the second
    // a repeat with nothing changed.
    const std::vector<Step> steps = {
        {"as built", [](Look&) {}},
        {"unchanged", [](Look&) {}},
        {"the group slides",
            [](Look& look) {
                look.groupMove = {35.5f, -12.0f, 0.0f};
            }},
        {"the group grows",
            [](Look& look) {
                look.groupScale = {1.25f, 0.8f};
            }},
        {"the box is recoloured",
            [](Look& look) {
                look.boxColor = {0.9f, 0.5f, 0.1f, 1.0f};
            }},
        {"the box is tinted",
            [](Look& look) {
                look.boxTint = {0.5f, 0.5f, 0.5f, 0.75f};
            }},
        {"the group fades", [](Look& look) { look.groupOpacity = 0.4f; }},
        {"the box widens",
            [](Look& look) {
                look.boxSize = {360, 100};
            }},
        {"the group hides", [](Look& look) { look.groupShown = false; }},
        {"it moves and fades while hidden",
            [](Look& look) {
                look.groupMove = {-80.0f, 44.0f, 0.0f};
                look.groupOpacity = 0.9f;
            }},
        {"and shows again", [](Look& look) { look.groupShown = true; }},
        {"the box hides and is recoloured",
            [](Look& look) {
                // The hidden box is not drawn, so the new colour has to be remembered and reach
                // the mesh when the box shows again.
                look.boxShown = false;
                look.boxColor = {0.2f, 0.7f, 0.3f, 1.0f};
            }},
        {"the box shows", [](Look& look) { look.boxShown = true; }},
        {"the caption and the fill change",
            [](Look& look) {
                look.caption = "Level 12";
                look.iconFill = 0.8f;
            }},
        {"the box moves onto the popup's card", [](Look& look) { look.boxOnCard = true; }},
        {"the popup goes below the main canvas", [](Look& look) { look.popupOrder = -3; }},
        {"the screen turns taller", [](Look& look) { look.height = 1560; }},
        {"the screen turns wider",
            [](Look& look) {
                look.width = 1080;
                look.height = 1920;
            }},
        {"the popup hides", [](Look& look) { look.popupShown = false; }},
        {"the box comes back to the group and the popup shows",
            [](Look& look) {
                look.boxOnCard = false;
                look.popupShown = true;
            }},
    };
    LookScreen live;
    Look look;
    for (const Step& step : steps) {
        step.change(look);
        live.Apply(look);
        live.engine.Step(1.0 / 60.0);
        // A new screen with its own engine has nothing kept from earlier frames, so it is the
        // reference for the live one.
        LookScreen fresh;
        fresh.Apply(look);
        fresh.engine.Step(1.0 / 60.0);
        // Two empty lists would compare as equal and prove nothing.
        ASSERT_FALSE(fresh.engine.LastFrame().ui.empty());
        ExpectSameCommands(live.engine.LastFrame().ui, fresh.engine.LastFrame().ui, step.name);
    }
    // One build for the first frame, one for the new colour, one for the wider box and one for the
    // colour set while hidden. Moving, scaling, fading, tinting, changing parent and resizing the
    // screen add none.
    EXPECT_EQ(live.box->builds, 4) << "the box's mesh is built again only for a new colour or size";
}

TEST_F(UiDrawListTest, RootCanvasesDrawInTreeOrderWhateverOrderTheyWereMadeIn)
{
    // Made in the order c, b, a, but in the scene a (under the first root) comes first, then b
    // (second root, first child), then c (second root, second child); equal sorting orders
    // draw in tree order.
    Node& first = engine.CreateNode("First");
    Node& second = engine.CreateNode("Second");
    Node& holder = engine.CreateNode("Holder", &second);
    Node& laterHolder = engine.CreateNode("LaterHolder", &second);
    // Makes a canvas with one coloured panel on it, so that a command's colour tells which canvas
    // it came from.
    const auto canvasAt = [this](Node& parent, const std::string& name, Color color) {
        Node& node = engine.CreateNode(name, &parent);
        node.AddComponent<UiCanvas>();
        Panel(name + "Panel", node).SetColor(color);
        return &node;
    };
    Node* c = canvasAt(laterHolder, "C", {0, 0, 1, 1});
    canvasAt(holder, "B", {0, 1, 0, 1});
    canvasAt(first, "A", {1, 0, 0, 1});
    auto colours = [this] {
        std::vector<Color> seen;
        for (const UiDrawCommand& command : DrawList()) {
            seen.push_back(command.color);
        }
        return seen;
    };
    EXPECT_EQ(colours(), (std::vector<Color>{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}));
    // Moved to the front of the first root's children, c now comes first.
    c->SetParent(&first, false);
    // The move left c as the second child, behind A; index 0 puts it in front.
    first.GetTransform().Child(1).SetSiblingIndex(0);
    EXPECT_EQ(colours(), (std::vector<Color>{{0, 0, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}}));
    // An inactive root leaves its canvases out; a removed canvas goes from the list.
    first.SetActive(false);
    // Both A and C are under the first root now, so B alone is left.
    EXPECT_EQ(colours(), (std::vector<Color>{{0, 1, 0, 1}}));
    first.SetActive(true);
    c->Remove();
    EXPECT_EQ(colours(), (std::vector<Color>{{1, 0, 0, 1}, {0, 1, 0, 1}}));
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
    // Has to exist before the frame is drawn, since the error is logged while drawing.
    const LogCapture log;
    UiCanvas& canvas = Canvas("Canvas");
    Rect("Broken", canvas).GetNode().AddComponent<Broken>();
    Panel("After", canvas.GetNode());
    // The broken graphic comes first in the tree, so the panel's command shows that drawing went
    // on after the exception.
    const auto& list = DrawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, UiDrawCommand::Kind::Quad);
    EXPECT_TRUE(log.ContainsPart(LogLevel::Error, "no mesh"));
}

} // namespace
} // namespace platform::testing
