// Frame cost of the GL renderer on SDL's offscreen driver at the game's 720 x 1280: a shelf's
// worth of meshes (100, a few see-through) under a UI of 50 elements (panels, fills, text and
// mesh graphics). Each iteration renders and waits for the GPU, so the figure is a whole frame.
// Compare against BM_ClearOnly, run beside it, for the fixed cost of a frame. Times are wall
// time: the software rasteriser works on threads of its own.

#include "board/BoardComponents.h"
#include "board/BoardGenerator.h"
#include "board/GamePlaySetting.h"
#include "board/ProductSet.h"
#include "board/WaresController.h"
#include "level/EngineLevelSource.h"
#include "level/LevelCatalog.h"
#include "platform/LogCapture.h"
#include "platform/Random.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/ParticleBurst.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/render/SpriteVisual.h"
#include "platform/engine/ui/FontLibrary.h"
#include "session/GameManager.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform;

constexpr int width = 720;
constexpr int height = 1280;

struct Bench {
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<GlRenderer> renderer;
    std::vector<Mesh> shapes;

    // `pictures`: the game's assets, for scenes that show its textures; none by default.
    explicit Bench(int samples, std::shared_ptr<platform::Assets> pictures = nullptr)
    {
        window = std::make_unique<DesktopWindow>(
            WindowSettings{"bench", {width, height}, WindowMode::Offscreen, false});
        GlRendererSettings settings;
        settings.samples = samples;
        if (pictures) {
            settings.pictures = [pictures](const std::string& path) -> std::optional<RgbaImage> {
                const auto picture = pictures->LoadPicture(path);
                if (!picture) {
                    return std::nullopt;
                }
                return RgbaImage{picture->width, picture->height, picture->rgba};
            };
        }
        renderer = std::make_unique<GlRenderer>(std::move(settings));
        renderer->SetLayout(ViewportLayout::Fit({width, height}, {width, height}));
        shapes.push_back(Mesh::Box({0.5f, 0.5f, 0.5f}));
        shapes.push_back(Mesh::Cylinder(0.25f, 0.6f));
        shapes.push_back(Mesh::Sphere(0.3f));
        shapes.push_back(Mesh::Cone(0.3f, 0.6f));
    }
};

FrameDrawList Scene(const std::vector<Mesh>& shapes, int meshCount)
{
    FrameDrawList frame;
    frame.view = glm::lookAt(glm::vec3(0, 2, 9), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    frame.projection
        = glm::perspective(glm::radians(60.0f), static_cast<float>(width) / height, 0.3f, 100.0f);
    for (int i = 0; i < meshCount; ++i) {
        const float x = static_cast<float>(i % 5) * 0.8f - 1.6f;
        const float y = static_cast<float>((i / 5) % 5) * 0.8f - 1.6f;
        const float z = -static_cast<float>(i / 25) * 0.9f;
        MeshDraw draw;
        draw.mesh = &shapes[static_cast<std::size_t>(i) % shapes.size()];
        draw.world = glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z));
        draw.color = Color{0.2f + 0.1f * static_cast<float>(i % 7), 0.5f, 0.6f, i % 10 == 0 ? 0.5f : 1.0f};
        frame.meshes.push_back(draw);
    }
    return frame;
}

void AddUi(FrameDrawList& frame, int elements)
{
    auto& fonts = FontLibrary::Shared();
    for (int i = 0; i < elements; ++i) {
        const float x = static_cast<float>(i % 5) * 140.0f + 10.0f;
        const float y = static_cast<float>(i / 5) * 120.0f + 20.0f;
        UiDrawCommand command;
        command.rect = ScreenRect{x, y, 130.0f, 100.0f};
        command.color = Color{0.9f, 0.9f, 0.95f, 0.9f};
        switch (i % 5) {
        case 0:
            break; // plain panel
        case 1:
            command.fill = i % 2 == 0 ? UiFill::Horizontal : UiFill::Radial360;
            command.fillAmount = 0.65f;
            break;
        case 2:
        case 3: {
            command.kind = UiDrawCommand::Kind::Text;
            command.fontFace = i % 2;
            command.fontPixelSize = 18 + (i % 3) * 8;
            const TextLayout layout = fonts.Layout("Shelf " + std::to_string(i) + " coins 1234",
                static_cast<FontFace>(i % 2), command.fontPixelSize, 130.0f);
            for (const TextGlyph& glyph : layout.glyphs) {
                command.glyphs.push_back(UiGlyph{glyph.codepoint, x + glyph.x, y + glyph.y});
            }
            break;
        }
        default: {
            command.kind = UiDrawCommand::Kind::Mesh;
            const Color c{0.3f, 0.5f, 0.8f, 1.0f};
            command.vertices = {
                {x, y, c, 0, 0}, {x + 130, y, c, 1, 0}, {x + 130, y + 100, c, 1, 1}, {x, y + 100, c, 0, 1}};
            command.indices = {0, 1, 2, 0, 2, 3};
            command.clip = ScreenRect{x, y, 100.0f, 80.0f};
            break;
        }
        }
        frame.ui.push_back(std::move(command));
    }
}

void RunFrames(benchmark::State& state, Bench& bench, const FrameDrawList& frame)
{
    bench.renderer->Render(frame); // warm the caches: GPU meshes, glyph atlas
    GlRenderer::Finish();
    for (auto _ : state) {
        bench.renderer->Render(frame);
        GlRenderer::Finish();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RenderFrame(benchmark::State& state)
{
    Bench bench(static_cast<int>(state.range(0)));
    FrameDrawList frame = Scene(bench.shapes, 100);
    AddUi(frame, 50);
    RunFrames(state, bench, frame);
}
BENCHMARK(BM_RenderFrame)->Arg(4)->Arg(0)->ArgName("samples")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderSceneOnly(benchmark::State& state)
{
    Bench bench(4);
    RunFrames(state, bench, Scene(bench.shapes, 100));
}
BENCHMARK(BM_RenderSceneOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderUiOnly(benchmark::State& state)
{
    Bench bench(4);
    FrameDrawList frame;
    AddUi(frame, 50);
    RunFrames(state, bench, frame);
}
BENCHMARK(BM_RenderUiOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClearOnly(benchmark::State& state)
{
    Bench bench(4);
    RunFrames(state, bench, FrameDrawList{});
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The largest authored level in its shelf scene, every ware of its board in place, a clear's
// burst and sparks in the air: the scene part of one real frame, rendered with the full look
// and again with the key light's shadows, the contact shadows and the effects switched off.
// CPU time is the main thread's (Google Benchmark counts the calling thread only, so the
// rasteriser's own threads are not in it); the real time is the whole frame.
struct Level45 {
    platform::LogCapture quiet;
    // With the game's pictures: the wares' labels and the burst are drawn as in the game.
    Bench bench{4, std::make_shared<platform::Assets>(TARVO_ASSETS_DIR)};
    std::unique_ptr<platform::Engine> engine;
    FrameDrawList frame;
    // For up to eight front-row wares: the draws of every part of its model, found by lifting
    // the ware and seeing which draws moved.
    std::vector<std::vector<std::size_t>> wareParts;

    Level45()
    {
        engine = std::make_unique<platform::Engine>(platform::EngineOptions{.assetsRoot = TARVO_ASSETS_DIR,
            .dataPath = std::filesystem::temp_directory_path() / "tarvo-bench-render"});
        engine->GetDisplay().SetSize(width, height);
        tarvo::RegisterBoardComponents(*engine);
        tarvo::LevelCatalog::UseSource(std::make_unique<tarvo::EngineLevelSource>(TARVO_ASSETS_DIR));
        auto& manager = engine->CreateNode("Controller").AddComponent<tarvo::GameManager>();
        manager.gamePlaySetting
            = tarvo::GamePlaySetting::FromJson(*engine->GetAssets().LoadRecord("settings/GamePlaySetting"));
        manager.currentLevel = 45;
        auto& board = engine->CreateNode("GameBoard").AddComponent<tarvo::BoardGenerator>();
        board.productSetData
            = tarvo::ProductSet::FromJson(*engine->GetAssets().LoadRecord("settings/ProductSet"));
        platform::Random::Seed(3);
        if (!board.GenBoard()) {
            throw std::runtime_error("level 45 did not generate");
        }
        platform::Node& flash = engine->CreateNode("ClearVfx");
        flash.GetTransform().SetPosition({0.0f, 3.4f, 1.0f});
        flash.GetTransform().SetLocalScale({-2.0f, 2.0f, 2.0f});
        flash.AddComponent<platform::SpriteVisual>("Effects/burst.png").SetSize({1.6f, 1.6f});
        platform::ParticleBurst::Settings sparks;
        sparks.count = 14;
        sparks.lifetime = 0.55f;
        engine->CreateNode("Sparks", &flash).AddComponent<platform::ParticleBurst>(sparks).Play();
        engine->Step(1.0 / 60.0);
        engine->Step(1.0 / 60.0);
        frame = engine->LastFrame();
        for (tarvo::WaresController* ware : engine->FindComponents<tarvo::WaresController>()) {
            if (ware->DeptID() != 0 || wareParts.size() == 8) {
                continue;
            }
            platform::Transform& transform = ware->GetTransform();
            const glm::vec3 rest = transform.LocalPosition();
            transform.SetLocalPosition(rest + glm::vec3(0.0f, 0.3f, 0.0f));
            engine->Step(1.0 / 60.0);
            const FrameDrawList& lifted = engine->LastFrame();
            transform.SetLocalPosition(rest);
            if (lifted.meshes.size() != frame.meshes.size()) {
                throw std::runtime_error("lifting a ware changed what is drawn");
            }
            std::vector<std::size_t> parts;
            for (std::size_t i = 0; i < frame.meshes.size(); ++i) {
                if (lifted.meshes[i].world != frame.meshes[i].world) {
                    parts.push_back(i);
                }
            }
            if (!parts.empty()) {
                wareParts.push_back(std::move(parts));
            }
        }
        engine->Step(1.0 / 60.0);
        if (wareParts.size() < 3) {
            throw std::runtime_error("level 45 has too few front-row wares to move");
        }
    }

    // Where ware `which` is drawn in frame `step` of a drag: held up and sliding sideways.
    void Drag(FrameDrawList& moved, std::size_t which, int step) const
    {
        const glm::mat4 shift
            = glm::translate(glm::mat4(1.0f), glm::vec3(0.01f * static_cast<float>(step % 10), 0.3f, 0.0f));
        for (const std::size_t part : wareParts[which]) {
            moved.meshes[part].world = shift * frame.meshes[part].world;
        }
    }
};

// A held ware moves every frame: only it is drawn into the shadow map again.
void RenderLevel45Moving(benchmark::State& state)
{
    Level45 level;
    FrameDrawList frame = level.frame;
    int step = 0;
    // Warm up like the other cases; the first frame also draws the still map without the ware.
    level.Drag(frame, 0, step++);
    level.bench.renderer->Render(frame);
    GlRenderer::Finish();
    for (auto _ : state) {
        level.Drag(frame, 0, step++);
        level.bench.renderer->Render(frame);
        GlRenderer::Finish();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["movedParts"] = static_cast<double>(level.wareParts[0].size());
}

// Each frame the next ware in turn is picked up and the one before lands: the map of still
// casters must be drawn again every time. This is the cost of the first frame of a move.
void RenderLevel45StartingMoves(benchmark::State& state)
{
    Level45 level;
    FrameDrawList frame = level.frame;
    int step = 0;
    const auto nextFrame = [&] {
        const std::size_t count = level.wareParts.size();
        const std::size_t which = static_cast<std::size_t>(step) % count;
        for (const std::size_t part : level.wareParts[(which + count - 1) % count]) {
            frame.meshes[part].world = level.frame.meshes[part].world;
        }
        level.Drag(frame, which, step++);
        level.bench.renderer->Render(frame);
        GlRenderer::Finish();
    };
    // Warm up like the other cases: the driver builds its shader code on first use.
    nextFrame();
    nextFrame();
    for (auto _ : state) {
        nextFrame();
    }
    state.SetItemsProcessed(state.iterations());
}

// Every front-row ware found moves each frame, as in a shuffle: the most the copy of the still
// map has to take.
void RenderLevel45ManyMoving(benchmark::State& state)
{
    Level45 level;
    FrameDrawList frame = level.frame;
    int step = 0;
    const auto nextFrame = [&] {
        for (std::size_t which = 0; which < level.wareParts.size(); ++which) {
            level.Drag(frame, which, step);
        }
        ++step;
        level.bench.renderer->Render(frame);
        GlRenderer::Finish();
    };
    // Warm up like the other cases; the first frame also mends the still map.
    nextFrame();
    for (auto _ : state) {
        nextFrame();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["movingWares"] = static_cast<double>(level.wareParts.size());
}

void RenderLevel45(benchmark::State& state, bool fullLook)
{
    Level45 level;
    GlSceneLook look;
    if (!fullLook) {
        look.shadows = false;
        look.contactShadows = false;
        look.effects = false;
    }
    level.bench.renderer->SetLook(look);
    RunFrames(state, level.bench, level.frame);
    state.counters["meshes"] = static_cast<double>(level.frame.meshes.size());
}

const auto* registeredFull = benchmark::RegisterBenchmark(
    "BM_RenderFrame/level45/full", [](benchmark::State& state) { RenderLevel45(state, true); })
                                 -> Unit(benchmark::kMillisecond) -> UseRealTime();
const auto* registeredMoving = benchmark::RegisterBenchmark(
    "BM_RenderFrame/level45/fullWhileAWareMoves", [](benchmark::State& state) { RenderLevel45Moving(state); })
                                   -> Unit(benchmark::kMillisecond) -> UseRealTime();
const auto* registeredStarting
    = benchmark::RegisterBenchmark("BM_RenderFrame/level45/fullAsEachFrameStartsAMove",
        [](benchmark::State& state) { RenderLevel45StartingMoves(state); }) -> Unit(benchmark::kMillisecond)
          -> UseRealTime();
const auto* registeredMany = benchmark::RegisterBenchmark("BM_RenderFrame/level45/fullWhileManyWaresMove",
    [](benchmark::State& state) { RenderLevel45ManyMoving(state); }) -> Unit(benchmark::kMillisecond)
                                 -> UseRealTime();
const auto* registeredPlain = benchmark::RegisterBenchmark(
    "BM_RenderFrame/level45/noShadowsNoEffects", [](benchmark::State& state) { RenderLevel45(state, false); })
                                  -> Unit(benchmark::kMillisecond) -> UseRealTime();

} // namespace
