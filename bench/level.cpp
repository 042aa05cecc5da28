// One frame of a level in play, headless: the board of a mid-game level, the in-level screen
// with its clock and combo countdown, flying stars, the clear flash and particle bursts all
// running, and the UI draw list built as the renderer would be handed it. Beside it, a frame of
// the same scene on the home screen and a frame of an empty engine, for scale.

#include "board/BoardGenerator.h"
#include "board/ClearVfx.h"
#include "platform/Log.h"
#include "platform/LogCapture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/render/ParticleBurst.h"
#include "platform/engine/ui/UiSystem.h"
#include "profile/PlayerData.h"
#include "profile/ProfileFields.h"
#include "session/GameManager.h"
#include "session/GameScene.h"
#include "session/GameView.h"
#include "session/LocalAccount.h"
#include "session/UIManager.h"
#include "ui/stars/FlyingStarRoot.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Session {
    std::filesystem::path data;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::UiSystem> ui;
    tarvo::GameManager* manager = nullptr;
    tarvo::FlyingStarRoot* stars = nullptr;
    platform::LogCapture quiet;

    explicit Session(int level)
    {
        std::random_device seed;
        data = std::filesystem::temp_directory_path() / ("tarvo-bench-level-" + std::to_string(seed()));
        std::filesystem::create_directories(data);
        TarvoIntegration::PlayerData::ResetStatics();
        engine = std::make_unique<platform::Engine>(platform::EngineOptions{
            .renderer = nullptr, .audio = nullptr, .assetsRoot = TARVO_ASSETS_DIR, .dataPath = data});
        ui = std::make_unique<platform::UiSystem>(*engine);
        tarvo::GameManager::SetStartupHook(
            [this](tarvo::GameManager& gm) { tarvo::LocalAccount::Start(gm, data, "bench"); });
        tarvo::GameScene::SetDecorator([this](platform::Engine& built, tarvo::GameManager& gm,
                                           platform::Node& canvas, platform::UiRect* target) {
            stars = &tarvo::FlyingStarRoot::Attach(built, gm, canvas, target);
        });
        tarvo::GameScene::Register(*engine);
        engine->LoadScene(tarvo::GameScene::Name);
        Steps(2);
        manager = tarvo::GameManager::Existing();
        if (level > 0) {
            (void)TarvoIntegration::PlayerData::Update(
                "bench",
                [level](platform::Json& working) {
                    TarvoIntegration::ProfileFields::SetInteger(working, "Level", level);
                },
                false, true);
            manager->currentLevel = level;
            manager->InitGame();
            Steps(120);
        }
    }
    ~Session()
    {
        tarvo::GameManager::SetStartupHook({});
        tarvo::GameScene::SetDecorator({});
        ui.reset();
        engine.reset();
        TarvoIntegration::PlayerData::ResetStatics();
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine->Step(kFrame);
        }
    }
    // Keeps the effects of a clear going: a burst, the flash, a flight of stars.
    void Effects()
    {
        if (manager->comboVfx) {
            manager->comboVfx->Emit(24);
        }
        if (manager->clearVfx) {
            manager->clearVfx->PlayAnim();
        }
        stars->SpawnStar({0.0f, 3.0f, 1.0f}, 2);
        manager->uiManager->gameView->ShowCombo();
    }
};

void BM_LevelFrame(benchmark::State& state)
{
    Session session(9);
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 30 == 0) {
            session.Effects();
        }
        session.engine->Step(kFrame);
        // A level lasts minutes; keep its clock from running out during a long measurement.
        session.manager->rules.currentTime = 100.0f;
    }
    state.counters["nodes"] = static_cast<double>(session.engine->Nodes().size());
}
BENCHMARK(BM_LevelFrame);

void BM_HomeFrame(benchmark::State& state)
{
    Session session(0);
    for (auto _ : state) {
        session.engine->Step(kFrame);
    }
}
BENCHMARK(BM_HomeFrame);

void BM_EmptyEngineFrame(benchmark::State& state)
{
    platform::Engine engine;
    for (auto _ : state) {
        engine.Step(kFrame);
    }
}
BENCHMARK(BM_EmptyEngineFrame);

} // namespace
