#include "platform/AtomicFile.h"

#include "platform/Errors.h"
#include "platform/SimulatedFileSystem.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

const std::string kPath = "profiles/owner.json";
const std::string kTemp = kPath + ".tmp";
const std::string kBackup = kPath + ".bak";

// Generations are long enough that a torn write cuts them visibly short.
std::string Generation(int number)
{
    return "<generation " + std::to_string(number) + " " + std::string(40, 'x') + ">";
}

bool IsComplete(std::string_view bytes)
{
    return bytes.size() > 2 && bytes.front() == '<' && bytes.back() == '>';
}

// The files of one account as the disk holds them; nullopt for a missing file.
struct Files {
    std::optional<std::string> live;
    std::optional<std::string> backup;
    std::optional<std::string> temp;
};

void Put(SimulatedFileSystem& fs, const Files& files)
{
    fs.CreateDirectories("profiles");
    if (files.live) {
        fs.PutDurableFile(kPath, *files.live);
    }
    if (files.backup) {
        fs.PutDurableFile(kBackup, *files.backup);
    }
    if (files.temp) {
        fs.PutDurableFile(kTemp, *files.temp);
    }
}

Files Read(SimulatedFileSystem& fs)
{
    return {fs.ReadFile(kPath), fs.ReadFile(kBackup), fs.ReadFile(kTemp)};
}

TEST(AtomicFileTest, FirstCommitMakesNoBackupAndTheSecondKeepsTheFirst)
{
    SimulatedFileSystem fs;
    AtomicCommit(fs, kPath, Generation(1));
    EXPECT_EQ(fs.ReadFile(kPath), Generation(1));
    EXPECT_FALSE(fs.Exists(kBackup));
    EXPECT_FALSE(fs.Exists(kTemp));

    AtomicCommit(fs, kPath, Generation(2));
    EXPECT_EQ(fs.ReadFile(kPath), Generation(2));
    EXPECT_EQ(fs.ReadFile(kBackup), Generation(1));

    AtomicCommit(fs, kPath, Generation(3));
    EXPECT_EQ(fs.ReadFile(kPath), Generation(3));
    EXPECT_EQ(fs.ReadFile(kBackup), Generation(2));
    EXPECT_FALSE(fs.Exists(kTemp));
}

// A commit flushes the data once, before either rename, and the directory once, after both: on
// return the new generation is durable whatever order the disk writes the renames in.
TEST(AtomicFileTest, CommitFlushesTheDataBeforeTheRenamesAndTheDirectoryAfterThem)
{
    const auto durabilityOps = [](SimulatedFileSystem& fs) {
        std::vector<FsOperation> ops;
        for (const auto& record : fs.Operations()) {
            if (record.operation == FsOperation::Fsync || record.operation == FsOperation::Rename
                || record.operation == FsOperation::FsyncDirectory) {
                ops.push_back(record.operation);
            }
        }
        return ops;
    };

    SimulatedFileSystem first;
    first.ClearOperations();
    AtomicCommit(first, kPath, Generation(1));
    EXPECT_EQ(durabilityOps(first),
        (std::vector<FsOperation>{FsOperation::Fsync, FsOperation::Rename, FsOperation::FsyncDirectory}));
    EXPECT_EQ(first.UnflushedNameChanges(), 0U);

    SimulatedFileSystem later;
    later.PutDurableFile(kPath, Generation(1));
    later.ClearOperations();
    AtomicCommit(later, kPath, Generation(2));
    EXPECT_EQ(durabilityOps(later),
        (std::vector<FsOperation>{
            FsOperation::Fsync, FsOperation::Rename, FsOperation::Rename, FsOperation::FsyncDirectory}));
    EXPECT_EQ(later.UnflushedNameChanges(), 0U);
}

// The generation number a file holds, nullopt for a missing file.
std::optional<int> GenerationOf(const std::optional<std::string>& bytes)
{
    if (!bytes || !IsComplete(*bytes)) {
        return std::nullopt;
    }
    return std::stoi(bytes->substr(std::string("<generation ").size()));
}

// A backup is an older whole generation than the live file, or missing.
bool BackupIsOlder(const Files& found)
{
    const std::optional<int> live = GenerationOf(found.live);
    const std::optional<int> backup = GenerationOf(found.backup);
    return !found.backup || (live && backup && *backup < *live);
}

const PowerCutMode kModes[] = {
    PowerCutMode::Keep, PowerCutMode::Drop, PowerCutMode::Tear, PowerCutMode::Reorder, PowerCutMode::Subset};

// A power cut at any step of the commit after one that returned must never lose the one that
// returned: the reader finds that generation or the next one.
TEST(AtomicFileTest, PowerCutDuringTheNextCommitKeepsTheOneThatReturned)
{
    std::size_t steps = 0;
    {
        SimulatedFileSystem fs;
        Put(fs, {Generation(1), Generation(0), {}});
        AtomicCommit(fs, kPath, Generation(2));
        fs.ClearOperations();
        AtomicCommit(fs, kPath, Generation(3));
        steps = fs.Operations().size();
    }
    for (std::size_t step = 1; step <= steps + 1; ++step) {
        for (const PowerCutMode mode : kModes) {
            SCOPED_TRACE("cut before step " + std::to_string(step) + " in mode "
                + std::to_string(static_cast<int>(mode)));
            SimulatedFileSystem fs;
            fs.SeedSubsetCuts(step);
            Put(fs, {Generation(1), Generation(0), {}});
            AtomicCommit(fs, kPath, Generation(2));
            fs.ClearOperations();
            fs.FailOperationNumber(step);
            try {
                AtomicCommit(fs, kPath, Generation(3));
            } catch (const IoError&) {
            }
            fs.PowerCut(mode);
            static_cast<void>(RecoverAtomic(fs, kPath, IsComplete));

            const Files found = Read(fs);
            const std::optional<int> live = GenerationOf(found.live);
            EXPECT_TRUE(live == 2 || live == 3) << "live: " << found.live.value_or("(none)");
            EXPECT_TRUE(BackupIsOlder(found)) << "backup: " << found.backup.value_or("(none)");
        }
    }
}

TEST(AtomicFileTest, FailedStepsRaiseAndLeaveTheLiveFileUntouched)
{
    for (const FsOperation failing : {FsOperation::CreateDirectories, FsOperation::OpenForWrite,
             FsOperation::Write, FsOperation::Fsync, FsOperation::Close}) {
        SCOPED_TRACE(std::string(FsOperationName(failing)));
        SimulatedFileSystem fs;
        fs.PutDurableFile(kPath, Generation(1));
        fs.PutDurableFile(kBackup, Generation(0));
        fs.FailNext(failing);
        EXPECT_THROW(AtomicCommit(fs, kPath, Generation(2)), IoError);
        EXPECT_EQ(fs.ReadFile(kPath), Generation(1));
        EXPECT_EQ(fs.ReadFile(kBackup), Generation(0));

        // A ".tmp" left beside the live file is never installed.
        const bool leftTemp = fs.Exists(kTemp);
        EXPECT_EQ(RecoverAtomic(fs, kPath, IsComplete),
            leftTemp ? AtomicRecovery::DiscardedTemp : AtomicRecovery::Clean);
        EXPECT_EQ(fs.ReadFile(kPath), Generation(1));
        // The handle was released on the failure path, so the next commit can open the file.
        AtomicCommit(fs, kPath, Generation(2));
        EXPECT_EQ(fs.ReadFile(kPath), Generation(2));
        EXPECT_EQ(fs.ReadFile(kBackup), Generation(1));
    }
}

TEST(AtomicFileTest, FailedFlushIsNotRetried)
{
    SimulatedFileSystem fs;
    fs.PutDurableFile(kPath, Generation(1));
    fs.ClearOperations();
    fs.FailNext(FsOperation::Fsync);
    EXPECT_THROW(AtomicCommit(fs, kPath, Generation(2)), IoError);
    int flushes = 0;
    int renames = 0;
    for (const auto& record : fs.Operations()) {
        flushes += record.operation == FsOperation::Fsync ? 1 : 0;
        renames += record.operation == FsOperation::Rename ? 1 : 0;
    }
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(renames, 0);
}

TEST(AtomicFileTest, RecoveryHandlesEveryLeftover)
{
    const std::string oldGen = Generation(1);
    const std::string newGen = Generation(2);
    const std::string olderGen = Generation(0);
    const std::string torn = newGen.substr(0, newGen.size() / 2);
    struct Case {
        const char* name;
        Files before;
        AtomicRecovery expected;
        Files after;
    };
    const std::vector<Case> cases = {
        {"nothing at all", {}, AtomicRecovery::Clean, {}},
        {"live only", {oldGen, {}, {}}, AtomicRecovery::Clean, {oldGen, {}, {}}},
        {"live and backup", {oldGen, olderGen, {}}, AtomicRecovery::Clean, {oldGen, olderGen, {}}},
        {"whole temp beside live (crash before the first rename)", {oldGen, olderGen, newGen},
            AtomicRecovery::DiscardedTemp, {oldGen, olderGen, {}}},
        {"torn temp beside live (crash while writing)", {oldGen, olderGen, torn},
            AtomicRecovery::DiscardedTemp, {oldGen, olderGen, {}}},
        {"empty temp beside live (crash after opening)", {oldGen, {}, ""}, AtomicRecovery::DiscardedTemp,
            {oldGen, {}, {}}},
        {"whole temp, live moved to backup (crash between the renames)", {{}, oldGen, newGen},
            AtomicRecovery::InstalledTemp, {newGen, oldGen, {}}},
        {"whole temp of a first commit (crash before its rename)", {{}, {}, newGen},
            AtomicRecovery::InstalledTemp, {newGen, {}, {}}},
        // The move to ".bak" reached the disk, the new name did not: the backup is the newest
        // generation there is and becomes the live file again.
        {"torn temp, live moved to backup", {{}, oldGen, torn}, AtomicRecovery::RestoredBackup,
            {oldGen, {}, {}}},
        {"torn temp of a first commit", {{}, {}, torn}, AtomicRecovery::DiscardedIncompleteTemp, {}},
        {"empty temp of a first commit", {{}, {}, ""}, AtomicRecovery::DiscardedIncompleteTemp, {}},
        {"backup only", {{}, oldGen, {}}, AtomicRecovery::RestoredBackup, {oldGen, {}, {}}},
        {"torn backup only", {{}, torn, {}}, AtomicRecovery::Clean, {{}, torn, {}}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        SimulatedFileSystem fs;
        Put(fs, testCase.before);
        EXPECT_EQ(RecoverAtomic(fs, kPath, IsComplete), testCase.expected);
        const Files after = Read(fs);
        EXPECT_EQ(after.live, testCase.after.live);
        EXPECT_EQ(after.backup, testCase.after.backup);
        EXPECT_EQ(after.temp, testCase.after.temp);
        // What recovery leaves must itself survive a power cut.
        fs.PowerCut(PowerCutMode::Drop);
        const Files durable = Read(fs);
        EXPECT_EQ(durable.live, testCase.after.live);
        EXPECT_EQ(durable.backup, testCase.after.backup);
        EXPECT_EQ(durable.temp, testCase.after.temp);
        EXPECT_EQ(RecoverAtomic(fs, kPath, IsComplete), AtomicRecovery::Clean);
    }
}

// Number of file operations one commit takes from the given start, counted on a clean run.
std::size_t OperationsOfCommit(const Files& start, int newGeneration)
{
    SimulatedFileSystem fs;
    Put(fs, start);
    fs.ClearOperations();
    AtomicCommit(fs, kPath, Generation(newGeneration));
    return fs.Operations().size();
}

// Cuts the power before each operation of a commit (and once after the last), in every mode,
// also a second time during the recovery that follows, and checks what a reader finds then.
TEST(AtomicFileTest, PowerCutAtAnyStepLeavesOldOrNewGeneration)
{
    struct Start {
        const char* name;
        Files files;
        int newGeneration;
    };
    const std::vector<Start> starts = {
        {"first commit", {}, 1},
        {"second commit", {Generation(1), {}, {}}, 2},
        {"later commit", {Generation(2), Generation(1), {}}, 3},
        {"commit over a stale temp", {Generation(2), Generation(1), "<stale"}, 3},
    };

    for (const Start& start : starts) {
        const std::size_t steps = OperationsOfCommit(start.files, start.newGeneration);
        const Files oldState{start.files.live, start.files.backup, {}};
        const Files newState{Generation(start.newGeneration), start.files.live, {}};
        for (std::size_t step = 1; step <= steps + 1; ++step) {
            for (const PowerCutMode mode : kModes) {
                for (const PowerCutMode recoveryMode : kModes) {
                    for (std::size_t recoveryStep = 1; recoveryStep <= 6; ++recoveryStep) {
                        SCOPED_TRACE(std::string(start.name) + ", cut before step " + std::to_string(step)
                            + " in mode " + std::to_string(static_cast<int>(mode))
                            + ", again before recovery step " + std::to_string(recoveryStep) + " in mode "
                            + std::to_string(static_cast<int>(recoveryMode)));
                        SimulatedFileSystem fs;
                        fs.SeedSubsetCuts(step * 100 + recoveryStep);
                        Put(fs, start.files);
                        fs.FailOperationNumber(step);
                        bool committed = false;
                        try {
                            AtomicCommit(fs, kPath, Generation(start.newGeneration));
                            committed = true;
                        } catch (const IoError&) {
                        }
                        EXPECT_EQ(committed, step > steps);
                        fs.PowerCut(mode);

                        // A crash in the middle of recovery, then recovery once more.
                        fs.FailOperationNumber(recoveryStep);
                        try {
                            static_cast<void>(RecoverAtomic(fs, kPath, IsComplete));
                        } catch (const IoError&) {
                        }
                        fs.PowerCut(recoveryMode);
                        static_cast<void>(RecoverAtomic(fs, kPath, IsComplete));

                        const Files found = Read(fs);
                        EXPECT_FALSE(found.temp.has_value());
                        const bool isOld = found.live == oldState.live;
                        const bool isNew = found.live == newState.live;
                        // A commit that returned is durable whatever the power cut does, with
                        // the generation before it as its backup; one that did not may leave
                        // an older backup (or none, when the backup had to become live again).
                        EXPECT_TRUE(committed ? isNew && found.backup == newState.backup : (isOld || isNew))
                            << "live: " << found.live.value_or("(none)")
                            << " backup: " << found.backup.value_or("(none)");
                        EXPECT_TRUE(BackupIsOlder(found)) << "backup: " << found.backup.value_or("(none)");
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace platform
