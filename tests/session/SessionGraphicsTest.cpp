// The session's drawn shapes: buttons that redraw when their colour changes at run time, and
// counter icons that stay inside their place without folded triangles.

#include "platform/engine/Engine.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiSystem.h"
#include "session/IconGraphic.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvo {
namespace {

// Judges each mesh by its first vertex alone and compares red, green and blue exactly; alpha is
// left out, so a faded shape still matches its colour.
bool DrawnIn(const platform::Engine& engine, platform::Color color)
{
    for (const platform::UiDrawCommand& command : engine.LastFrame().ui) {
        // The empty check must come before front(), which is undefined on an empty vector.
        if (command.kind != platform::UiDrawCommand::Kind::Mesh || command.vertices.empty()) {
            continue;
        }
        const platform::Color drawn = command.vertices.front().color;
        if (drawn.r == color.r && drawn.g == color.g && drawn.b == color.b) {
            return true;
        }
    }
    return false;
}

TEST(SessionGraphics, AButtonRedrawsInTheColourItIsGivenLater)
{
    platform::Engine engine;
    engine.GetDisplay().SetSize(720, 1280);
    platform::UiSystem ui{engine};
    platform::UiCanvas& canvas = Theme::Canvas(engine, {.name = "Canvas", .sortingOrder = Theme::GameOrder});
    platform::UiButton& button = Theme::Button(canvas.GetNode(),
        {.name = "Toggle", .size = {120, 120}, .color = Theme::ButtonQuiet, .caption = "ON"});
    // DrawnIn reads the last finished frame, so a frame has to run before each look.
    engine.Frame(1.0 / 60.0);
    EXPECT_TRUE(DrawnIn(engine, Theme::ButtonQuiet));

    auto* face = button.GetNode().GetComponent<RoundedBox>();
    ASSERT_NE(face, nullptr);
    // Nothing here asks for a rebuild: the colour change alone must lead the next frame to new
    // vertices. The check for the old colour catches a mesh that was kept.
    face->SetColor(Theme::ButtonAlt);
    engine.Frame(1.0 / 60.0);
    EXPECT_TRUE(DrawnIn(engine, Theme::ButtonAlt));
    EXPECT_FALSE(DrawnIn(engine, Theme::ButtonQuiet));
}

TEST(SessionGraphics, IconsFitTheirPlaceAndHaveNoFoldedTriangles)
{
    platform::Engine engine;
    platform::UiCanvas& canvas = Theme::Canvas(engine, {.name = "Canvas", .sortingOrder = Theme::GameOrder});
    // A wide place: the shape keeps to the square of its height.
    IconGraphic& icon = Theme::Icon(
        canvas.GetNode(), {.name = "Icon", .size = {90, 60}, .shape = IconShape::Coin, .color = Theme::Coin});
    EXPECT_FALSE(icon.TapTarget());
    for (const IconShape shape : {IconShape::Coin, IconShape::Star, IconShape::Heart}) {
        SCOPED_TRACE(static_cast<int>(shape));
        icon.SetShape(shape);
        // Builds the mesh directly, as no frame runs in this test.
        icon.RebuildMesh();
        const std::vector<platform::UiVertex>& v = icon.MeshVertices();
        const std::vector<std::uint32_t>& indices = icon.MeshIndices();
        ASSERT_FALSE(indices.empty());
        // The loop below reads indices in threes, so a leftover one or two would take it past the
        // end.
        ASSERT_EQ(indices.size() % 3, 0u);
        for (const platform::UiVertex& vertex : v) {
            // Vertices are measured from the icon's centre. In the 90 by 60 place the square has
            // side 60, so each coordinate stays within 30, plus a little for rounding.
            EXPECT_LE(std::abs(vertex.x), 30.0f + 1e-3f);
            EXPECT_LE(std::abs(vertex.y), 30.0f + 1e-3f);
        }
        for (std::size_t i = 0; i < indices.size(); i += 3) {
            ASSERT_LT(indices[i + 2], v.size());
            const platform::UiVertex& a = v[indices[i]];
            const platform::UiVertex& b = v[indices[i + 1]];
            const platform::UiVertex& c = v[indices[i + 2]];
            // The cross product of two edges is twice the signed area: (0,0), (30,0), (0,30) gives
            // 900, and swapping the last two gives -900. A folded triangle shows up as negative,
            // while a flat one gives about 0 and passes.
            const float twiceArea = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            EXPECT_GE(twiceArea, -1e-3f) << "triangle " << i / 3 << " turns the wrong way";
        }
    }
}

} // namespace
} // namespace tarvo
