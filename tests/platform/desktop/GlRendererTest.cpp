// Rendering checks on a real GL context through SDL's offscreen driver. When no context can be
// made these tests fail at set-up: a renderer that silently skipped would hide a broken build.

#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/ui/FontLibrary.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace platform {
namespace {

constexpr int width = 720;
constexpr int height = 1280;
// Set in a child run of this program: the window asks for OpenGL ES 3.0, as the phone does.
constexpr const char* esVariable = "TARVO_GL_TEST_ES";

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const RgbaImage& image, int x, int y)
{
    const std::uint32_t value = image.At(x, y);
    return Rgb{static_cast<int>(value >> 24), static_cast<int>((value >> 16) & 0xFF),
        static_cast<int>((value >> 8) & 0xFF)};
}

bool Near(Rgb actual, Rgb expected, int tolerance = 3)
{
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance
        && std::abs(actual.b - expected.b) <= tolerance;
}

std::string Describe(Rgb c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

UiDrawCommand SolidQuad(ScreenRect rect, Color color)
{
    UiDrawCommand command;
    command.rect = rect;
    command.color = color;
    return command;
}

class GlRendererTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        try {
            Create();
        } catch (const std::exception& error) {
            setUpError = error.what();
        }
    }
    static void Create()
    {
        window = std::make_unique<DesktopWindow>(WindowSettings{
            "test", {width, height}, WindowMode::Offscreen, false, std::getenv(esVariable) != nullptr});
        renderer = MakeRenderer();
    }
    static std::unique_ptr<GlRenderer> MakeRenderer()
    {
        GlRendererSettings settings;
        settings.pictures = [](const std::string& path) -> std::optional<RgbaImage> {
            if (path == "test/red-green.png") {
                // Left half red, right half green, 2 x 1.
                return RgbaImage{2, 1, {255, 0, 0, 255, 0, 255, 0, 255}};
            }
            return std::nullopt;
        };
        // One sample, so edges are exact and pixels can be compared one by one.
        settings.samples = 0;
        // No highlights by default, so lit colours are exact; the tests of the look turn them on.
        settings.look.specular = false;
        auto made = std::make_unique<GlRenderer>(std::move(settings));
        made->SetLayout(ViewportLayout::Fit({width, height}, {width, height}));
        return made;
    }
    void SetUp() override
    {
        ASSERT_TRUE(renderer) << "No GL renderer on the offscreen driver: " << setUpError;
    }
    static void TearDownTestSuite()
    {
        renderer.reset();
        window.reset();
    }

    RgbaImage Draw(const FrameDrawList& frame)
    {
        renderer->Render(frame);
        return renderer->ReadFrame();
    }

    static FrameDrawList Blank()
    {
        FrameDrawList frame;
        frame.clearColor = Color{0.0f, 0.0f, 0.0f, 1.0f};
        return frame;
    }

    static FrameDrawList LookingAtOrigin()
    {
        FrameDrawList frame = Blank();
        frame.view = glm::lookAt(glm::vec3(0, 0, 5), glm::vec3(0), glm::vec3(0, 1, 0));
        frame.projection = glm::perspective(
            glm::radians(60.0f), static_cast<float>(width) / static_cast<float>(height), 0.1f, 100.0f);
        frame.lightDirection = glm::vec3(0, 0, -1); // straight into the screen
        frame.lightColor = Color{1, 1, 1, 1};
        frame.ambient = Color{0.0f, 0.0f, 0.0f, 1.0f};
        frame.groundAmbient = Color{0.0f, 0.0f, 0.0f, 1.0f};
        return frame;
    }

    static std::unique_ptr<DesktopWindow> window;
    static std::unique_ptr<GlRenderer> renderer;
    static std::string setUpError;
};

std::unique_ptr<DesktopWindow> GlRendererTest::window;
std::unique_ptr<GlRenderer> GlRendererTest::renderer;
std::string GlRendererTest::setUpError;

TEST_F(GlRendererTest, ContextIsCoreProfileAtDisplaySize)
{
    EXPECT_EQ(window->VideoDriver(), "offscreen");
    const RgbaImage image = Draw(Blank());
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
}

TEST_F(GlRendererTest, ClearColourFillsTheFrame)
{
    FrameDrawList frame = Blank();
    frame.clearColor = Color{0.2f, 0.4f, 0.6f, 1.0f};
    const RgbaImage image = Draw(frame);
    for (const auto& [x, y] : {std::pair{0, 0}, {width - 1, height - 1}, {360, 640}}) {
        EXPECT_TRUE(Near(PixelAt(image, x, y), {51, 102, 153})) << Describe(PixelAt(image, x, y));
    }
}

TEST_F(GlRendererTest, UiQuadsLandOnTheirPixelsInDrawOrder)
{
    FrameDrawList frame = Blank();
    frame.ui.push_back(SolidQuad({100, 200, 300, 400}, {1, 0, 0, 1}));
    // Drawn later, so on top where they overlap.
    frame.ui.push_back(SolidQuad({300, 500, 100, 100}, {0, 0, 1, 1}));
    // Half transparent white over the red.
    frame.ui.push_back(SolidQuad({100, 200, 50, 50}, {1, 1, 1, 0.5f}));
    const RgbaImage image = Draw(frame);
    EXPECT_TRUE(Near(PixelAt(image, 100, 260), {255, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(image, 399, 599), {0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(image, 299, 599), {255, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(image, 120, 220), {255, 128, 128}, 4)) << Describe(PixelAt(image, 120, 220));
    // Edges: the rectangle covers [100, 400) x [200, 600), nothing outside.
    EXPECT_TRUE(Near(PixelAt(image, 99, 300), {0, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(image, 400, 300), {0, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(image, 200, 199), {0, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(image, 200, 600), {0, 0, 0}));
}

TEST_F(GlRendererTest, ClipRectanglesCutCommands)
{
    FrameDrawList frame = Blank();
    UiDrawCommand clipped = SolidQuad({0, 0, 720, 1280}, {0, 1, 0, 1});
    clipped.clip = ScreenRect{50, 60, 100, 80};
    frame.ui.push_back(clipped);
    UiDrawCommand hidden = SolidQuad({0, 0, 720, 1280}, {1, 0, 0, 1});
    hidden.clip = ScreenRect{900, 0, 10, 10}; // off screen: draws nothing
    frame.ui.push_back(hidden);
    frame.ui.push_back(SolidQuad({600, 1200, 10, 10}, {0, 0, 1, 1})); // unclipped after clipped
    const RgbaImage image = Draw(frame);
    EXPECT_TRUE(Near(PixelAt(image, 50, 60), {0, 255, 0}));
    EXPECT_TRUE(Near(PixelAt(image, 149, 139), {0, 255, 0}));
    EXPECT_TRUE(Near(PixelAt(image, 150, 100), {0, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(image, 100, 140), {0, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(image, 49, 100), {0, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(image, 605, 1205), {0, 0, 255}));
}

TEST_F(GlRendererTest, FillsAndPicturesShowTheRightPart)
{
    FrameDrawList frame = Blank();
    UiDrawCommand bar = SolidQuad({0, 0, 400, 20}, {1, 1, 1, 1});
    bar.fill = UiFill::Horizontal;
    bar.fillAmount = 0.25f;
    bar.fillOrigin = 1;
    frame.ui.push_back(bar);
    UiDrawCommand dial = SolidQuad({100, 100, 200, 200}, {1, 1, 0, 1});
    dial.fill = UiFill::Radial360;
    dial.fillAmount = 0.25f;
    dial.fillOrigin = 2; // from the top, clockwise: the top-right quarter
    frame.ui.push_back(dial);
    UiDrawCommand picture = SolidQuad({0, 400, 200, 100}, {1, 1, 1, 1});
    picture.sprite = "test/red-green.png";
    frame.ui.push_back(picture);
    UiDrawCommand missing = SolidQuad({300, 400, 50, 50}, {0, 0, 1, 1});
    missing.sprite = "test/not-there.png"; // drawn in its colour only
    frame.ui.push_back(missing);
    const RgbaImage image = Draw(frame);
    EXPECT_TRUE(Near(PixelAt(image, 350, 10), {255, 255, 255}));
    EXPECT_TRUE(Near(PixelAt(image, 250, 10), {0, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(image, 250, 150), {255, 255, 0}));
    EXPECT_TRUE(Near(PixelAt(image, 150, 150), {0, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(image, 250, 250), {0, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(image, 20, 450), {255, 0, 0}, 8)) << Describe(PixelAt(image, 20, 450));
    EXPECT_TRUE(Near(PixelAt(image, 180, 450), {0, 255, 0}, 8)) << Describe(PixelAt(image, 180, 450));
    EXPECT_TRUE(Near(PixelAt(image, 325, 425), {0, 0, 255}));
}

TEST_F(GlRendererTest, TextIsDrawnFromTheRealFontInsideItsLine)
{
    FrameDrawList frame = Blank();
    const TextLayout layout = FontLibrary::Shared().Layout("Shelf 42", FontFace::Bold, 48);
    UiDrawCommand text;
    text.kind = UiDrawCommand::Kind::Text;
    text.color = Color{1, 1, 1, 1};
    text.fontFace = 1;
    text.fontPixelSize = 48;
    const glm::vec2 origin{100, 300};
    for (const TextGlyph& glyph : layout.glyphs) {
        text.glyphs.push_back(UiGlyph{glyph.codepoint, origin.x + glyph.x, origin.y + glyph.y});
    }
    ASSERT_FALSE(text.glyphs.empty());
    frame.ui.push_back(text);
    const RgbaImage image = Draw(frame);
    int lit = 0;
    int litOutside = 0;
    for (int y = 250; y < 420; ++y) {
        for (int x = 50; x < 500; ++x) {
            if (PixelAt(image, x, y).r > 128) {
                const auto fx = static_cast<float>(x);
                const auto fy = static_cast<float>(y);
                // Glyph positions are baselines inside the block, whose top is at origin.
                const float top = origin.y;
                const bool inside = fx >= origin.x - 2 && fx <= origin.x + layout.width + 2 && fy >= top - 2
                    && fy <= top + layout.height + 2;
                ++(inside ? lit : litOutside);
            }
        }
    }
    EXPECT_GT(lit, 500);
    EXPECT_EQ(litOutside, 0);
}

TEST_F(GlRendererTest, UiMeshesUseTheirVertexColours)
{
    FrameDrawList frame = Blank();
    UiDrawCommand mesh;
    mesh.kind = UiDrawCommand::Kind::Mesh;
    // Vertex colours are final (tint and opacity are already in them): the command's colour
    // must not darken them a second time.
    mesh.color = Color{0.5f, 0.5f, 0.5f, 1};
    const Color green{0, 1, 0, 1};
    mesh.vertices = {{500, 100, green, 0, 0}, {700, 100, green, 0, 0}, {700, 300, green, 0, 0}};
    mesh.indices = {0, 1, 2, 0, 2, 7}; // the second triangle points past the vertices
    frame.ui.push_back(mesh);
    const RgbaImage image = Draw(frame);
    EXPECT_TRUE(Near(PixelAt(image, 690, 110), {0, 255, 0}));
    EXPECT_TRUE(Near(PixelAt(image, 510, 290), {0, 0, 0}));
}

TEST_F(GlRendererTest, MeshesAreLitAndFadesBlendBackToFront)
{
    const Mesh box = Mesh::Box(glm::vec3(1.0f));
    FrameDrawList frame = LookingAtOrigin();
    frame.meshes.push_back(MeshDraw{&box, glm::mat4(1.0f), Color{1, 0, 0, 1}});
    RgbaImage image = Draw(frame);
    // The face towards the camera faces the light fully: full red.
    EXPECT_TRUE(Near(PixelAt(image, 360, 640), {255, 0, 0}, 4)) << Describe(PixelAt(image, 360, 640));
    EXPECT_TRUE(Near(PixelAt(image, 10, 10), {0, 0, 0}));

    // A half-faded white box in front of the red one, listed first: sorting must draw it last.
    FrameDrawList faded = LookingAtOrigin();
    faded.meshes.push_back(
        MeshDraw{&box, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 2)), Color{0, 0, 1, 0.5f}});
    faded.meshes.push_back(MeshDraw{&box, glm::mat4(1.0f), Color{1, 0, 0, 1}});
    image = Draw(faded);
    EXPECT_TRUE(Near(PixelAt(image, 360, 640), {128, 0, 128}, 4)) << Describe(PixelAt(image, 360, 640));

    // Two faded boxes listed front first still blend far-then-near.
    FrameDrawList two = LookingAtOrigin();
    two.meshes.push_back(
        MeshDraw{&box, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 2)), Color{0, 0, 1, 0.5f}});
    two.meshes.push_back(MeshDraw{&box, glm::mat4(1.0f), Color{1, 0, 0, 0.5f}});
    image = Draw(two);
    EXPECT_TRUE(Near(PixelAt(image, 360, 640), {64, 0, 128}, 4)) << Describe(PixelAt(image, 360, 640));
}

TEST_F(GlRendererTest, AmbientLightsFacesTurnedAway)
{
    const Mesh box = Mesh::Box(glm::vec3(1.0f));
    FrameDrawList frame = LookingAtOrigin();
    frame.lightDirection = glm::vec3(0, 0, 1); // from behind: the visible face is unlit
    frame.ambient = Color{0.4f, 0.4f, 0.4f, 1};
    frame.meshes.push_back(MeshDraw{&box, glm::mat4(1.0f), Color{1, 1, 1, 1}});
    const Rgb centre = PixelAt(Draw(frame), 360, 640);
    EXPECT_GT(centre.r, 60);
    EXPECT_LT(centre.r, 130);
}

// The look: highlights by material, the key light's shadow, contact shadows, and lighting that
// adds up in linear light before it is encoded for the screen.
TEST_F(GlRendererTest, MaterialsShadowsAndContactPatchesChangeWhatTheyShould)
{
    const Mesh box = Mesh::Box(glm::vec3(1.0f));
    const Mesh floor = Mesh::Box(glm::vec3(6.0f, 0.1f, 6.0f));
    const GlSceneLook plain = renderer->Look();
    GlSceneLook full = plain;
    full.specular = true;
    renderer->SetLook(full);

    // Light and eye along the same line: a shiny face shows a bright highlight, a rough one
    // almost none, and a metal one takes its own colour into the highlight.
    Material shiny;
    shiny.specular = 1.0f;
    shiny.roughness = 0.2f;
    Material rough;
    rough.specular = 1.0f;
    rough.roughness = 1.0f;
    Material metal = shiny;
    metal.metal = true;
    const auto centreOf = [&](const Material* material) {
        FrameDrawList frame = LookingAtOrigin();
        frame.meshes.push_back(MeshDraw{&box, glm::mat4(1.0f), Color{0.5f, 0.1f, 0.1f, 1}, material});
        return PixelAt(Draw(frame), 360, 640);
    };
    const Rgb dull = centreOf(nullptr);
    const Rgb shinyPixel = centreOf(&shiny);
    const Rgb roughPixel = centreOf(&rough);
    const Rgb metalPixel = centreOf(&metal);
    EXPECT_GT(shinyPixel.g, dull.g + 60) << Describe(shinyPixel) << " vs " << Describe(dull);
    EXPECT_LT(roughPixel.g, dull.g + 40) << Describe(roughPixel);
    EXPECT_GT(metalPixel.r, metalPixel.g + 40) << Describe(metalPixel);

    // A box hovering over a floor, lit from straight above: the floor under it is darker than
    // the floor beside it, and only while shadows are on.
    FrameDrawList scene = Blank();
    scene.view = glm::lookAt(glm::vec3(0, 6, 6), glm::vec3(0), glm::vec3(0, 1, 0));
    scene.projection = glm::perspective(
        glm::radians(60.0f), static_cast<float>(width) / static_cast<float>(height), 0.1f, 100.0f);
    scene.lightDirection = glm::vec3(0.0f, -1.0f, 0.0f);
    scene.lightColor = Color{1, 1, 1, 1};
    scene.ambient = Color{0.3f, 0.3f, 0.3f, 1};
    scene.groundAmbient = Color{0.3f, 0.3f, 0.3f, 1};
    scene.meshes.push_back(MeshDraw{
        &floor, glm::translate(glm::mat4(1.0f), glm::vec3(0, -0.05f, 0)), Color{0.8f, 0.8f, 0.8f, 1}});
    scene.meshes.push_back(
        MeshDraw{&box, glm::translate(glm::mat4(1.0f), glm::vec3(0, 1.5f, 0)), Color{0.2f, 0.4f, 0.9f, 1}});
    const auto floorAt = [&](const FrameDrawList& frame, glm::vec3 world) {
        const glm::vec4 clip = frame.projection * frame.view * glm::vec4(world, 1.0f);
        const int x = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * width);
        const int y = static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * height);
        return PixelAt(renderer->ReadFrame(), x, y);
    };
    renderer->Render(scene);
    const Rgb under = floorAt(scene, {0.0f, 0.0f, 0.0f});
    const Rgb beside = floorAt(scene, {2.2f, 0.0f, 0.0f});
    EXPECT_LT(under.r + 60, beside.r) << Describe(under) << " vs " << Describe(beside);
    GlSceneLook noShadows = full;
    noShadows.shadows = false;
    renderer->SetLook(noShadows);
    renderer->Render(scene);
    EXPECT_TRUE(Near(floorAt(scene, {0.0f, 0.0f, 0.0f}), beside, 3));

    // A contact patch darkens the floor under its centre, and nothing at its rim or beyond.
    FrameDrawList patched = scene;
    patched.meshes.pop_back();
    patched.contactShadows.push_back(ContactShadowDraw{
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.004f, 0)), glm::vec3(1.0f)), 0.6f});
    renderer->Render(patched);
    const Rgb patchCentre = floorAt(patched, {0.0f, 0.0f, 0.0f});
    EXPECT_LT(patchCentre.r + 40, beside.r) << Describe(patchCentre);
    EXPECT_TRUE(Near(floorAt(patched, {1.4f, 0.0f, 0.0f}), beside, 3));
    noShadows.contactShadows = false;
    renderer->SetLook(noShadows);
    renderer->Render(patched);
    EXPECT_TRUE(Near(floorAt(patched, {0.0f, 0.0f, 0.0f}), beside, 3));

    // Half the light on a white face shows as about 186 on the screen, not 128: the light adds
    // up in linear terms and is encoded for the sRGB screen.
    FrameDrawList half = LookingAtOrigin();
    half.lightColor = Color{0.7297f, 0.7297f, 0.7297f, 1}; // 0.5 in linear light
    half.groundAmbient = Color{0, 0, 0, 1};
    half.meshes.push_back(MeshDraw{&box, glm::mat4(1.0f), Color{1, 1, 1, 1}});
    renderer->SetLook(plain);
    EXPECT_TRUE(Near(PixelAt(Draw(half), 360, 640), {186, 186, 186}, 3))
        << Describe(PixelAt(renderer->ReadFrame(), 360, 640));
}

// The shadow map is kept between frames and only the casters that move are drawn again. Over a
// drag (pick up, move, hold, a second ware moving, leaving the light's frame, a caster going,
// coming to rest) every frame must be the very picture a renderer that draws its map afresh
// makes of it.
TEST_F(GlRendererTest, ShadowsOfMovingCastersMatchAMapDrawnAfresh)
{
    ASSERT_EQ(window->IsGles(), std::getenv(esVariable) != nullptr);
    const Mesh box = Mesh::Box(glm::vec3(0.6f));
    const Mesh floor = Mesh::Box(glm::vec3(8.0f, 0.1f, 8.0f));
    FrameDrawList scene = Blank();
    scene.view = glm::lookAt(glm::vec3(0, 7, 6), glm::vec3(0), glm::vec3(0, 1, 0));
    scene.projection = glm::perspective(
        glm::radians(60.0f), static_cast<float>(width) / static_cast<float>(height), 0.1f, 100.0f);
    scene.lightDirection = glm::vec3(0.3f, -1.0f, 0.2f);
    scene.lightColor = Color{1, 1, 1, 1};
    scene.ambient = Color{0.3f, 0.3f, 0.3f, 1};
    scene.groundAmbient = Color{0.3f, 0.3f, 0.3f, 1};
    const auto at = [](glm::vec3 position) { return glm::translate(glm::mat4(1.0f), position); };
    scene.meshes.push_back(MeshDraw{&floor, at({0, -0.05f, 0}), Color{0.8f, 0.8f, 0.8f, 1}});
    for (int i = 0; i < 9; ++i) {
        const glm::vec3 place(
            static_cast<float>(i % 3) * 1.2f - 1.2f, 0.3f, static_cast<float>(i / 3) * 1.2f - 1.2f);
        scene.meshes.push_back(
            MeshDraw{&box, at(place), Color{0.2f, 0.4f + 0.05f * static_cast<float>(i), 0.9f, 1}});
    }
    constexpr std::size_t wareA = 1; // front-left box
    constexpr std::size_t wareB = 5;
    const glm::mat4 restA = scene.meshes[wareA].world;

    std::unique_ptr<GlRenderer> live = MakeRenderer();
    const auto differingChannels = [&](const FrameDrawList& frame) {
        live->Render(frame);
        const RgbaImage kept = live->ReadFrame();
        std::unique_ptr<GlRenderer> fresh = MakeRenderer();
        fresh->Render(frame);
        const RgbaImage drawnAfresh = fresh->ReadFrame();
        int differing = 0;
        for (std::size_t i = 0; i < kept.pixels.size(); ++i) {
            differing += kept.pixels[i] != drawnAfresh.pixels[i] ? 1 : 0;
        }
        return differing;
    };
    const auto floorPixel = [&](const FrameDrawList& frame, glm::vec3 world) {
        const glm::vec4 clip = frame.projection * frame.view * glm::vec4(world, 1.0f);
        const int x = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * width);
        const int y = static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * height);
        return PixelAt(live->ReadFrame(), x, y);
    };
    // Where the light through a point above the floor meets the floor.
    const auto shadowOf = [&](glm::vec3 point) { return point + point.y * scene.lightDirection; };

    FrameDrawList frame = scene;
    EXPECT_EQ(differingChannels(frame), 0) << "at rest";
    frame.meshes[wareA].world = at({-1.2f, 1.0f, -1.2f});
    EXPECT_EQ(differingChannels(frame), 0) << "picked up";
    frame.meshes[wareA].world = at({0.3f, 1.0f, 1.8f});
    EXPECT_EQ(differingChannels(frame), 0) << "dragged";
    frame.meshes[wareA].world = at({2.0f, 1.0f, 1.8f});
    EXPECT_EQ(differingChannels(frame), 0) << "dragged on";
    // The ware's shadow went with it: dark where it is, none left where it was.
    const Rgb under = floorPixel(frame, shadowOf({2.0f, 1.0f, 1.8f}));
    const Rgb left = floorPixel(frame, shadowOf({0.3f, 1.0f, 1.8f}));
    EXPECT_LT(under.r + 40, left.r) << Describe(under) << " vs " << Describe(left);
    EXPECT_EQ(differingChannels(frame), 0) << "held still";
    frame.meshes[wareB].world = at({0.0f, 0.6f, 0.5f});
    EXPECT_EQ(differingChannels(frame), 0) << "a second ware moves";
    frame.meshes[wareA].world = at({6.0f, 1.5f, 1.8f});
    EXPECT_EQ(differingChannels(frame), 0) << "dragged past the other casters' bounds";
    frame.meshes.pop_back();
    EXPECT_EQ(differingChannels(frame), 0) << "a caster gone";
    frame.meshes[wareA].world = restA;
    for (int still = 0; still < 40; ++still) {
        live->Render(frame);
    }
    EXPECT_EQ(differingChannels(frame), 0) << "after coming to rest for a while";
    frame.meshes[wareA].world = at({-0.5f, 1.0f, 0.0f});
    EXPECT_EQ(differingChannels(frame), 0) << "picked up again";
}

// The same drag on the phone's renderer: the test above again, in a child run of this program
// whose window has an OpenGL ES 3.0 context.
TEST_F(GlRendererTest, ShadowsOfMovingCastersMatchAMapDrawnAfreshUnderOpenGlEs)
{
    if (std::getenv(esVariable) != nullptr) {
        GTEST_SKIP() << "this is the child run";
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = std::string(esVariable) + "=1 '" + self
        + "' --gtest_filter=GlRendererTest.ShadowsOfMovingCastersMatchAMapDrawnAfresh 2>&1";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof(buffer), child)) {
        output.append(buffer, got);
    }
    const int status = pclose(child);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST_F(GlRendererTest, SpritesAndParticlesAppearInTheWorld)
{
    FrameDrawList frame = LookingAtOrigin();
    frame.sprites.push_back(SpriteDraw{"", glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)), Color{0, 1, 1, 1}});
    frame.particles.push_back(ParticleDraw{glm::vec3(1.5f, 0, 0), 0.5f, Color{1, 1, 0, 1}});
    const RgbaImage image = Draw(frame);
    EXPECT_TRUE(Near(PixelAt(image, 360, 640), {0, 255, 255}));
    // The particle's centre, 1.5 units right of the origin at distance 5.
    const float pixelsPerUnit = static_cast<float>(height) / (2.0f * 5.0f * std::tan(glm::radians(30.0f)));
    const int px = static_cast<int>(360.0f + 1.5f * pixelsPerUnit);
    EXPECT_TRUE(Near(PixelAt(image, px, 640), {255, 255, 0}, 8)) << Describe(PixelAt(image, px, 640));
}

} // namespace
} // namespace platform
