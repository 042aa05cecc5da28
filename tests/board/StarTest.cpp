/*
 * Builds a canvas with one marker and a separate world object, wires both into a Star, and checks
 * that the marker stays put until a pointer press and then lands over the object. The scene is
 * stepped by hand, so a press shows its effect only after the next frame. The last check compares
 * screen positions, since the marker lives on a canvas and the object in the world.
 */
#include "BoardTestScene.h"

#include "board/Star.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScaler.h"

namespace tarvo {
namespace {

using test::BoardScene;

class StarMarkerTest : public BoardScene { };

TEST_F(StarMarkerTest, TheMarkerMovesOverItsObjectWhenThePointerGoesDown)
{
    platform::Node& canvasNode = engine.CreateNode("Canvas");
    auto& canvas = canvasNode.AddComponent<platform::UiCanvas>();
    canvasNode.AddComponent<platform::UiScaler>();
    platform::Node& markerNode = engine.CreateNode("Marker", &canvasNode);
    platform::UiRect& marker = platform::UiRect::On(markerNode);
    marker.SetExtraSize({40.0f, 40.0f});
    platform::Node& object = engine.CreateNode("Object");
    object.GetTransform().SetPosition({2.0f, 3.0f, 0.0f});
    auto& star = engine.CreateNode("Star").AddComponent<Star>();
    star.currentCanvas = &canvas;
    star.starTransform = &marker;
    star.refTransform = &object;
    Frames(1);

    // The first frame has already run, so a change between these two readings could come only from
    // the Star acting without a press.
    const glm::vec2 before = marker.PivotPosition();
    Frames(1);
    EXPECT_EQ(marker.PivotPosition(), before) << "only a press moves it";

    input.PointerDown({10.0f, 10.0f});
    Frames(1);
    // The press was at (10, 10), away from the object, so a marker that merely followed the
    // pointer would fail here. Half the width and height are added because the area is given by
    // its corner.
    const platform::ScreenRect area = marker.ScreenArea();
    const glm::vec2 expected = ScreenOf(object.GetTransform().Position());
    EXPECT_NEAR(area.x + area.width / 2, expected.x, 0.5f);
    EXPECT_NEAR(area.y + area.height / 2, expected.y, 0.5f);
}

} // namespace
} // namespace tarvo
