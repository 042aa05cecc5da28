/*
 * Draws a self-built triangle mesh through two caches: the mesh in local units and a placed copy
 * in screen pixels. AppendDraw compares the current frame, colours, screen height and opacity with
 * the values recorded at the last build and placement, and redoes the stage whose inputs changed.
 * A rebuild clears placedValid, so a new mesh is placed again even when the frame stayed put.
 */
#include "platform/engine/ui/UiMeshGraphic.h"

#include "platform/engine/ui/UiRect.h"

namespace platform {

void UiMeshGraphic::RebuildMesh()
{
    Rebuild(Rect().Frame().local);
}

void UiMeshGraphic::Rebuild(const UiArea& area)
{
    // BuildMesh is handed empty vectors, and clearing them keeps their capacity for the next
    // build.
    meshVertices.clear();
    meshIndices.clear();
    meshBuiltColor = GetColor();
    BuildMesh(area, meshVertices, meshIndices);
    meshBuiltFor = area;
    meshDirty = false;
    placedValid = false;
}

void UiMeshGraphic::Place(const UiDrawContext& context, Color tintColor, float alpha)
{
    placedVertices.clear();
    placedVertices.reserve(meshVertices.size());
    for (const UiVertex& vertex : meshVertices) {
        const glm::vec2 world = context.frame.ToWorld({vertex.x, vertex.y});
        UiVertex placed = vertex;
        placed.x = world.x;
        // Flips y for the screen: at a screen height of 1280, a world y of 1000 becomes 280.
        placed.y = context.screenHeight - world.y;
        // The tint's own alpha is already inside `alpha`, so it is not multiplied in again here.
        placed.color = {vertex.color.r * tintColor.r, vertex.color.g * tintColor.g,
            vertex.color.b * tintColor.b, vertex.color.a * alpha};
        placedVertices.push_back(placed);
    }
    placedIndices.clear();
    placedIndices.reserve(meshIndices.size());
    const auto count = static_cast<std::uint32_t>(meshVertices.size());
    // The i + 2 bound drops an incomplete last triangle: 7 indices give two triangles.
    for (std::size_t i = 0; i + 2 < meshIndices.size(); i += 3) {
        // A triangle with a stray index would make the front end read past the vertices.
        if (meshIndices[i] < count && meshIndices[i + 1] < count && meshIndices[i + 2] < count) {
            placedIndices.insert(
                placedIndices.end(), {meshIndices[i], meshIndices[i + 1], meshIndices[i + 2]});
        }
    }
    placedOrigin = context.frame.origin;
    placedScale = context.frame.scale;
    placedScreenHeight = context.screenHeight;
    placedTint = tintColor;
    placedAlpha = alpha;
    placedValid = true;
}

void UiMeshGraphic::AppendDraw(const UiDrawContext& context, std::vector<UiDrawCommand>& out)
{
    const UiArea& local = context.frame.local;
    if (meshDirty || local.min != meshBuiltFor.min || local.max != meshBuiltFor.max
        || GetColor() != meshBuiltColor) {
        Rebuild(local);
    }
    if (meshIndices.empty()) {
        return;
    }
    const Color tintColor = Tint();
    // A fully faded graphic adds no command and leaves the placed mesh as it was.
    const float alpha = tintColor.a * context.opacity;
    if (alpha <= 0.0f) {
        return;
    }
    if (!placedValid || context.frame.origin != placedOrigin || context.frame.scale != placedScale
        || context.screenHeight != placedScreenHeight || tintColor != placedTint || alpha != placedAlpha) {
        Place(context, tintColor, alpha);
    }
    UiDrawCommand& command = AddCommand(context, out);
    command.kind = UiDrawCommand::Kind::Mesh;
    command.rect = ScreenAreaOf(context);
    command.color = DrawColor(context.opacity);
    command.clip = context.clip;
    command.vertices = placedVertices;
    command.indices = placedIndices;
}

} // namespace platform
