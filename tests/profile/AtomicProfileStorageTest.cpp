// The file layer of the profile store on a simulated disk: what counts as a whole generation,
// and the recovery step that runs before a path is looked at.

#include <string>

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/LogCapture.h"
#include "platform/SimulatedFileSystem.h"
#include "profile/AtomicProfileStorage.h"

namespace TarvoIntegration {
namespace {

const std::string kPath = "/data/TarvoProfiles/owner.json";

TEST(AtomicProfileStorage, OnlyOneWholeJsonObjectIsAGeneration)
{
    const struct {
        const char* text;
        bool whole;
    } cases[] = {
        {R"({"sha256":"x","payload":"{}"})", true},
        {"\xEF\xBB\xBF{\"a\":1}", true},
        {"{\"a\":1}  \n", true},
        {R"({"sha256":"x","payl)", false},
        {"", false},
        {"[1]", false},
        {"\"text\"", false},
        {"{\"a\":1}{}", false},
        {"{\"a\":1,\"a\":2}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AtomicProfileStorage::IsCompleteGeneration(c.text), c.whole);
    }
}

TEST(AtomicProfileStorage, ReadAndExistsFinishACommitInterruptedBetweenItsRenames)
{
    platform::SimulatedFileSystem fs;
    // The crash came after the live file became the backup and before the new one took its name.
    fs.PutDurableFile(kPath + ".bak", R"({"generation":1})");
    fs.PutDurableFile(kPath + ".tmp", R"({"generation":2})");
    AtomicProfileStorage storage(fs);
    const platform::LogCapture log;
    EXPECT_TRUE(storage.Exists(kPath));
    EXPECT_TRUE(log.Contains(
        platform::LogLevel::Warning, "Profile storage recovered an interrupted commit: InstalledTemp"));
    EXPECT_EQ(storage.Read(kPath), R"({"generation":2})");
    EXPECT_FALSE(fs.Exists(kPath + ".tmp"));
    EXPECT_EQ(fs.ReadFile(kPath + ".bak"), R"({"generation":1})");
}

TEST(AtomicProfileStorage, ATornLeftoverIsNeverInstalledAndTheBackupIsLiveAgain)
{
    platform::SimulatedFileSystem fs;
    // The move to ".bak" reached the disk, the new generation did not: the backup is the newest
    // whole generation.
    fs.PutDurableFile(kPath + ".bak", R"({"generation":1})");
    fs.PutDurableFile(kPath + ".tmp", R"({"generation":)");
    AtomicProfileStorage storage(fs);
    const platform::LogCapture log;
    EXPECT_TRUE(storage.Exists(kPath));
    EXPECT_TRUE(log.Contains(
        platform::LogLevel::Warning, "Profile storage recovered an interrupted commit: RestoredBackup"));
    EXPECT_EQ(storage.Read(kPath), R"({"generation":1})");
    EXPECT_FALSE(fs.Exists(kPath + ".bak"));
    EXPECT_FALSE(fs.Exists(kPath + ".tmp"));
}

TEST(AtomicProfileStorage, ReadsOnlyRegularFilesUpToTheLimit)
{
    platform::SimulatedFileSystem fs;
    fs.PutDurableFile(kPath, std::string(platform::kDocumentReadLimit + 1, ' '));
    AtomicProfileStorage storage(fs);
    try {
        static_cast<void>(storage.Read(kPath));
        FAIL() << "no error";
    } catch (const platform::IoError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot read '" + kPath + "': larger than 16 MiB");
    }
}

TEST(AtomicProfileStorage, CommitKeepsThePreviousGenerationAndReadSkipsAByteOrderMark)
{
    platform::SimulatedFileSystem fs;
    AtomicProfileStorage storage(fs);
    storage.Commit(kPath, R"({"generation":1})");
    EXPECT_FALSE(fs.Exists(kPath + ".bak"));
    storage.Commit(kPath, R"({"generation":2})");
    EXPECT_EQ(fs.ReadFile(kPath + ".bak"), R"({"generation":1})");
    fs.PutDurableFile(kPath, "\xEF\xBB\xBF{\"generation\":3}");
    EXPECT_EQ(storage.Read(kPath), R"({"generation":3})");
    EXPECT_THROW(static_cast<void>(storage.Read(kPath + ".none")), platform::IoError);
}

} // namespace
} // namespace TarvoIntegration
