// The power goes at every step of a run of profile commits, with the unflushed writes kept,
// dropped, torn, reordered, or cut down to any subset of the unflushed directory changes in any
// order. After the recovery step and a new store, the live file must be the old or the new
// generation, every commit that returned must be there, nothing may be granted twice, and the
// backup must be an older generation (the one just before the live file once the last commit
// returned).

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "platform/Errors.h"
#include "platform/LogCapture.h"
#include "platform/SimulatedFileSystem.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerProfile.h"

namespace TarvoIntegration {
namespace {

using platform::Json;
using platform::PowerCutMode;
using platform::SimulatedFileSystem;
using testing::AtomicStorageOn;
using testing::BackupPath;
using testing::kDirectory;
using testing::kOwner;
using testing::LivePath;
using testing::RevisionOf;

const Json kCoin = testing::ParseJson(R"({"1": 1})");

std::string Key(std::int64_t number)
{
    return "level:" + std::to_string(number);
}

// Commits generations 1 to count, each granting under its own key.
void CommitGenerations(SimulatedFileSystem& fs, int count)
{
    AccountProfileStore store(kDirectory, kOwner, AtomicStorageOn(fs));
    for (int i = 1; i <= count; ++i) {
        ASSERT_TRUE(store.GrantOnce(Key(i), kCoin));
    }
}

std::optional<std::int64_t> RevisionIn(SimulatedFileSystem& fs, const std::string& path)
{
    const std::optional<std::string> bytes = fs.ReadFile(path);
    if (!bytes) {
        return std::nullopt;
    }
    return RevisionOf(AccountProfileStore::DecodeEnvelope(*bytes, kOwner));
}

const char* ModeName(PowerCutMode mode)
{
    switch (mode) {
    case PowerCutMode::Keep:
        return "keep";
    case PowerCutMode::Drop:
        return "drop";
    case PowerCutMode::Tear:
        return "tear";
    case PowerCutMode::Reorder:
        return "reorder";
    case PowerCutMode::Subset:
        return "subset";
    }
    return "?";
}

// A run of commits: before generations are on disk, then a store commits the next commits ones
// until the operation numbered step (counted from the first of them) fails, which is where the
// power goes.
struct CommitRun {
    int before = 0;
    int commits = 0;
};

struct CutPoint {
    std::unique_ptr<SimulatedFileSystem> fs;
    int returned = 0; // commits of the run that returned before the cut
};

CutPoint RunUntil(const CommitRun& run, std::size_t step)
{
    CutPoint cut{std::make_unique<SimulatedFileSystem>(), 0};
    CommitGenerations(*cut.fs, run.before);
    AccountProfileStore store(kDirectory, kOwner, AtomicStorageOn(*cut.fs));
    cut.fs->ClearOperations();
    cut.fs->FailOperationNumber(step);
    try {
        for (int i = 1; i <= run.commits; ++i) {
            store.GrantOnce(Key(run.before + i), kCoin);
            ++cut.returned;
        }
    } catch (const platform::IoError&) {
        // The crash: the process never saw this commit finish.
    }
    cut.fs->ClearFailures();
    return cut;
}

// Operations the whole run takes when nothing fails.
std::size_t OperationsOf(const CommitRun& run)
{
    const CutPoint whole = RunUntil(run, 0);
    return whole.fs->Operations().size();
}

// Opens the account after the cut and checks what it holds. Returns the revision found.
std::int64_t CheckAfterCut(SimulatedFileSystem& fs, const CommitRun& run, int returned)
{
    const AccountProfileStore reopened(kDirectory, kOwner, AtomicStorageOn(fs));
    EXPECT_FALSE(reopened.RequiresRecovery());
    if (reopened.RequiresRecovery()) {
        return -1;
    }
    const Json document = reopened.Snapshot();
    const std::int64_t revision = RevisionOf(document);
    // Every commit that returned is there; at most the one that was cut comes on top.
    EXPECT_GE(revision, run.before + returned);
    EXPECT_LE(revision, run.before + std::min(returned + 1, run.commits));
    // The keys match the revision and the coins match the keys: nothing granted twice, nothing
    // lost.
    for (int i = 1; i <= revision; ++i) {
        EXPECT_TRUE(reopened.WasApplied(Key(i))) << Key(i);
    }
    EXPECT_EQ(document["appliedTransactions"].size(), static_cast<std::size_t>(revision));
    EXPECT_EQ(testing::Counter(document, "Coin"), 100 + revision);

    // The backup is always an older whole generation; once the run returned it is the one just
    // before the live file (the first file has none).
    const std::optional<std::int64_t> backup = RevisionIn(fs, BackupPath());
    if (backup) {
        EXPECT_LT(*backup, revision);
    }
    if (returned == run.commits && revision >= 2) {
        EXPECT_EQ(backup, revision - 1);
    }
    if (revision == 0) {
        EXPECT_FALSE(fs.Exists(LivePath()));
    }
    EXPECT_FALSE(fs.Exists(LivePath() + ".tmp"));
    return revision;
}

std::string Trace(const CommitRun& run, std::size_t step, const char* mode)
{
    return std::string("mode ") + mode + ", " + std::to_string(run.commits) + " commits after "
        + std::to_string(run.before) + ", cut before operation " + std::to_string(step);
}

// Every cut point of the run in one of the whole-disk modes; the revisions that were found.
std::set<std::int64_t> WalkCutPoints(const CommitRun& run, PowerCutMode mode)
{
    std::set<std::int64_t> outcomes;
    const std::size_t steps = OperationsOf(run);
    for (std::size_t step = 1; step <= steps + 1; ++step) {
        SCOPED_TRACE(Trace(run, step, ModeName(mode)));
        CutPoint cut = RunUntil(run, step);
        cut.fs->PowerCut(mode);
        outcomes.insert(CheckAfterCut(*cut.fs, run, cut.returned));
        if (::testing::Test::HasFailure()) {
            break; // the first broken cut point says it all
        }
    }
    return outcomes;
}

// Every cut point of the run, and at each one every ordered subset of the directory changes that
// were not flushed yet.
std::set<std::int64_t> WalkEverySubset(const CommitRun& run)
{
    std::set<std::int64_t> outcomes;
    const std::size_t steps = OperationsOf(run);
    for (std::size_t step = 1; step <= steps + 1; ++step) {
        const std::size_t unflushed = RunUntil(run, step).fs->UnflushedNameChanges();
        for (const std::vector<std::size_t>& kept : SimulatedFileSystem::OrderedSubsets(unflushed)) {
            std::string keptText;
            for (const std::size_t change : kept) {
                keptText.push_back(' ');
                keptText.append(std::to_string(change));
            }
            SCOPED_TRACE(Trace(run, step, "subset") + ", kept changes:" + keptText);
            CutPoint cut = RunUntil(run, step);
            cut.fs->PowerCutKeeping(kept);
            outcomes.insert(CheckAfterCut(*cut.fs, run, cut.returned));
            if (::testing::Test::HasFailure()) {
                return outcomes; // the first broken cut point says it all
            }
        }
    }
    return outcomes;
}

class PowerCutTest : public ::testing::TestWithParam<PowerCutMode> {
protected:
    // The recovery step logs what it finished or threw away; the walk makes many of those.
    platform::LogCapture log;
};

TEST_P(PowerCutTest, EveryCutPointOfTwoAndThreeCommitsKeepsWhatReturned)
{
    for (const CommitRun run : {CommitRun{0, 2}, CommitRun{0, 3}, CommitRun{2, 2}, CommitRun{2, 3}}) {
        const std::set<std::int64_t> outcomes = WalkCutPoints(run, GetParam());
        if (GetParam() != PowerCutMode::Keep && GetParam() != PowerCutMode::Tear) {
            // The walk reached every generation from the old one to the last one.
            std::set<std::int64_t> all;
            for (int revision = run.before; revision <= run.before + run.commits; ++revision) {
                all.insert(revision);
            }
            EXPECT_EQ(outcomes, all);
        }
    }
}

TEST_P(PowerCutTest, ChangesGoOnAfterTheRecovery)
{
    const CommitRun run{2, 1};
    const std::size_t steps = OperationsOf(run);
    for (std::size_t step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        CutPoint cut = RunUntil(run, step);
        cut.fs->PowerCut(GetParam());
        AccountProfileStore reopened(kDirectory, kOwner, AtomicStorageOn(*cut.fs));
        // Whether or not the interrupted grant survived, granting it again happens at most once.
        reopened.GrantOnce(Key(3), kCoin);
        reopened.GrantOnce(Key(4), kCoin);
        EXPECT_EQ(RevisionOf(reopened.Snapshot()), 4);
        const AccountProfileStore third(kDirectory, kOwner, AtomicStorageOn(*cut.fs));
        EXPECT_EQ(testing::Counter(third.Snapshot(), "Coin"), 104);
        EXPECT_EQ(RevisionIn(*cut.fs, BackupPath()), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PowerCutTest,
    ::testing::Values(PowerCutMode::Keep, PowerCutMode::Drop, PowerCutMode::Tear, PowerCutMode::Reorder,
        PowerCutMode::Subset),
    [](const ::testing::TestParamInfo<PowerCutMode>& param) { return std::string(ModeName(param.param)); });

TEST(PowerCutSubsetTest, EveryCutPointOfTwoAndThreeCommitsUnderEverySubsetKeepsWhatReturned)
{
    const platform::LogCapture log;
    for (const CommitRun run : {CommitRun{0, 2}, CommitRun{0, 3}, CommitRun{1, 2}, CommitRun{2, 3}}) {
        std::set<std::int64_t> all;
        for (int revision = run.before; revision <= run.before + run.commits; ++revision) {
            all.insert(revision);
        }
        EXPECT_EQ(WalkEverySubset(run), all);
    }
}

TEST(PowerCutSubsetTest, TheDirectoryIsFlushedBeforeACommitReturns)
{
    // A returned commit leaves nothing a cut could take back: the next one starts on firm ground.
    SimulatedFileSystem fs;
    AccountProfileStore store(kDirectory, kOwner, AtomicStorageOn(fs));
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(store.GrantOnce(Key(i), kCoin));
        EXPECT_EQ(fs.UnflushedNameChanges(), 0U) << "after commit " << i;
    }
}

} // namespace
} // namespace TarvoIntegration
