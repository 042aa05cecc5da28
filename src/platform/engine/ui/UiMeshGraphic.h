#pragma once

// A graphic that builds its own triangles, such as the toast's rounded box. BuildMesh gets the
// rectangle in the graphic's own units (y up, origin at the pivot) and fills vertices in those
// units; the UI system moves them to screen pixels and multiplies in the tint and the groups'
// opacity. The mesh is rebuilt only when the rectangle or the graphic's colour changes (vertex
// colours are usually taken from it), or when SetMeshDirty is called. The mesh as placed on the
// screen (pixels, tinted, faded) is kept as well and placed again only when the mesh, the
// solved frame (which carries every parent's move and scale), the screen height, the tint or
// the opacity changes.

#include "platform/engine/ui/UiGraphic.h"

#include <cstdint>
#include <vector>

namespace platform {

class UiMeshGraphic : public UiGraphic {
public:
    void SetMeshDirty() noexcept { meshDirty = true; }

    void AppendDraw(const UiDrawContext& context, std::vector<UiDrawCommand>& out) override;

    // The last mesh built, in the graphic's own units.
    [[nodiscard]] const std::vector<UiVertex>& MeshVertices() const noexcept { return meshVertices; }
    [[nodiscard]] const std::vector<std::uint32_t>& MeshIndices() const noexcept { return meshIndices; }
    // Builds the mesh now for the rectangle as it is (tests and layout code read it back).
    void RebuildMesh();

protected:
    virtual void BuildMesh(
        const UiArea& rect, std::vector<UiVertex>& vertices, std::vector<std::uint32_t>& indices)
        = 0;

private:
    void Rebuild(const UiArea& area);
    void Place(const UiDrawContext& context, Color tintColor, float alpha);

    std::vector<UiVertex> meshVertices;
    std::vector<std::uint32_t> meshIndices;
    UiArea meshBuiltFor;
    Color meshBuiltColor;
    bool meshDirty = true;

    // The mesh placed for the frame, screen height, tint and opacity below.
    std::vector<UiVertex> placedVertices;
    std::vector<std::uint32_t> placedIndices;
    glm::vec2 placedOrigin{0.0f};
    glm::vec2 placedScale{0.0f};
    float placedScreenHeight = 0.0f;
    Color placedTint;
    float placedAlpha = 0.0f;
    bool placedValid = false;
};

} // namespace platform
