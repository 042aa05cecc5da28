// The strict reader against the library's plain parse of the same profile-shaped text. Every
// profile load and every payload goes through the strict reader, so its checks (repeated names,
// depth, integer range, exact decimals) should cost little over the plain parse.
//   build/release/bench/bench_json --benchmark_repetitions=5
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/Json.h"

namespace {

// About 50 KB: a long-played profile with its counters, a long ledger of applied
// transactions, and a history of purchases.
std::string ProfileText()
{
    using platform::Json;
    Json profile = Json::object();
    profile["schemaVersion"] = 3;
    // Set before the purchases are built, because every intent and receipt below copies its owner
    // from this field.
    profile["ownerId"] = "a3f1c9e07b2d4e6f8a1b3c5d7e9f0a2b";
    profile["revision"] = 48213;
    profile["hasProgress"] = true;
    profile["legacyMigrated"] = false;

    Json integers = Json::object();
    for (const char* name : {"FirstOpen", "Level", "Coin", "Star", "Hint", "Shuffle", "Freeze", "Heart",
             "MaxLives", "Lives", "InfiniteLivesMinutes", "WheelProgress", "VictoryProgress", "RankXp"}) {
        integers[name] = 1500;
    }
    // Each pass adds three counters and the size is tested only between passes, so the total can
    // overshoot 60: the 14 names above plus 16 passes of three give 62. The remainders vary the
    // values, while the index keeps every name distinct.
    for (int i = 0; integers.size() < 60; ++i) {
        integers["StampState" + std::to_string(i)] = i % 3;
        integers["StampProgress" + std::to_string(i)] = i % 9;
        integers["GotReward" + std::to_string(i)] = i % 2;
    }
    profile["integers"] = integers;
    // The tick count is held as a string of digits. At about 6.4e17 it lies beyond 2^53, so a
    // reader that keeps numbers as doubles could not hold it exactly.
    profile["timestamps"] = {{"LivesRecoveryTime", "638512345678901234"}, {"InfiniteLivesStartTime", "0"}};

    Json pending = Json::object();
    for (int i = 0; i < 12; ++i) {
        pending["spin:" + std::to_string(1000 + i)] = {{"rewards", {{"1", 50 + i}, {"101", 1}}}};
    }
    profile["pendingRewards"] = pending;

    Json intents = Json::object();
    Json receipts = Json::object();
    for (int i = 0; i < 80; ++i) {
        // The index makes both ids unique, so 80 passes leave 80 intents and 80 receipts; a
        // repeated id would overwrite an earlier entry. The two records refer to each other: the
        // intent is stored under the client id and names the transaction, and the receipt is
        // stored under the transaction and names the client id.
        const std::string client = "c0ffee" + std::to_string(100000 + i) + "d15ea5e0b1d2c3";
        const std::string transaction = "GPA.3312-" + std::to_string(4000 + i) + "-7782-11220";
        intents[client] = {{"productId", "coins_pack_" + std::to_string(i % 5)},
            {"createdAtUtcTicks", "638512345678901234"}, {"ownerId", profile["ownerId"]},
            {"state", "GRANTED"}, {"transactionKey", transaction}};
        receipts[transaction] = {{"ownerId", profile["ownerId"]}, {"clientPurchaseId", client},
            {"productId", "coins_pack_" + std::to_string(i % 5)},
            {"rewards", {{"1", 1200}, {"101", 3}, {"102", 2}}}};
    }
    profile["purchaseIntents"] = intents;

    Json applied = Json::array();
    // The keys run from level:1 to level:1500. With quotes and commas they come to about 18 KB, a
    // large share of the whole text.
    for (int level = 1; level <= 1500; ++level) {
        applied.push_back("level:" + std::to_string(level));
    }
    profile["appliedTransactions"] = applied;
    profile["purchaseReceipts"] = receipts;
    profile["redeemReceipts"] = Json::object();
    return platform::WriteCompact(profile);
}

const std::string& Text()
{
    // Built once, on the first call, and then shared, so both benchmarks parse identical bytes.
    static const std::string text = ProfileText();
    return text;
}

void BM_StrictRead(benchmark::State& state)
{
    // Fetched ahead of the loop so that building the profile is not timed.
    const std::string& text = Text();
    for (auto _ : state) {
        // The result lives for one iteration, so the time includes freeing the parsed document as
        // well as reading it.
        platform::JsonReadResult read = platform::ReadJson(text);
        benchmark::DoNotOptimize(read);
    }
    // Iterations times text length gives the total bytes read, from which the library reports
    // throughput. The count is final only once the loop has ended.
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["textBytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_StrictRead);

void BM_PlainParse(benchmark::State& state)
{
    const std::string& text = Text();
    for (auto _ : state) {
        // Declared inside the loop as in the strict case, so both timings carry the cost of
        // destroying the document.
        platform::Json value = platform::Json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["textBytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_PlainParse);

} // namespace
