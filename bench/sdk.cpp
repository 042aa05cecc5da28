// The crossing from host threads to the main thread, and what a returning player waits for.
//
// BM_DispatcherThroughput/4: 4 producer threads queue 250 000 small actions each while the main
// thread drains the queue; the order of each producer is checked. Goal: at least 5 M
// items_per_second. BM_QueueFloor/4 does the same with a bare lock and deque, the least any
// locked queue costs, for a side-by-side ratio.
//
// BM_BlockingRoundTrip: a host thread asks the main thread for work and waits, while the driver
// runs at 60 frames per second; p99_ms must stay within one frame (16.7 ms).
//
// BM_SessionOpen: the game scene from the bootstrap's Begin to the home screen with LocalHost,
// frames paced at 60 Hz, for an account that accepted the terms before. Goal: under 0.5 s.
//
//   build/release/bench/bench_sdk

#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/audio/NullAudioDevice.h"
#include "platform/engine/ui/UiSystem.h"
#include "profile/PlayerData.h"
#include "services/AccountServices.h"
#include "services/TarvoBootstrap.h"
#include "services/host/LocalHost.h"
#include "services/sdk/HostBridgeRegistry.h"
#include "services/sdk/MainThreadDispatcher.h"
#include "services/sdk/NorvexSdk.h"
#include "session/GameManager.h"
#include "session/GameScene.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using NorvexSDK::MainThreadDispatcher;

constexpr int PerProducer = 250000;

void BM_DispatcherThroughput(benchmark::State& state)
{
    const int producers = static_cast<int>(state.range(0));
    MainThreadDispatcher::ResetForTesting();
    MainThreadDispatcher::InitializeOnMainThread();
    NorvexSDK::DispatcherDriver* driver = MainThreadDispatcher::Driver();
    for (auto _ : state) {
        std::vector<int> next(static_cast<std::size_t>(producers), 0);
        int outOfOrder = 0;
        std::atomic<int> done{0};
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p) {
            threads.emplace_back([p, &next, &outOfOrder, &done] {
                for (int i = 0; i < PerProducer; ++i) {
                    MainThreadDispatcher::Enqueue([p, i, &next, &outOfOrder] {
                        int& expected = next[static_cast<std::size_t>(p)];
                        outOfOrder += expected == i ? 0 : 1;
                        expected = i + 1;
                    });
                }
                ++done;
            });
        }
        while (done.load() < producers) {
            driver->RunFrame();
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        driver->RunFrame();
        if (outOfOrder != 0
            || std::any_of(next.begin(), next.end(), [](int n) { return n != PerProducer; })) {
            state.SkipWithError("an action ran out of order or not at all");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * producers * PerProducer);
    MainThreadDispatcher::ResetForTesting();
}
BENCHMARK(BM_DispatcherThroughput)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_QueueFloor(benchmark::State& state)
{
    const int producers = static_cast<int>(state.range(0));
    std::mutex lock;
    std::deque<std::function<void()>> queue;
    const auto drain = [&lock, &queue] {
        std::deque<std::function<void()>> batch;
        for (;;) {
            {
                const std::lock_guard<std::mutex> guard(lock);
                if (queue.empty()) {
                    return;
                }
                batch.swap(queue);
            }
            for (auto& action : batch) {
                action();
            }
            batch.clear();
        }
    };
    for (auto _ : state) {
        std::vector<int> next(static_cast<std::size_t>(producers), 0);
        int outOfOrder = 0;
        std::atomic<int> done{0};
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p) {
            threads.emplace_back([p, &next, &outOfOrder, &done, &lock, &queue] {
                for (int i = 0; i < PerProducer; ++i) {
                    std::function<void()> action = [p, i, &next, &outOfOrder] {
                        int& expected = next[static_cast<std::size_t>(p)];
                        outOfOrder += expected == i ? 0 : 1;
                        expected = i + 1;
                    };
                    const std::lock_guard<std::mutex> guard(lock);
                    queue.push_back(std::move(action));
                }
                ++done;
            });
        }
        while (done.load() < producers) {
            drain();
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        drain();
        benchmark::DoNotOptimize(outOfOrder);
    }
    state.SetItemsProcessed(state.iterations() * producers * PerProducer);
}
BENCHMARK(BM_QueueFloor)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BlockingRoundTrip(benchmark::State& state)
{
    MainThreadDispatcher::ResetForTesting();
    MainThreadDispatcher::InitializeOnMainThread();
    NorvexSDK::DispatcherDriver* driver = MainThreadDispatcher::Driver();
    constexpr int calls = 120;
    std::vector<double> latencies;
    for (auto _ : state) {
        std::atomic<bool> finished{false};
        std::thread host([&latencies, &finished] {
            for (int i = 0; i < calls; ++i) {
                const auto start = std::chrono::steady_clock::now();
                static_cast<void>(MainThreadDispatcher::TryEnqueueBlocking([] {}, 10000));
                latencies.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count());
                // Calls come at odd moments of the frame.
                std::this_thread::sleep_for(std::chrono::microseconds(3700 * (i % 5)));
            }
            finished = true;
        });
        auto frame = std::chrono::steady_clock::now();
        while (!finished.load()) {
            driver->RunFrame();
            frame += std::chrono::microseconds(16667);
            // Paced the way a game paces its frames: sleep most of the way, then yield up to the
            // frame's start, so the pump itself keeps to 60 Hz on a busy machine.
            std::this_thread::sleep_until(frame - std::chrono::milliseconds(2));
            while (std::chrono::steady_clock::now() < frame) {
                std::this_thread::yield();
            }
        }
        host.join();
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["p99_ms"]
        = latencies[static_cast<std::size_t>(static_cast<double>(latencies.size()) * 0.99)];
    state.counters["median_ms"] = latencies[latencies.size() / 2];
    // Above one frame only by the scheduler's lateness; a second frame would show here.
    state.counters["max_ms"] = latencies.back();
    MainThreadDispatcher::ResetForTesting();
}
BENCHMARK(BM_BlockingRoundTrip)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// One start of the game scene with LocalHost; true when the home screen opened.
bool OpenSession(const std::filesystem::path& data, bool paced)
{
    NorvexSDK::NorvexSdk::ResetForTesting();
    MainThreadDispatcher::ResetForTesting();
    TarvoIntegration::AccountServices::ColdStart();
    TarvoIntegration::PlayerData::ResetStatics();
    platform::NullAudioDevice audio;
    auto engine = std::make_unique<platform::Engine>(platform::EngineOptions{
        .renderer = nullptr, .audio = &audio, .assetsRoot = TARVO_ASSETS_DIR, .dataPath = data});
    auto ui = std::make_unique<platform::UiSystem>(*engine);
    tarvo::LocalHostOptions host;
    host.hostDir = (data / "LocalHost").string();
    host.account = "bench-player";
    host.terms = tarvo::LocalHostOptions::Terms::Accept;
    host.engine = engine.get();
    NorvexSDK::HostBridgeRegistry::Register(std::string(NorvexSDK::NorvexSdk::BridgeClass),
        [host] { return std::make_unique<tarvo::LocalHost>(host); });
    TarvoIntegration::TarvoBootstrap::SetHooks({});
    tarvo::GameManager::SetStartupHook(
        [](tarvo::GameManager& manager) { TarvoIntegration::TarvoBootstrap::Begin(manager); });
    tarvo::GameScene::Register(*engine);
    engine->LoadScene(tarvo::GameScene::Name);
    auto frame = std::chrono::steady_clock::now();
    const auto giveUp = frame + std::chrono::seconds(10);
    bool open = false;
    while (!open && std::chrono::steady_clock::now() < giveUp) {
        engine->Step(1.0 / 60.0);
        open = TarvoIntegration::PlayerData::IsReady();
        frame += std::chrono::microseconds(paced ? 16667 : 1000);
        std::this_thread::sleep_until(frame);
    }
    ui.reset();
    engine.reset();
    NorvexSDK::NorvexSdk::ResetForTesting();
    MainThreadDispatcher::ResetForTesting();
    tarvo::GameManager::SetStartupHook({});
    return open;
}

void BM_SessionOpen(benchmark::State& state)
{
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "tarvo-bench-session";
    std::filesystem::remove_all(data);
    // The first start accepts the terms; the measured ones are a returning player's.
    if (!OpenSession(data, false)) {
        state.SkipWithError("the session did not open");
        return;
    }
    for (auto _ : state) {
        if (!OpenSession(data, true)) {
            state.SkipWithError("the session did not open");
            break;
        }
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_SessionOpen)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
