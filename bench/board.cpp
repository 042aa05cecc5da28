// Board generation speed: the largest authored level built in its shelf scene with every ware
// instantiated, then cleaned away (the removal of its nodes included), against the tutorial
// board and against the abstract layout alone. The goal is a largest board under 2 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "LevelBoard.h"
#include "board/BoardLayout.h"
#include "board/ShelfController.h"
#include "level/EngineLevelSource.h"
#include "level/LevelCatalog.h"
#include "platform/LogCapture.h"
#include "platform/Random.h"

namespace {

// The authored level with the most wares.
std::int32_t LargestLevel()
{
    tarvo::LevelCatalog::UseSource(std::make_unique<tarvo::EngineLevelSource>(TARVO_ASSETS_DIR));
    (void)tarvo::LevelCatalog::Resolve(1);
    std::int32_t largest = 1;
    for (const auto& [number, data] : tarvo::LevelCatalog::Levels) {
        if (data.totalProductCount > tarvo::LevelCatalog::Levels.at(largest).totalProductCount) {
            largest = number;
        }
    }
    return largest;
}

void GenerateLevel(benchmark::State& state, std::int32_t level)
{
    bench::LevelBoard setup(level, "tarvo-bench-board");
    tarvo::BoardGenerator& board = *setup.board;
    platform::Engine& engine = setup.engine;

    std::uint64_t seed = 1;
    std::size_t rows = 0;
    for (auto _ : state) {
        platform::Random::Seed(seed++);
        if (!board.GenBoard()) {
            state.SkipWithError("generation failed");
            break;
        }
        rows = 0;
        for (const auto& shelf : board.shelfControllerList) {
            rows += shelf->shelfSlotList.size();
        }
        board.CleanBoard();
        engine.FlushRemovals();
    }
    state.counters["level"] = level;
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_GenBoard(benchmark::State& state)
{
    GenerateLevel(state, LargestLevel());
}
BENCHMARK(BM_GenBoard)->Unit(benchmark::kMicrosecond);

// Level 45, the largest board before the later levels came (kept to compare with older runs).
void BM_GenBoardLevel45(benchmark::State& state)
{
    GenerateLevel(state, 45);
}
BENCHMARK(BM_GenBoardLevel45)->Unit(benchmark::kMicrosecond);

void BM_GenBoardTutorial(benchmark::State& state)
{
    GenerateLevel(state, 1);
}
BENCHMARK(BM_GenBoardTutorial)->Unit(benchmark::kMicrosecond);

// The same level's abstract layout with no scene at all: nine shelves, two single-push shelves.
void BM_LayoutOnly(benchmark::State& state)
{
    platform::LogCapture quiet;
    const tarvo::LevelData level = [] {
        const std::int32_t number = LargestLevel();
        return tarvo::LevelCatalog::Levels.at(number);
    }();
    std::uint64_t seed = 1;
    for (auto _ : state) {
        platform::Random::Seed(seed++);
        tarvo::BoardLayout layout;
        layout.shelfCount = 9;
        layout.singlePushCount = 2;
        layout.productPairCount = level.totalProductCount;
        layout.productIDList = {1, 14, 3, 10, 13, 16, 19, 8};
        layout.shelfDeepMax = tarvo::BoardLayout::DeepMaxFor(level.singlePush, level.totalProductCount, 9);
        layout.GenMap(level.ID, level.roundsEmptyPlaceCount);
        benchmark::DoNotOptimize(layout.cellListData.data());
    }
}
BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMicrosecond);

} // namespace
