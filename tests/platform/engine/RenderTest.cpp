/*
 * Checks mesh building, the draw list handed to the renderer each frame, particle bursts and sound
 * sources. The scene tests build nodes with visual or audio components, step the engine and read
 * the result from a copying renderer, the engine's last frame or the audio device's history.
 * Renderer and audio device are passed in by pointer and declared before the engine, so they
 * outlive it.
 */
#include "EngineTestSupport.h"

#include "platform/Errors.h"
#include "platform/engine/Engine.h"
#include "platform/engine/audio/NullAudioDevice.h"
#include "platform/engine/audio/SoundSource.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshVisual.h"
#include "platform/engine/render/NullRenderer.h"
#include "platform/engine/render/ParticleBurst.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/SpriteVisual.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

using testing::Near;

// Copies the whole list in Render, so the test can inspect it after Step has returned.
class CopyingRenderer final : public Renderer {
public:
    void Render(const FrameDrawList& frame) override
    {
        last = frame;
        ++frames;
    }
    FrameDrawList last;
    int frames = 0;
};

TEST(MeshTest, BuildersMakeClosedValidGeometry)
{
    const Mesh meshes[] = {Mesh::Box({2, 4, 6}), Mesh::Cylinder(0.5f, 2.0f, 12), Mesh::Cone(1.0f, 1.0f, 8),
        Mesh::Sphere(1.5f, 16, 8), Mesh::Capsule(0.5f, 3.0f, 16, 8)};
    // Full sizes, in the same order as the meshes. A radius counts twice: the cylinder of radius
    // 0.5 and height 2 gives 1, 2, 1. The capsule's 3 is its whole height, caps included.
    const glm::vec3 extents[] = {{2, 4, 6}, {1, 2, 1}, {2, 1, 2}, {3, 3, 3}, {1, 3, 1}};
    std::set<std::uint64_t> ids;
    for (std::size_t m = 0; m < std::size(meshes); ++m) {
        const Mesh& mesh = meshes[m];
        ids.insert(mesh.Id());
        ASSERT_EQ(mesh.Positions().size(), mesh.Normals().size());
        ASSERT_EQ(mesh.Indices().size() % 3, 0u);
        for (const std::uint32_t index : mesh.Indices()) {
            ASSERT_LT(index, mesh.Positions().size());
        }
        for (const glm::vec3& normal : mesh.Normals()) {
            ASSERT_NEAR(glm::length(normal), 1.0f, 1e-4f);
        }
        EXPECT_TRUE(Near(mesh.BoundsMax() - mesh.BoundsMin(), extents[m], 1e-3f)) << m;
        // Outward faces: each triangle's winding normal points away from the centre.
        for (std::size_t i = 0; i < mesh.Indices().size(); i += 3) {
            const glm::vec3 a = mesh.Positions()[mesh.Indices()[i]];
            const glm::vec3 b = mesh.Positions()[mesh.Indices()[i + 1]];
            const glm::vec3 c = mesh.Positions()[mesh.Indices()[i + 2]];
            const glm::vec3 facing = glm::cross(b - a, c - a);
            // Triangles with almost no area have no usable direction, so they are skipped.
            if (glm::length(facing) > 1e-6f) {
                // The triangle's centre, seen from the origin, serves as the outward direction,
                // which works for convex shapes around the origin. The small negative limit leaves
                // room for rounding.
                ASSERT_GT(glm::dot(facing, (a + b + c) / 3.0f), -1e-5f)
                    << "mesh " << m << " triangle " << i / 3;
            }
        }
    }
    // A set drops duplicates, so equal sizes mean that no two meshes share an id.
    EXPECT_EQ(ids.size(), std::size(meshes));
}

TEST(MeshTest, CopiesAreNewMeshesAndChangesBumpTheVersion)
{
    Mesh box = Mesh::Box();
    const Mesh copy = box;
    EXPECT_NE(copy.Id(), box.Id());
    const auto version = box.Version();
    // Sets the same data again: the version rises on every SetData, whether or not the contents
    // differ.
    box.SetData(copy.Positions(), copy.Normals(), copy.Indices());
    EXPECT_GT(box.Version(), version);
    // Index 1 is out of range with a single position.
    EXPECT_THROW(box.SetData({{0, 0, 0}}, {{0, 1, 0}}, {0, 0, 1}), ArgumentError);

    // The second box is moved by 3 along x, so the joined bounds end at 3 + 0.5 = 3.5.
    const Mesh::Part parts[]
        = {{&copy, glm::mat4(1.0f)}, {&copy, glm::translate(glm::mat4(1.0f), glm::vec3(3, 0, 0))}};
    const Mesh joined = Mesh::Combine(parts);
    EXPECT_EQ(joined.Positions().size(), 2 * copy.Positions().size());
    EXPECT_TRUE(Near(joined.BoundsMax(), {3.5f, 0.5f, 0.5f}));
}

TEST(FrameDrawListTest, TheFrameCarriesVisibleSceneObjectsThenTheUi)
{
    CopyingRenderer renderer;
    EngineOptions options;
    options.renderer = &renderer;
    Engine engine(options);
    Node& cameraNode = engine.CreateNode("camera");
    cameraNode.GetTransform().SetLocalPosition({0, 0, 10});
    const Camera& camera = cameraNode.AddComponent<Camera>();

    auto box = std::make_shared<const Mesh>(Mesh::Box());
    Node& shown = engine.CreateNode("shown");
    shown.GetTransform().SetLocalPosition({1, 0, 0});
    shown.AddComponent<MeshVisual>(box, Color{1, 0, 0, 0.5f});
    // Switched off through the component, while the next node is switched off as a whole; neither
    // may reach the list.
    engine.CreateNode("disabled").AddComponent<MeshVisual>(box).SetEnabled(false);
    Node& hidden = engine.CreateNode("hidden");
    hidden.AddComponent<MeshVisual>(box);
    hidden.SetActive(false);
    engine.CreateNode("sprite").AddComponent<SpriteVisual>("albums/a/1").SetSize({2, 3});
    // Called while the frame is being built, to add the interface commands to the same list as the
    // scene.
    engine.SetUiCollector([](FrameDrawList& frame) {
        UiDrawCommand command;
        command.rect = ScreenRect{0, 0, 720, 100};
        frame.ui.push_back(command);
    });

    engine.Step(0.016);
    ASSERT_EQ(renderer.frames, 1);
    const FrameDrawList& frame = renderer.last;
    ASSERT_EQ(frame.meshes.size(), 1u);
    EXPECT_EQ(frame.meshes[0].mesh, box.get());
    EXPECT_EQ(frame.meshes[0].color, (Color{1, 0, 0, 0.5f}));
    // Matrices are stored by column, so column 3 holds the translation.
    EXPECT_TRUE(Near(glm::vec3(frame.meshes[0].world[3]), {1, 0, 0}));
    ASSERT_EQ(frame.sprites.size(), 1u);
    // The sprite's height of 3 appears as the y scale of its world matrix.
    EXPECT_NEAR(frame.sprites[0].world[1][1], 3.0f, 1e-6f);
    EXPECT_EQ(frame.view, camera.View());
    EXPECT_EQ(frame.projection, camera.Projection());
    ASSERT_EQ(frame.ui.size(), 1u);
    EXPECT_EQ(frame.ui[0].rect.width, 720.0f);

    shown.Remove();
    engine.Step(0.016);
    EXPECT_TRUE(renderer.last.meshes.empty()) << "a removed renderer leaves the list";
}

TEST(ParticleBurstTest, ParticlesFlyFallAndExpire)
{
    Engine engine;
    Node& node = engine.CreateNode("flash");
    node.GetTransform().SetLocalPosition({0, 1, 0});
    ParticleBurst::Settings settings;
    // The steps add up to 0.2 and then 0.6 seconds, so the particles are alive and partly faded at
    // the first check and expired at the second.
    settings.lifetime = 0.5f;
    // With no starting speed, gravity alone moves the particles, so any change in y comes from it.
    settings.minSpeed = 0.0f;
    settings.maxSpeed = 0.0f;
    auto& burst = node.AddComponent<ParticleBurst>(settings);
    burst.Emit(12);
    EXPECT_EQ(burst.Particles().size(), 12u);
    engine.Step(0.2);
    EXPECT_LT(burst.Particles().front().position.y, 1.0f) << "gravity pulls them down";
    // The list can be read back from the engine although no renderer was given.
    EXPECT_EQ(engine.LastFrame().particles.size(), 12u);
    EXPECT_LT(engine.LastFrame().particles.front().color.a, 1.0f) << "they fade with age";
    engine.Step(0.4);
    EXPECT_FALSE(burst.IsPlaying());

    // A burst set to play on activation fires each time its node is switched on.
    Node& fireworks = engine.CreateNode("fireworks");
    fireworks.SetActive(false);
    settings.count = 5;
    settings.playOnActivate = true;
    // Added to an inactive node, so nothing plays until the node is switched on.
    auto& win = fireworks.AddComponent<ParticleBurst>(settings);
    EXPECT_FALSE(win.IsPlaying());
    fireworks.SetActive(true);
    EXPECT_EQ(win.Particles().size(), 5u);
    // Adds 5 particles to the 5 still alive; it does not restart the burst.
    win.Play();
    EXPECT_EQ(win.Particles().size(), 10u);
}

TEST(SoundSourceTest, PlaysThroughTheAudioDeviceAndStopsWithItsNode)
{
    NullAudioDevice audio;
    EngineOptions options;
    options.audio = &audio;
    Engine engine(options);
    Node& node = engine.CreateNode("music");
    auto& music = node.AddComponent<SoundSource>("audio/theme", 0.5f, true);
    auto& click = node.AddComponent<SoundSource>("audio/click");
    music.Play();
    click.Play();
    ASSERT_EQ(audio.History().size(), 2u);
    EXPECT_EQ(audio.History()[0].clip, "audio/theme");
    EXPECT_FLOAT_EQ(audio.History()[0].volume, 0.5f);
    EXPECT_TRUE(music.IsPlaying());
    // Only the source created with the third argument set still counts as playing straight after
    // Play.
    EXPECT_FALSE(click.IsPlaying());

    // Stops the source; the Play that follows must not reach the device, so the history stays at
    // 2.
    node.SetActive(false);
    EXPECT_FALSE(music.IsPlaying());
    music.Play();
    EXPECT_EQ(audio.History().size(), 2u) << "an inactive source plays nothing";
}

} // namespace
} // namespace platform
