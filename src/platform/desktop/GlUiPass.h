#pragma once

// The UI part of a frame, drawn over the scene in the draw list's order: quads (plain or with a
// picture, whole or filled), text from the glyph atlas, and meshes made in code, each cut to its
// clip rectangle. Consecutive commands that share texture, mode and clip go out as one draw
// call; the geometry for the whole UI is built first and uploaded once.

#include "platform/desktop/GlShader.h"
#include "platform/desktop/GlyphAtlas.h"
#include "platform/desktop/UiBatchTypes.h"
#include "platform/desktop/ViewportLayout.h"

#include <optional>
#include <vector>

namespace platform {

struct UiDrawCommand;
class GlTextureCache;

// A run of triangles sharing one state, as the UI pass draws them.
struct UiBatch {
    enum class Mode { Picture = 0, Text = 1 } mode = Mode::Picture;
    unsigned texture = 0;
    std::optional<PixelBox> scissor;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class GlUiPass {
public:
    GlUiPass(GlTextureCache& textures, GlyphAtlas::GlyphSource glyphs);
    ~GlUiPass();
    GlUiPass(const GlUiPass&) = delete;
    GlUiPass& operator=(const GlUiPass&) = delete;

    // Draws into the bound target of `width` x `height` pixels.
    void Draw(const std::vector<UiDrawCommand>& commands, int width, int height);

    [[nodiscard]] const std::vector<UiBatch>& Batches() const noexcept { return batches; }
    [[nodiscard]] const GlyphAtlas& Atlas() const noexcept { return atlas; }

private:
    void Build(const std::vector<UiDrawCommand>& commands, const ViewportLayout& target);
    void AppendText(const UiDrawCommand& command);
    void AppendMesh(const UiDrawCommand& command);
    void OpenBatch(UiBatch::Mode mode, unsigned texture, const std::optional<PixelBox>& scissor);
    void CloseBatch();
    void UploadAtlas();

    GlTextureCache& textures;
    GlyphAtlas atlas;
    GlShader shader;
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    unsigned atlasTexture = 0;
    int atlasTextureHeight = 0;
    UiGeometry geometry;
    std::vector<UiBatch> batches;
};

} // namespace platform
