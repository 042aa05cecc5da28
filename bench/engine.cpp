// Frame loop and ray cast costs of the engine runtime, headless.
//   BM_Frame/1000: one frame with 1000 ticking components and 200 running tweens (goal: under
//                  0.25 ms per frame).
//   BM_CastRay/200: one ray against 200 boxes on mixed layers (goal: under 5 us).

#include "platform/engine/Engine.h"
#include "platform/engine/physics/BoxShape.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace platform;

class Spinner : public Component {
public:
    float total = 0.0f;

protected:
    void Tick(float dt) override { total += dt; }
};

void BM_Frame(benchmark::State& state)
{
    Engine engine;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Node& node = engine.CreateNode("node");
        node.GetTransform().SetLocalPosition({static_cast<float>(i % 10), static_cast<float>(i / 10), 0.0f});
        node.AddComponent<Spinner>();
    }
    const auto nodes = engine.Nodes();
    for (int i = 0; i < 200; ++i) {
        engine.GetTweens().LocalMoveX(*nodes[static_cast<std::size_t>(i)], 1.0f, 2.0f).SetLoops(-1);
    }
    engine.Step(1.0 / 60.0);
    for (auto _ : state) {
        engine.Step(1.0 / 60.0);
    }
    state.counters["tweens"] = static_cast<double>(engine.GetTweens().ActiveCount());
}
BENCHMARK(BM_Frame)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CastRay(benchmark::State& state)
{
    Engine engine;
    engine.GetPhysics().SetLayerName(8, "Shelves");
    engine.GetPhysics().SetLayerName(9, "Wares");
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Node& node = engine.CreateNode("box");
        node.SetLayer(i % 2 == 0 ? 8 : 9);
        node.GetTransform().SetLocalPosition({static_cast<float>(i % 20) - 10.0f,
            static_cast<float>(i / 20) - 5.0f, -static_cast<float>(i % 7)});
        node.GetTransform().SetLocalEuler({0.0f, static_cast<float>(i * 13 % 90), 0.0f});
        node.AddComponent<BoxShape>(glm::vec3(0.8f));
    }
    const std::uint32_t mask = engine.GetPhysics().Mask({"Wares"});
    // Through the ware box at column 11, row 5, past the shelf boxes beside it.
    const Ray ray{{1.0f, 0.1f, 20.0f}, glm::normalize(glm::vec3(0.0f, -0.005f, -1.0f))};
    std::size_t hits = 0;
    for (auto _ : state) {
        const auto hit = engine.GetPhysics().CastRay(ray, 100.0f, mask);
        hits += hit.has_value() ? 1u : 0u;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit"] = hits > 0 ? 1.0 : 0.0;
}
BENCHMARK(BM_CastRay)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
