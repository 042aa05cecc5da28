/*
 * Exercises the path helpers, the POSIX file system on a real temporary directory, and a simulated
 * file system that can lose data or fail on request. A write goes through a handle: open, write,
 * flush, close, and then a flush of the directory for the name. The simulated tests leave out some
 * of these steps and check what a power cut leaves behind. Failed operations raise IoError,
 * whereas reading a missing file through ReadFile gives nullopt.
 */
#include "platform/FileSystem.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/PosixFileSystem.h"
#include "platform/SimulatedFileSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform {
namespace {

using ::testing::HasSubstr;

// A fresh directory under the system's temporary folder, removed again after the test.
class TempDirectory {
public:
    TempDirectory()
    {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and the same
        // string holds the real path afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-fs-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path = pattern;
    }
    ~TempDirectory() { std::filesystem::remove_all(path); }
    // A copy would share the path, and whichever object was destroyed first would delete the
    // directory under the other.
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    std::string path;
};

TEST(FileSystemTest, PathHelpers)
{
    // A trailing slash is dropped before the parent is taken, so "a/b/" gives "a", and a run of
    // slashes counts as one. The root is its own parent, and a bare name or an empty path gives
    // the current directory.
    const std::pair<std::string, std::string> parents[] = {
        {"a/b/c.json", "a/b"},
        {"c.json", "."},
        {"/c", "/"},
        {"/", "/"},
        {"a/b/", "a"},
        {"a//b", "a"},
        {"/x/y.tmp", "/x"},
        {"", "."},
    };
    for (const auto& [path, parent] : parents) {
        EXPECT_EQ(ParentDirectory(path), parent) << path;
    }
    EXPECT_EQ(JoinPath("dir", "f.json"), "dir/f.json");
    EXPECT_EQ(JoinPath("dir/", "f.json"), "dir/f.json");
    // An empty directory adds no slash, because "/f.json" would point at the root instead of the
    // current directory.
    EXPECT_EQ(JoinPath("", "f.json"), "f.json");
}

TEST(FileSystemTest, PosixFileSystemWritesRenamesAndRemoves)
{
    const TempDirectory temp;
    PosixFileSystem fs;
    // Two levels are missing, so CreateDirectories has to make the one in between too.
    const std::string directory = JoinPath(temp.path, "nested/deeper");
    const std::string file = JoinPath(directory, "a.txt");

    EXPECT_FALSE(fs.Exists(directory));
    EXPECT_EQ(fs.ReadFile(file), std::nullopt);
    fs.CreateDirectories(directory);
    fs.CreateDirectories(directory); // already there: fine
    EXPECT_TRUE(fs.Exists(directory));

    int handle = fs.OpenForWrite(file);
    fs.Write(handle, "first version, longer");
    fs.Fsync(handle);
    fs.Close(handle);
    handle = fs.OpenForWrite(file); // truncates
    // The explicit length keeps the NUL: 6 + 1 + 6 = 13 bytes, where a plain C string would end
    // after 6. The first version had 21 bytes, so without truncation 8 old bytes would remain at
    // the end.
    fs.Write(handle, std::string("second\0binary", 13));
    fs.Fsync(handle);
    fs.Close(handle);
    EXPECT_EQ(fs.ReadFile(file), std::string("second\0binary", 13));

    const std::string moved = JoinPath(directory, "b.txt");
    fs.Rename(file, moved);
    fs.FsyncDirectory(directory);
    EXPECT_FALSE(fs.Exists(file));
    EXPECT_TRUE(fs.Exists(moved));
    fs.Remove(moved);
    EXPECT_FALSE(fs.Exists(moved));
}

TEST(FileSystemTest, PosixFileSystemFailuresRaiseNamingTheOperationAndPath)
{
    const TempDirectory temp;
    PosixFileSystem fs;
    const std::string missing = JoinPath(temp.path, "missing/file.txt");
    const std::string plainFile = JoinPath(temp.path, "plain");
    {
        std::ofstream(plainFile) << "x";
    }
    // Runs the action and expects an IoError whose message contains the given words. Only a part
    // is compared, so the rest of the message is left open.
    const auto expectIoError = [](const auto& action, const std::string& words) {
        try {
            action();
            ADD_FAILURE() << "no error for " << words;
        } catch (const IoError& error) {
            EXPECT_THAT(error.what(), HasSubstr(words));
        }
    };
    expectIoError([&] { static_cast<void>(fs.OpenForWrite(missing)); }, "open for writing '" + missing + "'");
    // The closing quote is left off the path here on purpose of matching just the start: the
    // operation and the source path.
    expectIoError([&] { fs.Rename(missing, plainFile); }, "rename '" + missing);
    expectIoError([&] { fs.Remove(missing); }, "remove '" + missing + "'");
    expectIoError([&] { fs.FsyncDirectory(JoinPath(temp.path, "missing")); }, "missing");
    // A regular file stands where a directory is needed, so nothing can be created below it.
    expectIoError([&] { fs.CreateDirectories(JoinPath(plainFile, "sub")); }, plainFile);
    expectIoError([&] { static_cast<void>(fs.ReadFile(temp.path)); }, temp.path);
}

// Only regular files are read, and only up to the reader's limit: a link to /dev/zero, a FIFO
// without a writer or a directory is refused at once with the file's name, never read for ever.
TEST(FileSystemTest, PosixFileSystemReadsOnlyRegularFilesUpToTheLimit)
{
    TempDirectory dir;
    PosixFileSystem fs;
    const std::string zeroLink = dir.path + "/prefs.json";
    std::filesystem::create_symlink("/dev/zero", zeroLink);
    const std::string fifo = dir.path + "/profile.json";
    // Opening a FIFO for reading normally blocks until a writer appears, so a broken check would
    // show up as a hanging test. The assertion stops early, since without the FIFO its row would
    // only test a missing file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = dir.path + "/big.json";
    std::ofstream(big) << std::string(1000, 'x');
    const std::string small = dir.path + "/small.json";
    std::ofstream(small) << "{}";

    const struct {
        std::string path;
        std::size_t limit;
        std::string reason;
    } refused[] = {
        {zeroLink, kDocumentReadLimit, "not a regular file"},
        {fifo, kDocumentReadLimit, "not a regular file"},
        {dir.path, kDocumentReadLimit, "it is a directory"},
        {big, 999, "larger than 999 bytes"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path);
        try {
            static_cast<void>(fs.ReadFile(c.path, c.limit));
            ADD_FAILURE() << "no error";
        } catch (const IoError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot read '" + c.path + "': " + c.reason);
        }
    }
    // The limit is inclusive: 1000 bytes pass with a limit of 1000, while the same file was
    // refused with 999.
    EXPECT_EQ(fs.ReadFile(big, 1000), std::string(1000, 'x'));
    EXPECT_EQ(fs.ReadFile(small), "{}");
    EXPECT_EQ(fs.ReadFile(dir.path + "/missing.json"), std::nullopt);
}

TEST(FileSystemTest, PosixFileSystemRefusesASecondWriter)
{
    const TempDirectory temp;
    PosixFileSystem fs;
    const std::string file = JoinPath(temp.path, "locked.tmp");
    const int first = fs.OpenForWrite(file);
    fs.Write(first, "first writer");
    EXPECT_THROW(static_cast<void>(fs.OpenForWrite(file)), IoError);
    fs.Fsync(first);
    fs.Close(first);
    // The refused opener did not truncate the first writer's bytes.
    EXPECT_EQ(fs.ReadFile(file), "first writer");
    // Closing the first handle gives up its claim, so the path can be opened for writing again.
    fs.Close(fs.OpenForWrite(file));
}

TEST(FileSystemTest, AtomicCommitAndRecoveryOnTheRealDisk)
{
    const TempDirectory temp;
    FileSystem& fs = DefaultFileSystem();
    const std::string path = JoinPath(temp.path, "profiles/owner.json");
    // Decides for RecoverAtomic whether bytes count as complete. On an empty file substr(0, 1)
    // gives an empty view instead of throwing, so the file counts as incomplete.
    const auto whole = [](std::string_view bytes) { return bytes.substr(0, 1) == "{"; };

    // The profiles directory does not exist yet, so the first commit must create it. The second
    // commit then moves {1} to the backup path.
    AtomicCommit(fs, path, "{1}");
    AtomicCommit(fs, path, "{2}");
    EXPECT_EQ(fs.ReadFile(path), "{2}");
    EXPECT_EQ(fs.ReadFile(AtomicBackupPath(path)), "{1}");

    // The gap between the renames, made by hand: the recovery step finishes the commit.
    fs.Rename(path, AtomicBackupPath(path));
    // At this point the path itself is absent, the backup holds {2}, and the temporary file
    // receives the complete new bytes {3}.
    const int handle = fs.OpenForWrite(AtomicTempPath(path));
    fs.Write(handle, "{3}");
    fs.Close(handle);
    EXPECT_EQ(RecoverAtomic(fs, path, whole), AtomicRecovery::InstalledTemp);
    EXPECT_EQ(fs.ReadFile(path), "{3}");
    // Recovery leaves the backup alone, so the version before the recovered one can still be read.
    EXPECT_EQ(fs.ReadFile(AtomicBackupPath(path)), "{2}");
    EXPECT_FALSE(fs.Exists(AtomicTempPath(path)));
}

// Bytes that are not UTF-8 are kept, so the strict reader refuses them where they stand.
TEST(FileSystemTest, ReadTextFileSkipsTheByteOrderMarkAndKeepsEveryOtherByte)
{
    SimulatedFileSystem fs;
    // A hex escape in a C++ literal swallows every hex digit after it, so the character that
    // follows must not be one. That is why z, x and { are used here; "\xFFa" would be read as a
    // single escape.
    const std::pair<std::string, std::string> cases[] = {
        {"\xEF\xBB\xBF{\"a\":1}", "{\"a\":1}"}, {"{\"a\":1}", "{\"a\":1}"}, {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBFx"}, // only one mark is skipped
        {"a\xFFz", "a\xFFz"}, {"\xEF\xBB", "\xEF\xBB"}, // a cut-off mark is not a mark
    };
    for (const auto& [bytes, text] : cases) {
        fs.PutDurableFile("f.json", bytes);
        EXPECT_EQ(ReadTextFile(fs, "f.json"), text);
    }
    // Unlike ReadFile, which returns nullopt, ReadTextFile treats a missing file as an error.
    EXPECT_THROW(static_cast<void>(ReadTextFile(fs, "missing.json")), IoError);
}

TEST(FileSystemTest, SimulatedFlushRulesDecideWhatSurvivesAPowerCut)
{
    struct Case {
        const char* name;
        bool fsyncFile;
        bool fsyncDirectory;
        PowerCutMode mode;
        std::optional<std::string> expected;
    };
    const std::string bytes = "0123456789";
    // An expected nullopt means that the name itself is gone, while an empty string means that the
    // name survived without its bytes. Tear keeps the name and half of the unflushed bytes, here 5
    // of 10. Reorder is the case where the name reaches the disk before the content.
    const Case cases[] = {
        {"nothing flushed, drop", false, false, PowerCutMode::Drop, std::nullopt},
        {"file flushed, name not, drop", true, false, PowerCutMode::Drop, std::nullopt},
        {"name flushed, bytes not, drop", false, true, PowerCutMode::Drop, ""},
        {"both flushed, drop", true, true, PowerCutMode::Drop, bytes},
        {"nothing flushed, keep", false, false, PowerCutMode::Keep, bytes},
        {"nothing flushed, tear", false, false, PowerCutMode::Tear, "01234"},
        {"file flushed, tear", true, false, PowerCutMode::Tear, bytes},
        {"name flushed, bytes not, reorder", false, true, PowerCutMode::Reorder, ""},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        SimulatedFileSystem fs;
        fs.CreateDirectories("d");
        const int handle = fs.OpenForWrite("d/f");
        fs.Write(handle, bytes);
        // The file must be flushed before Close, as the flush needs a live handle.
        if (testCase.fsyncFile) {
            fs.Fsync(handle);
        }
        fs.Close(handle);
        if (testCase.fsyncDirectory) {
            fs.FsyncDirectory("d");
        }
        fs.PowerCut(testCase.mode);
        EXPECT_EQ(fs.ReadFile("d/f"), testCase.expected);
    }
}

TEST(FileSystemTest, SimulatedTearOfAnAppendKeepsTheFlushedPart)
{
    SimulatedFileSystem fs;
    fs.CreateDirectories("d");
    const int handle = fs.OpenForWrite("d/f");
    fs.Write(handle, "flushed|");
    fs.Fsync(handle);
    fs.FsyncDirectory("d");
    fs.Write(handle, "abcdef");
    fs.PowerCut(PowerCutMode::Tear);
    // Only the unflushed tail is torn: all 8 flushed bytes stay, and 3 of the 6 bytes written
    // later.
    EXPECT_EQ(fs.ReadFile("d/f"), "flushed|abc");
    // Handles died with the power.
    EXPECT_THROW(fs.Write(handle, "x"), IoError);
}

TEST(FileSystemTest, SimulatedFailureInjection)
{
    SimulatedFileSystem fs;
    fs.CreateDirectories("d");
    // The numbered failure strikes the first open and is then used up, since the identical open
    // succeeds right after it.
    fs.FailOperationNumber(2);
    EXPECT_FALSE(fs.Exists("d/a"));
    EXPECT_THROW(static_cast<void>(fs.OpenForWrite("d/a")), IoError);
    EXPECT_FALSE(fs.Exists("d/a")); // the failed operation changed nothing
    fs.Close(fs.OpenForWrite("d/a"));

    fs.FailNext(FsOperation::Rename);
    try {
        fs.Rename("d/a", "d/b");
        ADD_FAILURE() << "rename did not fail";
    } catch (const IoError& error) {
        EXPECT_THAT(error.what(), HasSubstr("rename 'd/a' to 'd/b'"));
    }
    fs.Rename("d/a", "d/b"); // only the next one failed

    // The second argument makes the failure last: each Remove fails until ClearFailures is called.
    fs.FailNext(FsOperation::Remove, true);
    EXPECT_THROW(fs.Remove("d/b"), IoError);
    EXPECT_THROW(fs.Remove("d/b"), IoError);
    fs.ClearFailures();
    fs.Remove("d/b");
    // The directory "d" still exists, so Files lists files only.
    EXPECT_TRUE(fs.Files().empty());
}

TEST(FileSystemTest, SimulatedRefusesWhatTheRealDiskRefuses)
{
    // The simulation must be as strict as a real disk. Otherwise code tested against it could
    // forget to create a directory or close a handle twice and still pass.
    SimulatedFileSystem fs;
    EXPECT_THROW(static_cast<void>(fs.OpenForWrite("nodir/f")), IoError);
    fs.CreateDirectories("d");
    EXPECT_THROW(fs.Rename("d/missing", "d/x"), IoError);
    EXPECT_THROW(fs.Remove("d/missing"), IoError);
    EXPECT_THROW(fs.FsyncDirectory("elsewhere"), IoError);
    EXPECT_THROW(static_cast<void>(fs.ReadFile("d")), IoError);
    const int handle = fs.OpenForWrite("d/f");
    // As with the POSIX version, a path that is open for writing cannot be opened by a second
    // writer.
    EXPECT_THROW(static_cast<void>(fs.OpenForWrite("d/f")), IoError);
    fs.Close(handle);
    EXPECT_THROW(fs.Close(handle), IoError);
    EXPECT_THROW(fs.CreateDirectories("d/f/sub"), IoError);
}

} // namespace
} // namespace platform
