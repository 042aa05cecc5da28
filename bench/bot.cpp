// The bot's thinking time: one planned move on a level's opening board, as the runner reads it
// (front rows and darkened rows), for level 1 (the tutorial) beside a large level. The goal is
// under 2 ms a move on level 45, so that a headless run plays fifty levels a minute or more.
#include <benchmark/benchmark.h>

#include "LevelBoard.h"
#include "bot/BoardReader.h"
#include "bot/planner/BotPlanner.h"
#include "level/LevelCatalog.h"
#include "platform/Random.h"

namespace {

void BM_BotMove(benchmark::State& state)
{
    const auto level = static_cast<std::int32_t>(state.range(0));
    bench::LevelBoard setup(level, "tarvo-bench-bot");
    tarvo::BoardGenerator& board = *setup.board;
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
