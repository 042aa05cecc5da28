/*
 * Turns UI draw commands into one shared vertex and index list, cut into batches, and draws them
 * in command order. Draw first runs Build, which opens a batch per change of state and appends
 * quads, text or meshes to the geometry; only then does it upload the atlas and the buffers and
 * issue one draw call per batch that has indices. Building comes first because it can add glyphs
 * to the atlas, grow its page or start it over. Indices count from the start of the shared vertex
 * list, so batches differ only in their index range.
 */
#include "platform/desktop/GlUiPass.h"

#include "platform/desktop/GlHeaders.h"
#include "platform/desktop/GlTextureCache.h"
#include "platform/desktop/GlVertexAttribute.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/ui/UiFillGeometry.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace platform {

namespace {

// Maps pixels with the origin at the top left to clip space, whose y points up: on an 800 x 600
// target (0, 0) becomes (-1, 1) and (200, 300) becomes (-0.5, 0).
constexpr const char* uiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform vec2 uScreenSize;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    vec2 ndc = vec2(aPosition.x / uScreenSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreenSize.y * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

// Text reads coverage from the atlas in atlas pixels, so a page that grew between building the
// geometry and drawing it still maps right.
constexpr const char* uiFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
uniform int uMode;
uniform vec2 uAtlasSize;
out vec4 fragColor;
void main() {
    if (uMode == 1) {
        float coverage = texture(uTexture, vUv / uAtlasSize).r;
        fragColor = vec4(vColor.rgb, vColor.a * coverage);
    } else {
        fragColor = texture(uTexture, vUv) * vColor;
    }
}
)";

// A glyph's quad, with texture coordinates in atlas pixels.
void AppendGlyphQuad(float left, float top, const AtlasGlyph& glyph, const Color& color, UiGeometry& out)
{
    // Taken before the corners are added, so the indices point at this quad: with 8 vertices
    // present the triangles are 8, 9, 10 and 8, 10, 11.
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    const float right = left + static_cast<float>(glyph.width);
    const float bottom = top + static_cast<float>(glyph.height);
    const auto u0 = static_cast<float>(glyph.x);
    const auto v0 = static_cast<float>(glyph.y);
    const auto u1 = static_cast<float>(glyph.x + glyph.width);
    const auto v1 = static_cast<float>(glyph.y + glyph.height);
    out.vertices.push_back(UiVertex{left, top, color, u0, v0});
    out.vertices.push_back(UiVertex{right, top, color, u1, v0});
    out.vertices.push_back(UiVertex{right, bottom, color, u1, v1});
    out.vertices.push_back(UiVertex{left, bottom, color, u0, v1});
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

} // namespace

GlUiPass::GlUiPass(GlTextureCache& textureCache, GlyphAtlas::GlyphSource glyphs)
    : textures(textureCache)
    , atlas(std::move(glyphs))
    , shader("ui", uiVertex, uiFragment)
{
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // The index buffer binding is stored in the bound vertex array, so Draw gets it back by
    // binding the array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    // The attribute numbers match the layout locations in the vertex shader. The last one reads
    // two floats starting at u, so v must follow u directly in UiVertex.
    FloatAttribute(0, 2, sizeof(UiVertex), 0);
    FloatAttribute(1, 4, sizeof(UiVertex), offsetof(UiVertex, color));
    FloatAttribute(2, 2, sizeof(UiVertex), offsetof(UiVertex, u));
    // Unbound so that later index buffer bindings elsewhere cannot change this vertex array.
    glBindVertexArray(0);

    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    // Glyphs are drawn at the size they were rasterised at; nearest keeps them crisp.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlUiPass::~GlUiPass()
{
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
    glDeleteTextures(1, &atlasTexture);
}

// Makes sure the last batch has this state before its indices are appended. Only the last batch is
// compared: joining an earlier one would change the drawing order where commands overlap.
void GlUiPass::OpenBatch(UiBatch::Mode mode, unsigned texture, const std::optional<PixelBox>& scissor)
{
    if (!batches.empty()) {
        const UiBatch& last = batches.back();
        if (last.mode == mode && last.texture == texture && last.scissor == scissor) {
            return;
        }
    }
    CloseBatch();
    // The count stays 0 until CloseBatch fills it in, so indices appended meanwhile need no
    // bookkeeping.
    batches.push_back(
        UiBatch{mode, texture, scissor, static_cast<std::uint32_t>(geometry.indices.size()), 0});
}

void GlUiPass::CloseBatch()
{
    // The batch owns everything appended since it opened: opened at index 12 with 30 indices now,
    // it gets 18. Repeating the call without new indices changes nothing.
    if (!batches.empty()) {
        batches.back().indexCount
            = static_cast<std::uint32_t>(geometry.indices.size()) - batches.back().firstIndex;
    }
}

void GlUiPass::Build(const std::vector<UiDrawCommand>& commands, const ViewportLayout& target)
{
    // Starting from empty lists is what lets Draw run the build a second time.
    geometry.Clear();
    batches.clear();
    for (const UiDrawCommand& command : commands) {
        if (command.color.a <= 0.0f) {
            continue;
        }
        std::optional<PixelBox> scissor;
        if (command.clip) {
            scissor = target.ScissorFor(*command.clip);
            // Nothing inside an empty clip can show, so the command adds neither geometry nor a
            // batch.
            if (scissor->width == 0 || scissor->height == 0) {
                continue;
            }
        }
        switch (command.kind) {
        case UiDrawCommand::Kind::Quad: {
            const unsigned texture = command.sprite.empty() ? textures.White() : textures.Get(command.sprite);
            OpenBatch(UiBatch::Mode::Picture, texture, scissor);
            UiFillGeometry::Build(command, geometry.vertices, geometry.indices);
            break;
        }
        case UiDrawCommand::Kind::Text:
            // The atlas keeps one texture name for the life of the pass, so the batch can refer to
            // it before this frame's glyphs are uploaded.
            OpenBatch(UiBatch::Mode::Text, atlasTexture, scissor);
            AppendText(command);
            break;
        case UiDrawCommand::Kind::Mesh: {
            const unsigned texture = command.sprite.empty() ? textures.White() : textures.Get(command.sprite);
            OpenBatch(UiBatch::Mode::Picture, texture, scissor);
            AppendMesh(command);
            break;
        }
        }
    }
    // The last batch has no successor to close it.
    CloseBatch();
}

void GlUiPass::AppendText(const UiDrawCommand& command)
{
    // Any face number other than 1 draws as regular.
    const auto face = command.fontFace == 1 ? FontFace::Bold : FontFace::Regular;
    for (const UiGlyph& glyph : command.glyphs) {
        const auto packed = atlas.Get(face, command.fontPixelSize, glyph.codepoint);
        // No value means the glyph does not fit the atlas; width 0 is a blank one, such as a
        // space. Skipping moves no other glyph, since each carries its own position.
        if (!packed || packed->width == 0) {
            continue;
        }
        // Whole pixels: the coverage was rasterised on the pixel grid, and half-pixel
        // positions would smear every stem.
        const float left = std::round(glyph.x) + static_cast<float>(packed->bearingX);
        // The bearing is subtracted because y grows downwards: a glyph at y 99.6 with bearing 12
        // rounds to 100 and starts at row 88.
        const float top = std::round(glyph.y) - static_cast<float>(packed->bearingY);
        AppendGlyphQuad(left, top, *packed, command.color, geometry);
    }
}

void GlUiPass::AppendMesh(const UiDrawCommand& command)
{
    // The mesh numbers its vertices from 0, so its indices are shifted by the vertices already
    // present. They are checked against the mesh's own count before the shift; one or two leftover
    // indices at the end form no triangle and are ignored.
    const auto base = static_cast<std::uint32_t>(geometry.vertices.size());
    const auto count = static_cast<std::uint32_t>(command.vertices.size());
    // The UI system has already multiplied the graphic's tint and its groups' opacity into each
    // vertex; the command's own colour only describes the graphic, so it is not applied again.
    geometry.vertices.insert(geometry.vertices.end(), command.vertices.begin(), command.vertices.end());
    // Triangles that point outside the mesh's own vertices are dropped, not drawn from a
    // neighbour's.
    for (std::size_t i = 0; i + 2 < command.indices.size(); i += 3) {
        const std::uint32_t a = command.indices[i];
        const std::uint32_t b = command.indices[i + 1];
        const std::uint32_t c = command.indices[i + 2];
        if (a < count && b < count && c < count) {
            geometry.indices.insert(geometry.indices.end(), {base + a, base + b, base + c});
        }
    }
}

void GlUiPass::UploadAtlas()
{
    if (!atlas.Dirty()) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The page width is fixed, so a changed height alone calls for new storage. The stored height
    // starts at 0, so the first upload takes this path, as does one after the page grew or shrank
    // back on a reset.
    if (atlas.Height() != atlasTextureHeight) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
            atlas.Pixels().data());
        atlasTextureHeight = atlas.Height();
    } else {
        const int top = atlas.DirtyTop();
        // One byte per pixel, so the first changed row begins at top x width: row 20 of a 512 wide
        // page is at byte 10240.
        const auto offset = static_cast<std::size_t>(top) * static_cast<std::size_t>(atlas.Width());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, atlas.Width(), atlas.DirtyBottom() - top, GL_RED,
            GL_UNSIGNED_BYTE, atlas.Pixels().data() + offset);
    }
    atlas.MarkClean();
}

void GlUiPass::Draw(const std::vector<UiDrawCommand>& commands, int width, int height)
{
    const ViewportLayout target = ViewportLayout::Fit({width, height}, {width, height}, 0.0f);
    // Read before building, because looking up a glyph can reset the atlas.
    const int generation = atlas.Generation();
    Build(commands, target);
    if (atlas.Generation() != generation) {
        // The atlas filled up and started over part-way: glyphs placed before that point moved.
        Build(commands, target);
    }
    if (batches.empty()) {
        return;
    }
    // Has to follow the last build, which may still have added glyphs.
    UploadAtlas();

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so the target's coverage adds up: 0.5 over 0.5 gives 0.75, where
    // the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader.Use();
    shader.Set("uScreenSize", glm::vec2(static_cast<float>(width), static_cast<float>(height)));
    // Read after building, since the page may have grown and the shader divides atlas pixels by
    // this size.
    shader.Set(
        "uAtlasSize", glm::vec2(static_cast<float>(atlas.Width()), static_cast<float>(atlas.Height())));
    shader.Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);

    glBindVertexArray(vertexArray);
    // Unlike the index buffer, the array buffer binding is not part of the vertex array and must
    // be set for the upload.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(UiVertex)),
        geometry.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
        static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(std::uint32_t)), geometry.indices.data(),
        GL_STREAM_DRAW);

    // Matches no mode, so the first batch drawn sets the uniform.
    int mode = -1;
    for (const UiBatch& batch : batches) {
        // Text made only of blank glyphs leaves a batch without indices.
        if (batch.indexCount == 0) {
            continue;
        }
        if (static_cast<int>(batch.mode) != mode) {
            mode = static_cast<int>(batch.mode);
            shader.Set("uMode", mode);
        }
        if (batch.scissor) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(batch.scissor->x, batch.scissor->y, batch.scissor->width, batch.scissor->height);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        // GL wants the start in bytes, four per index: first index 12 is byte 48.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
            GlBufferOffset(static_cast<std::size_t>(batch.firstIndex) * sizeof(std::uint32_t)));
    }
    // A scissor left on would also cut later draws and clears.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

} // namespace platform
