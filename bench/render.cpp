// Frame cost of the GL renderer on SDL's offscreen driver at the game's 720 x 1280: a shelf's
// worth of meshes (100, a few see-through) under a UI of 50 elements (panels, fills, text and
// mesh graphics). Each iteration renders and waits for the GPU, so the figure is a whole frame.
// Compare against BM_ClearOnly, run beside it, for the fixed cost of a frame. Times are wall
// time: the software rasteriser works on threads of its own.

#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/ui/FontLibrary.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include <memory>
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

    explicit Bench(int samples)
    {
        window = std::make_unique<DesktopWindow>(
            WindowSettings{"bench", {width, height}, WindowMode::Offscreen, false});
        GlRendererSettings settings;
        settings.samples = samples;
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

} // namespace
