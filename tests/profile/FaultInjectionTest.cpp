// A disk operation fails at each step of a profile commit. The change must be refused with the
// store's memory and revision as they were and the store closed to changes until a whole
// document is applied; what a new process then reads is a complete generation.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProfileTestSupport.h"
#include "StoreTestSupport.h"
#include "platform/Errors.h"
#include "platform/LogCapture.h"
#include "platform/SimulatedFileSystem.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerProfile.h"

namespace TarvoIntegration {
namespace {

using platform::FsOperation;
using platform::Json;
using platform::SimulatedFileSystem;
using testing::AddTo;
using testing::AtomicStorageOn;
using testing::BackupPath;
using testing::kDirectory;
using testing::kOwner;
using testing::LivePath;
using testing::Raised;
using testing::RaisedBy;
using testing::RevisionOf;

struct Disk {
    std::optional<std::string> live;
    std::optional<std::string> backup;
    friend bool operator==(const Disk&, const Disk&) = default;
};

Disk Read(SimulatedFileSystem& fs)
{
    return {fs.ReadFile(LivePath()), fs.ReadFile(BackupPath())};
}

void CommitTwice(SimulatedFileSystem& fs)
{
    AccountProfileStore store(kDirectory, kOwner, AtomicStorageOn(fs));
    store.Update(AddTo("Coin"), true);
    store.Update(AddTo("Coin"), true);
}

// The operations of one commit on a disk holding two generations.
std::vector<SimulatedFileSystem::OperationRecord> OperationsOfACommit()
{
    SimulatedFileSystem fs;
    CommitTwice(fs);
    AccountProfileStore store(kDirectory, kOwner, AtomicStorageOn(fs));
    fs.ClearOperations();
    store.Update(AddTo("Coin"), true);
    return fs.Operations();
}

TEST(FaultInjectionTest, AFailureAtAnyStepRefusesTheChangeAndRequiresRecovery)
{
    const platform::LogCapture log;
    const auto operations = OperationsOfACommit();
    // The live file moves to ".bak" at the first rename: failures before it leave the disk
    // exactly as it was; from it on, the new generation is whole on disk and the recovery step
    // finishes the commit rather than lose the backup chain.
    std::size_t firstRename = 0;
    for (std::size_t i = 0; i < operations.size(); ++i) {
        if (operations[i].operation == FsOperation::Rename) {
            firstRename = i + 1;
            break;
        }
    }
    ASSERT_GT(firstRename, 0U);

    for (std::size_t step = 1; step <= operations.size(); ++step) {
        SCOPED_TRACE("failing step " + std::to_string(step) + ": "
            + std::string(platform::FsOperationName(operations[step - 1].operation)) + " "
            + operations[step - 1].path);
        SimulatedFileSystem fs;
        CommitTwice(fs);
        AccountProfileStore store(kDirectory, kOwner, AtomicStorageOn(fs));
        const Json before = store.Snapshot();
        const Disk diskBefore = Read(fs);

        fs.FailOperationNumber(step);
        const auto raised = RaisedBy([&] { store.Update(AddTo("Coin"), true); });
        ASSERT_TRUE(raised.has_value());
        EXPECT_EQ(raised->kind, "IoError");
        EXPECT_EQ(store.Snapshot(), before);
        EXPECT_EQ(RevisionOf(store.Snapshot()), 2);
        EXPECT_TRUE(store.RequiresRecovery());
        EXPECT_EQ(RaisedBy([&] { store.Update(AddTo("Coin"), true); }),
            (Raised{"InvalidOperationError", "Profile recovery is required."}));

        {
            // What a new process would read: a complete generation with its predecessor as backup.
            const AccountProfileStore reader(kDirectory, kOwner, AtomicStorageOn(fs));
            EXPECT_FALSE(reader.RequiresRecovery());
            const std::int64_t revision = RevisionOf(reader.Snapshot());
            if (step <= firstRename) {
                EXPECT_EQ(Read(fs), diskBefore);
            } else {
                EXPECT_EQ(revision, 3);
                EXPECT_EQ(fs.ReadFile(BackupPath()), diskBefore.live);
            }
            EXPECT_FALSE(fs.Exists(LivePath() + ".tmp"));
        }

        // A whole document from outside ends the recovery, and changes go on from it.
        store.ApplySnapshot(PlayerProfile::Encode(before));
        EXPECT_FALSE(store.RequiresRecovery());
        store.Update(AddTo("Coin"), true);
        EXPECT_EQ(RevisionOf(store.Snapshot()), 3);
        const AccountProfileStore after(kDirectory, kOwner, AtomicStorageOn(fs));
        EXPECT_EQ(after.Snapshot(), store.Snapshot());
    }
}

TEST(FaultInjectionTest, AFailedFirstCommitLeavesNoLiveFileOrAWholeOne)
{
    const platform::LogCapture log;
    SimulatedFileSystem reference;
    std::size_t steps = 0;
    {
        AccountProfileStore store(kDirectory, kOwner, AtomicStorageOn(reference));
        reference.ClearOperations();
        store.Update(AddTo("Coin"), true);
        steps = reference.Operations().size();
    }
    for (std::size_t step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        SimulatedFileSystem fs;
        AccountProfileStore store(kDirectory, kOwner, AtomicStorageOn(fs));
        fs.FailOperationNumber(step);
        EXPECT_THROW(store.Update(AddTo("Coin"), true), platform::IoError);
        EXPECT_TRUE(store.RequiresRecovery());
        EXPECT_EQ(store.Snapshot(), PlayerProfile::Create(kOwner));

        const AccountProfileStore reader(kDirectory, kOwner, AtomicStorageOn(fs));
        EXPECT_FALSE(reader.RequiresRecovery());
        EXPECT_LE(RevisionOf(reader.Snapshot()), 1);
        EXPECT_FALSE(fs.Exists(BackupPath()));
    }
}

TEST(FaultInjectionTest, AFailingReadOfTheLiveFileFallsBackToTheBackup)
{
    SimulatedFileSystem fs;
    CommitTwice(fs);
    // The recovery step's look for a leftover comes first; the read of the live file is the
    // first ReadFile.
    fs.FailNext(FsOperation::ReadFile);
    const platform::LogCapture log;
    const AccountProfileStore store(kDirectory, kOwner, AtomicStorageOn(fs));
    EXPECT_TRUE(
        log.Contains(platform::LogLevel::Warning, "Profile file refused (IoError); loading the backup"));
    EXPECT_TRUE(store.RequiresRecovery());
    EXPECT_EQ(RevisionOf(store.Snapshot()), 1);
}

TEST(FaultInjectionTest, AFailingRecoveryStepLeavesTheConstructor)
{
    SimulatedFileSystem fs;
    CommitTwice(fs);
    // A crash left a ".tmp" beside the live file; removing it fails.
    fs.PutDurableFile(LivePath() + ".tmp", "{\"half\":");
    fs.FailNext(FsOperation::Remove);
    const platform::LogCapture log;
    EXPECT_THROW(AccountProfileStore(kDirectory, kOwner, AtomicStorageOn(fs)), platform::IoError);
    // Next time it works and the leftover is gone.
    const AccountProfileStore store(kDirectory, kOwner, AtomicStorageOn(fs));
    EXPECT_EQ(RevisionOf(store.Snapshot()), 2);
    EXPECT_FALSE(fs.Exists(LivePath() + ".tmp"));
}

} // namespace
} // namespace TarvoIntegration
