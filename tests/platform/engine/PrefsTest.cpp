/*
 * Checks that a preferences store keeps integers and strings in a JSON file, survives bad files
 * and writes only when something changes. Most tests open a store on a file in a scratch folder,
 * change it or plant file text first, then open a second store on the same path to see what
 * reached the disk. The write count is taken from a simulated file system that records its
 * operations.
 */
#include "EngineTestSupport.h"

#include "platform/FileSystem.h"
#include "platform/LogCapture.h"
#include "platform/SimulatedFileSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/app/Prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

using testing::ScratchFolder;

class PrefsTest : public ::testing::Test {
protected:
    [[nodiscard]] std::string File() const { return (folder.Path() / "data" / "prefs.json").string(); }
    // Builds a new store on each call, so what it returns comes from the file and not from another
    // store's memory.
    [[nodiscard]] Prefs Open() const { return Prefs(DefaultFileSystem(), File()); }

    ScratchFolder folder;
};

TEST_F(PrefsTest, ValuesSurviveAReopen)
{
    {
        // The inner scope ends this store before the file is opened again.
        Prefs prefs = Open();
        EXPECT_FALSE(prefs.HasKey("Music"));
        EXPECT_EQ(prefs.GetInt("Music", 1), 1);
        // Stores 0 and later reads with fallback 1, so a lost value cannot pass for a stored one.
        prefs.SetInt("Music", 0);
        prefs.SetInt("Sound", -7);
        prefs.SetString("Account", "player \"one\"");
        prefs.SetInt("Gone", 3);
        prefs.DeleteKey("Gone");
    }
    const Prefs reopened = Open();
    EXPECT_TRUE(reopened.HasKey("Music"));
    EXPECT_EQ(reopened.GetInt("Music", 1), 0);
    EXPECT_EQ(reopened.GetInt("Sound"), -7);
    EXPECT_EQ(reopened.GetString("Account"), "player \"one\"");
    EXPECT_FALSE(reopened.HasKey("Gone"));
    // A key read as the other kind gives the fallback.
    EXPECT_EQ(reopened.GetInt("Account", 42), 42);
    EXPECT_EQ(reopened.GetString("Music", "none"), "none");
}

TEST_F(PrefsTest, ACorruptFileIsLoggedAndTreatedAsEmpty)
{
    // Among these are an object that is never closed, a top-level array and an object that repeats
    // a key; the repeated key makes the whole file corrupt, so neither value is picked.
    const char* corrupt[] = {"{\"Music\": 1", "[1, 2]", "{\"Music\": 1, \"Music\": 0}", ""};
    for (const char* text : corrupt) {
        folder.Write("data/prefs.json", text);
        LogCapture capture;
        Prefs prefs = Open();
        EXPECT_FALSE(prefs.HasKey("Music")) << text;
        EXPECT_TRUE(capture.ContainsPart(LogLevel::Warning, "preferences file is corrupt")) << text;
        // Read in binary mode so that the comparison is of the exact bytes.
        std::ifstream kept(folder.Path() / "data" / "prefs.json.bad", std::ios::binary);
        std::ostringstream keptText;
        keptText << kept.rdbuf();
        EXPECT_EQ(keptText.str(), text) << "the unreadable file is kept";
        prefs.SetInt("Haptic", 1);
        EXPECT_EQ(Open().GetInt("Haptic"), 1) << "the next write replaces the corrupt file";
    }
}

TEST_F(PrefsTest, ValuesOfOtherKindsAreDroppedOnLoad)
{
    // Only whole numbers in range and strings are kept. 0.5 is not whole and 99999999999 does not
    // fit in 32 bits, so both are dropped while their neighbours still load.
    folder.Write("data/prefs.json", R"({"Music": 1, "Volume": 0.5, "Big": 99999999999, "Name": "x"})");
    LogCapture capture;
    const Prefs prefs = Open();
    EXPECT_EQ(prefs.GetInt("Music"), 1);
    EXPECT_EQ(prefs.GetString("Name"), "x");
    EXPECT_FALSE(prefs.HasKey("Volume"));
    EXPECT_FALSE(prefs.HasKey("Big"));
}

// Every write is a durable commit: a value set to what it holds already writes nothing, and the
// defaults of a first start go out in one write.
TEST_F(PrefsTest, OnlyAChangedValueIsWritten)
{
    SimulatedFileSystem fs;
    // Counts directory syncs, one for each commit, then clears the record so that the next call
    // sees only later operations.
    const auto commits = [&fs] {
        int renames = 0;
        for (const auto& record : fs.Operations()) {
            renames += record.operation == FsOperation::FsyncDirectory ? 1 : 0;
        }
        fs.ClearOperations();
        return renames;
    };
    {
        Prefs prefs(fs, "data/prefs.json");
        prefs.SetMissingInts({{"Music", 1}, {"Sound", 1}, {"Haptic", 1}});
        EXPECT_EQ(commits(), 1);
        // Both keys exist already, so the new defaults are ignored and nothing is written. The
        // SetInt below repeats the stored 1, which leaves the string as the only commit.
        prefs.SetMissingInts({{"Music", 0}, {"Sound", 0}});
        prefs.SetInt("Music", 1);
        prefs.SetString("Name", "x");
        EXPECT_EQ(commits(), 1) << "only the new text";
        prefs.SetString("Name", "x");
        // Deleting a key that is not there changes nothing and so writes nothing.
        prefs.DeleteKey("Missing");
        EXPECT_EQ(commits(), 0);
        prefs.SetInt("Music", 0);
        EXPECT_EQ(commits(), 1);
    }
    // A start that reads the file and sets what it read commits nothing.
    Prefs again(fs, "data/prefs.json");
    // All three keys were loaded from the file, so Music keeps its 0 and is not reset to the
    // default 1.
    again.SetMissingInts({{"Music", 1}, {"Sound", 1}, {"Haptic", 1}});
    again.SetInt("Music", again.GetInt("Music", 1));
    again.SetInt("Sound", again.GetInt("Sound", 1));
    EXPECT_EQ(commits(), 0);
    EXPECT_EQ(again.GetInt("Music", 1), 0);
}

// A preferences file that is a link to a device is refused at once and the store starts empty.
TEST_F(PrefsTest, ALinkToADeviceIsRefusedNotReadForEver)
{
    std::filesystem::create_directories(folder.Path() / "data");
    // Reading this device never reaches an end, so a store that tried to load it whole would hang.
    std::filesystem::create_symlink("/dev/zero", File());
    LogCapture capture;
    const Prefs prefs = Open();
    EXPECT_FALSE(prefs.HasKey("Music"));
    EXPECT_TRUE(capture.ContainsPart(LogLevel::Warning, "preferences could not be read"));
}

TEST_F(PrefsTest, TheEngineKeepsPrefsInItsDataFolder)
{
    EngineOptions options;
    // The engine gets only the folder; the fixture's File() names the same prefs.json inside it.
    options.dataPath = folder.Path() / "data";
    Engine engine(options);
    engine.GetPrefs().SetInt("Sound", 1);
    // The engine is still alive here, so the value reached the file when it was set, not at
    // shutdown.
    EXPECT_EQ(Open().GetInt("Sound"), 1);
}

} // namespace
} // namespace platform
