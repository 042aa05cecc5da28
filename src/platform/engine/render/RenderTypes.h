#pragma once

// What the engine hands the renderer each frame: one FrameDrawList with the scene part (meshes,
// sprites, particles seen by the main camera) and the UI part (screen-space commands in draw
// order). Plain records, so a renderer needs nothing else from the engine.

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Mesh;

struct Color {
    float r = 1, g = 1, b = 1, a = 1; // straight (not premultiplied) alpha
    friend bool operator==(const Color&, const Color&) = default;
};

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0; // pixels, origin top-left, y down
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

enum class UiFill { None, Horizontal, Radial360 };

struct UiGlyph {
    char32_t codepoint = 0;
    float x = 0, y = 0; // baseline origin, screen pixels
};

struct UiVertex {
    float x = 0, y = 0;
    Color color;
    float u = 0, v = 0;
};

struct UiDrawCommand {
    enum class Kind { Quad, Text, Mesh } kind = Kind::Quad;
    ScreenRect rect; // Quad: the image rectangle; Text/Mesh: bounds
    Color color; // includes the accumulated opacity of OpacityGroups
    std::string sprite; // "" = solid colour; else a picture's asset path (Assets)
    UiFill fill = UiFill::None;
    float fillAmount = 1.0f; // 0..1
    int fillOrigin = 0; // Horizontal: 0 left, 1 right; Radial360: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    std::optional<ScreenRect> clip; // scroll views: draw only inside
    int fontFace = 0; // 0 regular (DejaVuSans), 1 bold (DejaVuSans-Bold)
    int fontPixelSize = 0;
    std::vector<UiGlyph> glyphs; // Text: laid out by the UI system with the real font
    std::vector<UiVertex> vertices; // Mesh: triangles, screen pixels
    std::vector<std::uint32_t> indices;
};

// How a surface takes the light. The colour ("_Color") stays on the renderer; a material only
// says how shiny the surface is and what picture it carries.
struct Material {
    float specular = 0.25f; // strength of the highlight, 0..1
    float roughness = 0.6f; // 0 a mirror-sharp highlight, 1 a broad dull one
    bool metal = false; // highlights take the surface's colour and the diffuse part dims
    bool castShadows = true; // a backdrop that fills the view casts none
    std::string texture; // "" none; else a picture's asset path, multiplied by the colour
};

struct MeshDraw {
    const Mesh* mesh = nullptr;
    glm::mat4 world{1.0f};
    Color color; // color.a < 1 = transparent
    const Material* material = nullptr; // null: the default material
};

// A soft dark patch on the surface under a standing object: the unit disc in the XZ plane of
// world, darkening what is drawn there by up to strength.
struct ContactShadowDraw {
    glm::mat4 world{1.0f};
    float strength = 0.5f;
};

struct SpriteDraw {
    std::string sprite;
    glm::mat4 world{1.0f}; // unit quad in the XY plane
    Color color;
};

struct ParticleDraw {
    glm::vec3 position{0};
    float size = 0.1f;
    Color color;
};

struct FrameDrawList {
    glm::mat4 view{1.0f}, projection{1.0f};
    // The key light: the direction it shines in, and its colour. Surfaces turned from it take
    // the ambient light, which comes from the sky above and, bounced, from the floor below.
    // A warm key light from high up at the front left, the way a shop's ceiling lights fall on
    // its shelves; a cool sky and a warm bounce from the wooden floor fill the shade.
    glm::vec3 lightDirection{-0.35f, -0.85f, -0.6f};
    Color lightColor{1.0f, 0.96f, 0.9f, 1};
    Color ambient{0.52f, 0.55f, 0.62f, 1}; // sky
    Color groundAmbient{0.45f, 0.37f, 0.30f, 1}; // floor
    Color clearColor{0.93f, 0.89f, 0.82f, 1};
    std::vector<MeshDraw> meshes;
    std::vector<SpriteDraw> sprites;
    std::vector<ParticleDraw> particles;
    std::vector<ContactShadowDraw> contactShadows;
    std::vector<UiDrawCommand> ui; // already in draw order (canvas sorting order, then tree order)
};

} // namespace platform
