/*
 * Draws a frame in fixed steps: clear the target, draw the scene, draw the interface over it, then
 * resolve and copy to the window's framebuffer. The two passes share one texture cache, and the
 * target takes its size from the current layout, so a new display size takes effect at the next
 * Render.
 */
#include "platform/desktop/GlRenderer.h"

#include "platform/desktop/GlFrameTarget.h"
#include "platform/desktop/GlHeaders.h"
#include "platform/desktop/GlScenePass.h"
#include "platform/desktop/GlUiPass.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/ui/FontLibrary.h"

#include <utility>

namespace platform {

namespace {

GlyphAtlas::GlyphSource SharedFontGlyphs()
{
    return [](FontFace face, int pixelSize, char32_t codepoint) {
        return FontLibrary::Shared().RenderGlyph(face, pixelSize, codepoint);
    };
}

} // namespace

GlRenderer::GlRenderer(GlRendererSettings rendererSettings)
    : settings(std::move(rendererSettings))
    , layout(ViewportLayout::Fit({720, 1280}, {720, 1280}))
{
    // The cache comes first because both passes are handed a reference to it.
    textures = std::make_unique<GlTextureCache>(settings.pictures);
    target = std::make_unique<GlFrameTarget>(settings.samples);
    scene = std::make_unique<GlScenePass>(*textures, settings.look);
    ui = std::make_unique<GlUiPass>(*textures, settings.glyphs ? settings.glyphs : SharedFontGlyphs());
}

GlRenderer::~GlRenderer() = default;

void GlRenderer::Render(const FrameDrawList& frame)
{
    const glm::ivec2 size = layout.DisplaySize();
    target->Begin(size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1.0f);
    glClearDepthf(1.0f);
    // glClear obeys the depth mask and the scissor, so both are set here whatever state earlier
    // drawing left.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene->Draw(frame);
    ui->Draw(frame.ui, size.x, size.y);
    target->Resolve();
    target->Present(layout);
    ++frames;
}

void GlRenderer::SetLook(const GlSceneLook& look)
{
    settings.look = look;
    scene->SetLook(look);
}

RgbaImage GlRenderer::ReadFrame() const
{
    return target->Read();
}

void GlRenderer::Finish()
{
    // Blocks until the GL commands issued so far have been carried out.
    glFinish();
}

} // namespace platform
