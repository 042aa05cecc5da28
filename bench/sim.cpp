// The economy simulator's cost: SimPlayerDay is one simulated player-day (three sessions of ten
// minutes, every change written through the real profile store, in memory when /dev/shm is
// there) on day 1 of a new player (/0), day 7 (/6) and day 30 (/29): the later the day, the more
// settled levels and claims the profile holds. Each iteration plays the same day again from the
// profile as it stood that morning. Goal: under 50 ms. Run it: bench_sim.

#include "bot/EconomySim.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

void BM_SimPlayerDay(benchmark::State& state)
{
    const auto day = static_cast<std::int32_t>(state.range(0));
    const fs::path folder = tarvo::EconomySim::ScratchFolder("tarvo-bench-sim-");
    const fs::path morning = folder.string() + "-morning";
    std::error_code error;
    {
        tarvo::EconomySim::Options options;
        options.players = 1;
        tarvo::EconomySim sim(TARVO_ASSETS_DIR, folder, options);
        sim.Start();
        tarvo::EconomySim::Day figures;
        for (std::int32_t before = 0; before < day; ++before) {
            sim.PlayPlayerDay(0, before, figures);
        }
        fs::remove_all(morning, error);
        fs::copy(folder, morning, fs::copy_options::recursive);
        figures = {};
        std::int64_t played = 0;
        for (auto _ : state) {
            state.PauseTiming();
            fs::remove_all(folder);
            fs::copy(morning, folder, fs::copy_options::recursive);
            state.ResumeTiming();
            sim.PlayPlayerDay(0, day, figures);
            ++played;
        }
        benchmark::DoNotOptimize(figures.attempts);
        state.counters["attempts"]
            = benchmark::Counter(static_cast<double>(figures.attempts) / static_cast<double>(played));
    }
    fs::remove_all(folder, error);
    fs::remove_all(morning, error);
}
BENCHMARK(BM_SimPlayerDay)->Arg(0)->Arg(6)->Arg(29)->Unit(benchmark::kMillisecond);

} // namespace
