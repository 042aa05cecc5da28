// The bot's thinking time: one planned move on a level's opening board, as the runner reads it
// (front rows and darkened rows), for level 1 (the tutorial) beside a large level. The goal is
// under 2 ms a move on level 45, so that a headless run plays fifty levels a minute or more.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "board/BoardComponents.h"
#include "board/BoardGenerator.h"
#include "board/GamePlaySetting.h"
#include "board/ProductSet.h"
#include "bot/BoardReader.h"
#include "bot/planner/BotPlanner.h"
#include "level/EngineLevelSource.h"
#include "level/LevelCatalog.h"
#include "platform/LogCapture.h"
#include "platform/Random.h"
#include "platform/engine/Engine.h"
#include "session/GameManager.h"

namespace {

void BM_BotMove(benchmark::State& state)
{
    const auto level = static_cast<std::int32_t>(state.range(0));
    platform::LogCapture quiet; // generation logs a few lines per board
    tarvo::LevelCatalog::UseSource(std::make_unique<tarvo::EngineLevelSource>(TARVO_ASSETS_DIR));
    platform::Engine engine(platform::EngineOptions{.assetsRoot = TARVO_ASSETS_DIR,
        .dataPath = std::filesystem::temp_directory_path() / "tarvo-bench-bot"});
    tarvo::RegisterBoardComponents(engine);
    auto& manager = engine.CreateNode("Controller").AddComponent<tarvo::GameManager>();
    manager.gamePlaySetting
        = tarvo::GamePlaySetting::FromJson(*engine.GetAssets().LoadRecord("settings/GamePlaySetting"));
    manager.currentLevel = level;
    auto& board = engine.CreateNode("GameBoard").AddComponent<tarvo::BoardGenerator>();
    board.productSetData = tarvo::ProductSet::FromJson(*engine.GetAssets().LoadRecord("settings/ProductSet"));
    platform::Random::Seed(1);
    if (!board.GenBoard()) {
        state.SkipWithError("generation failed");
        return;
    }
    tarvo::BoardReader reader;
    const auto picture = reader.Read(board);
    if (!picture) {
        state.SkipWithError("no picture");
        return;
    }
    const int wares = 3 * tarvo::LevelCatalog::Resolve(level).totalProductCount;
    tarvo::BotPlanner planner;
    tarvo::BotPlanner::Situation situation;
    situation.waresLeft = wares;
    for (auto _ : state) {
        planner.StartLevel();
        benchmark::DoNotOptimize(planner.Plan(*picture, situation));
    }
    state.counters["shelves"] = picture->ShelfCount();
    state.counters["wares"] = wares;
}
BENCHMARK(BM_BotMove)->Arg(1)->Arg(45)->Unit(benchmark::kMicrosecond);

} // namespace
