// What one profile change costs. BM_ProfileCommit is one Update of a typical profile through the
// real atomic storage on the data disk; BM_CommitFloor is the least any durable replace of the
// same bytes costs (write a temporary file and flush it, rename it over the live file, flush
// the directory); BM_SqliteCommit keeps the same document as one row of a database with a
// write-ahead journal and full synchronous flushing. The commit should stay within 1.6 times
// the floor, and the order of its steps stays the sound one whatever that costs. BM_AtomicCommitBytes
// splits the gap: the atomic commit of the same bytes without any JSON work (one file flush
// before the two renames, one directory flush after them, before it returns).
//
// BM_ProfileUpdateCpu/N is the processor time of one Update with a storage that does not touch
// the disk, for N applied transaction keys: below 40 ms at 100000 and linear from 10000.
//
//   build/release/bench/bench_profile
// The disk benchmarks write under TARVO_BENCH_DIR (default /var/tmp): a real disk, not tmpfs.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "platform/AtomicFile.h"
#include "platform/Json.h"
#include "platform/PosixFileSystem.h"
#include "profile/AccountProfileStore.h"
#include "profile/AtomicProfileStorage.h"
#include "profile/IProfileStorage.h"
#include "profile/PlayerProfile.h"

namespace {

using platform::Json;
using TarvoIntegration::AccountProfileStore;
using TarvoIntegration::AtomicProfileStorage;
using TarvoIntegration::IProfileStorage;
using TarvoIntegration::PlayerProfile;

constexpr const char* kOwner = "a3f1c9e07b2d4e6f8a1b3c5d7e9f0a2b";

// A long-played profile: appliedKeys applied keys (20 of them purchases with their intents and
// receipts), 50 collectibles and a few pending rewards.
Json TypicalProfile(int appliedKeys, int receipts = 20, int collectibles = 50)
{
    Json profile = PlayerProfile::Create(kOwner);
    profile["hasProgress"] = true;
    Json& integers = profile["integers"];
    for (int i = 0; i < collectibles; ++i) {
        integers["Stamp" + std::to_string(i / 8) + "_" + std::to_string(i % 8)] = 1;
    }
    for (int i = 0; i < 5; ++i) {
        profile["pendingRewards"]["spin:" + std::to_string(100000 + i)]["rewards"]["1"] = 50;
    }
    Json& applied = profile["appliedTransactions"];
    for (int i = 0; i < receipts; ++i) {
        const std::string id = "0123456789abcdef0123456789ab" + std::to_string(1000 + i);
        const std::string key = "GPA.3391-7720-5511-" + std::to_string(10000 + i);
        Json intent = Json::object();
        intent["productId"] = "coins_medium";
        intent["catalogRevision"] = 12;
        intent["ownerId"] = kOwner;
        intent["state"] = "GRANTED";
        intent["transactionKey"] = key;
        intent["createdAtUtcTicks"] = "638712345678901234";
        intent["rewards"]["1"] = 1200;
        profile["purchaseIntents"][id] = intent;
        Json receipt = Json::object();
        receipt["ownerId"] = kOwner;
        receipt["clientPurchaseId"] = id;
        receipt["productId"] = "coins_medium";
        receipt["rewards"]["1"] = 1200;
        profile["purchaseReceipts"][key] = receipt;
        applied.push_back("iap:" + key);
    }
    for (int i = static_cast<int>(applied.size()); i < appliedKeys; ++i) {
        applied.push_back("level:" + std::to_string(i));
    }
    return profile;
}

void AddCoin(Json& working)
{
    Json& coin = working["integers"]["Coin"];
    coin = coin.get<std::int64_t>() + 1;
}

std::string BenchDirectory(const std::string& name)
{
    const char* root = std::getenv("TARVO_BENCH_DIR");
    const std::string directory = std::string(root != nullptr ? root : "/var/tmp") + "/tarvo-bench-"
        + std::to_string(::getpid()) + "-" + name;
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    return directory;
}

void Check(bool ok, const char* what)
{
    if (!ok) {
        throw std::runtime_error(what);
    }
}

void BM_ProfileCommit(benchmark::State& state)
{
    const std::string directory = BenchDirectory("commit");
    {
        platform::PosixFileSystem fs;
        AccountProfileStore store(directory, kOwner, std::make_unique<AtomicProfileStorage>(fs));
        store.ApplySnapshot(PlayerProfile::Encode(TypicalProfile(300)));
        store.Update(AddCoin, true);
        state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(store.FilePath()));
        for (auto _ : state) {
            store.Update(AddCoin, true);
        }
    }
    std::filesystem::remove_all(directory);
}
BENCHMARK(BM_ProfileCommit)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bytes of the typical profile's live file.
std::string TypicalFileBytes()
{
    return AccountProfileStore::EncodeEnvelope(PlayerProfile::Encode(TypicalProfile(300)));
}

void WriteAndFlush(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Check(fd >= 0, "open");
    Check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "write");
    Check(::fsync(fd) == 0, "fsync");
    Check(::close(fd) == 0, "close");
}

void FlushDirectory(int directoryFd)
{
    Check(::fsync(directoryFd) == 0, "fsync directory");
}

void BM_CommitFloor(benchmark::State& state)
{
    const std::string directory = BenchDirectory("floor");
    const std::string live = directory + "/profile.json";
    const std::string temp = live + ".tmp";
    const std::string bytes = TypicalFileBytes();
    const int directoryFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Check(directoryFd >= 0, "open directory");
    WriteAndFlush(live, bytes);
    for (auto _ : state) {
        WriteAndFlush(temp, bytes);
        Check(::rename(temp.c_str(), live.c_str()) == 0, "rename");
        FlushDirectory(directoryFd);
    }
    ::close(directoryFd);
    std::filesystem::remove_all(directory);
}
BENCHMARK(BM_CommitFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The atomic commit's protocol alone, on the same bytes: the profile's JSON, validation and
// hashing left out.
void BM_AtomicCommitBytes(benchmark::State& state)
{
    const std::string directory = BenchDirectory("atomic");
    const std::string live = directory + "/profile.json";
    const std::string bytes = TypicalFileBytes();
    platform::PosixFileSystem fs;
    platform::AtomicCommit(fs, live, bytes);
    for (auto _ : state) {
        platform::AtomicCommit(fs, live, bytes);
    }
    std::filesystem::remove_all(directory);
}
BENCHMARK(BM_AtomicCommitBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void Sql(sqlite3* db, const char* statement)
{
    char* error = nullptr;
    if (sqlite3_exec(db, statement, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error != nullptr ? error : "sqlite error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

void BM_SqliteCommit(benchmark::State& state)
{
    const std::string directory = BenchDirectory("sqlite");
    const std::string bytes = TypicalFileBytes();
    sqlite3* db = nullptr;
    Check(sqlite3_open((directory + "/profiles.db").c_str(), &db) == SQLITE_OK, "sqlite open");
    Sql(db, "PRAGMA journal_mode=WAL");
    Sql(db, "PRAGMA synchronous=FULL");
    Sql(db, "CREATE TABLE profile(id INTEGER PRIMARY KEY, doc TEXT NOT NULL)");
    sqlite3_stmt* put = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO profile(id, doc) VALUES(1, ?1)", -1, &put, nullptr)
            == SQLITE_OK,
        "sqlite prepare");
    for (auto _ : state) {
        sqlite3_bind_text(put, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
        Check(sqlite3_step(put) == SQLITE_DONE, "sqlite step");
        sqlite3_reset(put);
    }
    sqlite3_finalize(put);
    sqlite3_close(db);
    std::filesystem::remove_all(directory);
}
BENCHMARK(BM_SqliteCommit)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps nothing: the processor work of a change without the disk.
class NullStorage final : public IProfileStorage {
public:
    bool Exists(const std::string&) override { return false; }
    std::string Read(const std::string&) override { return {}; }
    void Commit(const std::string&, std::string_view contents) override
    {
        benchmark::DoNotOptimize(contents.data());
    }
};

void BM_ProfileUpdateCpu(benchmark::State& state)
{
    AccountProfileStore store("/nowhere", kOwner, std::make_unique<NullStorage>());
    store.ApplySnapshot(PlayerProfile::Encode(TypicalProfile(static_cast<int>(state.range(0)))));
    for (auto _ : state) {
        store.Update(AddCoin, true);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ProfileUpdateCpu)
    ->Arg(100)
    ->Arg(300)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
