#pragma once

// The OpenGL renderer: draws each frame's draw list into its own frame target at the game's
// display size (scene, then UI), and shows it in the window or keeps it for reading back.
// Needs a current OpenGL 3.3 core or OpenGL ES 3.0 context (DesktopWindow) for its whole life.

#include "platform/desktop/GlScenePass.h"
#include "platform/desktop/GlTextureCache.h"
#include "platform/desktop/GlyphAtlas.h"
#include "platform/desktop/RgbaImage.h"
#include "platform/desktop/ViewportLayout.h"
#include "platform/engine/render/Renderer.h"

#include <memory>

namespace platform {

class GlFrameTarget;
class GlUiPass;

struct GlRendererSettings {
    GlTextureCache::PictureLoader pictures; // sprites by asset path
    GlyphAtlas::GlyphSource glyphs; // coverage for text; defaults to the shared font library
    int samples = 4; // multisampling of the frame target
    GlSceneLook look; // shadows, highlights and effects of the 3D scene
};

class GlRenderer final : public Renderer {
public:
    explicit GlRenderer(GlRendererSettings settings);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Where frames go in the window; the frame target takes the layout's display size.
    void SetLayout(const ViewportLayout& newLayout) noexcept { layout = newLayout; }
    [[nodiscard]] const ViewportLayout& Layout() const noexcept { return layout; }

    void Render(const FrameDrawList& frame) override;
    [[nodiscard]] const GlSceneLook& Look() const noexcept { return settings.look; }
    void SetLook(const GlSceneLook& look);
    // The last frame rendered, top row first (screenshots, tests).
    [[nodiscard]] RgbaImage ReadFrame() const;
    // Finishes the GPU's work on the last frame (benchmarks time whole frames).
    static void Finish();

    [[nodiscard]] std::uint64_t FramesRendered() const noexcept { return frames; }

private:
    GlRendererSettings settings;
    ViewportLayout layout;
    std::unique_ptr<GlTextureCache> textures;
    std::unique_ptr<GlFrameTarget> target;
    std::unique_ptr<GlScenePass> scene;
    std::unique_ptr<GlUiPass> ui;
    std::uint64_t frames = 0;
};

} // namespace platform
