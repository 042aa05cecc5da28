// The power goes at every step of a profile commit, with the unflushed writes kept, dropped,
// torn or reordered. After the recovery step and a new store, the live file must be the old or
// the new generation, the backup the generation before it, and no committed change lost.

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>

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

// Number of file-system operations the next commit takes, measured on a disk in the same state.
std::size_t OperationsOfNextCommit(int committedBefore)
{
    SimulatedFileSystem fs;
    CommitGenerations(fs, committedBefore);
    AccountProfileStore store(kDirectory, kOwner, AtomicStorageOn(fs));
    fs.ClearOperations();
    store.GrantOnce(Key(committedBefore + 1), kCoin);
    return fs.Operations().size();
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
    }
    return "?";
}

// committedBefore generations are on disk; the power goes just before operation number step of
// the next commit (step past the last operation: right after the commit returned).
std::int64_t CutAndCheck(int committedBefore, std::size_t step, PowerCutMode mode)
{
    SCOPED_TRACE(std::string("mode ") + ModeName(mode) + ", step " + std::to_string(step) + ", after "
        + std::to_string(committedBefore) + " commits");
    SimulatedFileSystem fs;
    CommitGenerations(fs, committedBefore);
    bool committed = false;
    {
        AccountProfileStore store(kDirectory, kOwner, AtomicStorageOn(fs));
        fs.FailOperationNumber(step);
        try {
            store.GrantOnce(Key(committedBefore + 1), kCoin);
            committed = true;
        } catch (const platform::IoError&) {
            // The crash: the process never saw the commit finish.
        }
    }
    fs.PowerCut(mode);

    const AccountProfileStore reopened(kDirectory, kOwner, AtomicStorageOn(fs));
    EXPECT_FALSE(reopened.RequiresRecovery());
    if (reopened.RequiresRecovery()) {
        return -1;
    }
    const Json document = reopened.Snapshot();
    const std::int64_t revision = RevisionOf(document);
    // Old or new generation; once the commit returned, only the new one.
    EXPECT_GE(revision, committed ? committedBefore + 1 : committedBefore);
    EXPECT_LE(revision, committedBefore + 1);
    // Every change committed before is there, and the coins match the keys: nothing granted
    // twice, nothing lost.
    for (int i = 1; i <= revision; ++i) {
        EXPECT_TRUE(reopened.WasApplied(Key(i))) << Key(i);
    }
    EXPECT_EQ(document["appliedTransactions"].size(), static_cast<std::size_t>(revision));
    EXPECT_EQ(testing::Counter(document, "Coin"), 100 + revision);

    // The backup is the generation before the live one (the first file has none).
    if (revision >= 2) {
        EXPECT_EQ(RevisionIn(fs, BackupPath()), revision - 1);
    }
    if (revision == 0) {
        EXPECT_FALSE(fs.Exists(LivePath()));
    }
    EXPECT_FALSE(fs.Exists(LivePath() + ".tmp"));
    return revision;
}

class PowerCutTest : public ::testing::TestWithParam<PowerCutMode> {
protected:
    // The recovery step logs what it finished or threw away; the walk makes many of those.
    platform::LogCapture log;
};

TEST_P(PowerCutTest, EveryStepOfALaterCommitLeavesTheOldOrTheNewGeneration)
{
    const std::size_t steps = OperationsOfNextCommit(2);
    ASSERT_GT(steps, 5U);
    std::set<std::int64_t> outcomes;
    for (std::size_t step = 1; step <= steps + 1; ++step) {
        outcomes.insert(CutAndCheck(2, step, GetParam()));
    }
    // The walk reached both sides of the commit point.
    EXPECT_EQ(outcomes, (std::set<std::int64_t>{2, 3}));
}

TEST_P(PowerCutTest, EveryStepOfTheFirstCommitLeavesNothingOrTheFirstGeneration)
{
    const std::size_t steps = OperationsOfNextCommit(0);
    for (std::size_t step = 1; step <= steps + 1; ++step) {
        CutAndCheck(0, step, GetParam());
    }
}

TEST_P(PowerCutTest, TheSecondCommitKeepsTheFirstAsBackupThroughAnyCut)
{
    const std::size_t steps = OperationsOfNextCommit(1);
    for (std::size_t step = 1; step <= steps + 1; ++step) {
        CutAndCheck(1, step, GetParam());
    }
}

TEST_P(PowerCutTest, ChangesGoOnAfterTheRecovery)
{
    const std::size_t steps = OperationsOfNextCommit(2);
    for (std::size_t step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        SimulatedFileSystem fs;
        CommitGenerations(fs, 2);
        {
            AccountProfileStore store(kDirectory, kOwner, AtomicStorageOn(fs));
            fs.FailOperationNumber(step);
            EXPECT_THROW(store.GrantOnce(Key(3), kCoin), platform::IoError);
        }
        fs.PowerCut(GetParam());
        AccountProfileStore reopened(kDirectory, kOwner, AtomicStorageOn(fs));
        // Whether or not the interrupted grant survived, granting it again happens at most once.
        reopened.GrantOnce(Key(3), kCoin);
        reopened.GrantOnce(Key(4), kCoin);
        EXPECT_EQ(RevisionOf(reopened.Snapshot()), 4);
        const AccountProfileStore third(kDirectory, kOwner, AtomicStorageOn(fs));
        EXPECT_EQ(testing::Counter(third.Snapshot(), "Coin"), 104);
        EXPECT_EQ(RevisionIn(fs, BackupPath()), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PowerCutTest,
    ::testing::Values(PowerCutMode::Keep, PowerCutMode::Drop, PowerCutMode::Tear, PowerCutMode::Reorder),
    [](const ::testing::TestParamInfo<PowerCutMode>& param) { return std::string(ModeName(param.param)); });

} // namespace
} // namespace TarvoIntegration
