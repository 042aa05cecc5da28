// The economy simulator's cost: SimPlayerDay is one simulated player-day (three sessions of ten
// minutes, every change written through the real profile store, in memory when /dev/shm is
// there). Goal: under 50 ms. Run it: bench_sim.

#include "bot/EconomySim.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

void BM_SimPlayerDay(benchmark::State& state)
{
    const fs::path folder = tarvo::EconomySim::ScratchFolder("tarvo-bench-sim-");
    {
        tarvo::EconomySim::Options options;
        options.players = 1;
        tarvo::EconomySim sim(TARVO_ASSETS_DIR, folder, options);
        sim.Start();
        std::int32_t day = 0;
        tarvo::EconomySim::Day figures;
        for (auto _ : state) {
            sim.PlayPlayerDay(0, day++, figures);
        }
        benchmark::DoNotOptimize(figures.attempts);
        state.counters["attempts_per_day"]
            = benchmark::Counter(static_cast<double>(figures.attempts) / static_cast<double>(day));
    }
    std::error_code error;
    fs::remove_all(folder, error);
}
BENCHMARK(BM_SimPlayerDay)->Unit(benchmark::kMillisecond);

} // namespace
