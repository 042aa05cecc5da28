// The home screen's costs on a headless engine with the whole game scene:
//   RefreshProjection: every profile change redraws the counters, the stamp cards, the home page
//   and the milestone rows (all pages built), over a profile of a long-played account (300
//   applied keys, 50 collectible counters). Goal: under 0.2 ms.
//   HomeIdleFrame: one frame of the home screen at rest. Goal: under 50 microseconds.
// Run them side by side: bench_home.

#include "platform/engine/Engine.h"
#include "platform/engine/audio/NullAudioDevice.h"
#include "platform/engine/ui/UiSystem.h"
#include "profile/PlayerData.h"
#include "profile/ProfileFields.h"
#include "session/GameManager.h"
#include "session/GameScene.h"
#include "session/LocalAccount.h"
#include "session/UIManager.h"
#include "ui/home/HomeScreens.h"
#include "ui/home/HomeView.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

using TarvoIntegration::PlayerData;

struct HomeBench {
    std::filesystem::path data;
    platform::NullAudioDevice audio;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::UiSystem> ui;
    tarvo::GameManager* manager = nullptr;

    HomeBench()
    {
        std::random_device seed;
        data = std::filesystem::temp_directory_path() / fmt::format("tarvo-bench-home-{}{}", seed(), seed());
        std::filesystem::create_directories(data);
        PlayerData::ResetStatics();
        engine = std::make_unique<platform::Engine>(platform::EngineOptions{
            .renderer = nullptr, .audio = &audio, .assetsRoot = TARVO_ASSETS_DIR, .dataPath = data});
        ui = std::make_unique<platform::UiSystem>(*engine);
        // A long-played account: 300 applied keys and 50 collectible counters.
        if (tarvo::LocalAccount::Bind(data, "bench")) {
            PlayerData::Update(
                "bench",
                [](platform::Json& working) {
                    auto& applied = working["appliedTransactions"];
                    for (int i = 1; i <= 300; ++i) {
                        applied.push_back(fmt::format("level:{}", i));
                    }
                    using TarvoIntegration::ProfileFields;
                    ProfileFields::SetInteger(working, "Level", 301);
                    int keys = 0;
                    for (int s = 0; s < 5 && keys < 50; ++s) {
                        for (int c = 0; c < 8 && keys < 50; ++c, ++keys) {
                            ProfileFields::SetInteger(working, fmt::format("Stamp{}_{}", s, c), 1);
                        }
                    }
                    for (int m = 1; m <= 10; ++m) {
                        ProfileFields::SetInteger(working, fmt::format("GotReward{}", m), 1);
                    }
                },
                false, true);
        }
        PlayerData::ResetStatics();
        tarvo::GameManager::SetStartupHook(
            [this](tarvo::GameManager& gm) { tarvo::LocalAccount::Start(gm, data, "bench"); });
        tarvo::HomeScreens::Install();
        tarvo::GameScene::Register(*engine);
        engine->LoadScene(tarvo::GameScene::Name);
        // Home shown, every page built (the pages initialise when the home screen does).
        for (int i = 0; i < 120; ++i) {
            engine->Step(1.0 / 60.0);
        }
        manager = tarvo::GameManager::Existing();
    }
    ~HomeBench()
    {
        tarvo::GameManager::SetStartupHook({});
        tarvo::HomeScreens::Uninstall();
        ui.reset();
        engine.reset();
        PlayerData::ResetStatics();
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }
};

void BM_RefreshProjection(benchmark::State& state)
{
    HomeBench bench;
    if (bench.manager == nullptr || !PlayerData::IsReady()) {
        state.SkipWithError("the game scene did not start");
        return;
    }
    for (auto _ : state) {
        bench.manager->RefreshProjection();
    }
}
BENCHMARK(BM_RefreshProjection)->Unit(benchmark::kMicrosecond);

void BM_HomeIdleFrame(benchmark::State& state)
{
    HomeBench bench;
    if (bench.manager == nullptr || bench.engine->FindComponent<tarvo::HomeView>() == nullptr) {
        state.SkipWithError("the home screen did not start");
        return;
    }
    for (auto _ : state) {
        bench.engine->Step(1.0 / 60.0);
    }
}
BENCHMARK(BM_HomeIdleFrame)->Unit(benchmark::kMicrosecond);

} // namespace
