// Bad content, missing folders, disks that refuse writes and files that are links to a device,
// given to the built programs as a player or a build machine would. Every run ends soon, exits
// non-zero and says which file was at fault; a profile is left at its last commit.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using tarvo::apptest::ProgramRun;
using tarvo::apptest::RunProgram;

// The account the game plays as without --account, and the name of its profile file.
constexpr const char* kProfileFile = "13a9f1432395da90ad4518c8b899de2b6df15a058ad8206b763b44d2d3ceec28.json";

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text in single quotes, for a shell command line.
std::string Quoted(const std::string& text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back('\'');
    quoted.append(text);
    quoted.push_back('\'');
    return quoted;
}

std::string Binary(const char* program)
{
    return Quoted((fs::path(TARVO_BINARY_DIR) / program).string());
}

// The parts one after the other (a command line built without temporaries of operator+).
std::string Cat(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (const std::string_view part : parts) {
        out.append(part);
    }
    return out;
}

void WriteAll(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

class FaultsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch = fs::temp_directory_path()
            / ("tarvo-faults-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name())
                + "-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }

    // A copy of the shipped assets, to damage.
    fs::path CopyAssets()
    {
        const fs::path copy = scratch / "assets";
        fs::copy(TARVO_ASSETS_DIR, copy, fs::copy_options::recursive);
        return copy;
    }

    // The game's bot over some levels, stopped by force after 10 s; standard output and error
    // together. limit, when set, is a shell prefix such as a file size limit.
    ProgramRun Play(
        const fs::path& assets, const fs::path& data, const std::string& limit = {}, int levels = 5)
    {
        const std::string game = Cat(
            {"env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy timeout -s KILL 10 ", Binary("tarvo"),
                " --headless --autoplay --levels ", std::to_string(levels), " --seed 1 --data-dir ",
                Quoted(data.string()), " --assets-dir ", Quoted(assets.string()), " 2>&1"});
        const auto started = std::chrono::steady_clock::now();
        const ProgramRun run
            = RunProgram(limit.empty() ? game : Cat({"bash -c \"", limit, "; exec ", Escaped(game), "\""}));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return run;
    }

    static std::string Escaped(const std::string& command)
    {
        std::string out;
        for (const char c : command) {
            if (c == '"' || c == '$' || c == '`' || c == '\\') {
                out += '\\';
            }
            out += c;
        }
        return out;
    }

    fs::path scratch;
    double seconds = 0.0;
};

TEST_F(FaultsEndToEnd, DamagedContentEndsTheRunAndNamesTheFile)
{
    const auto half = [](const fs::path& file) {
        const std::string text = ReadAll(file);
        WriteAll(file, text.substr(0, text.size() / 2));
    };
    // Every member of a settings record turned into text: right shape, wrong types.
    const auto wrongTypes = [](const fs::path& file) {
        nlohmann::ordered_json record = nlohmann::ordered_json::parse(ReadAll(file));
        for (auto& [name, value] : record.items()) {
            value = "not a " + std::string(value.type_name());
        }
        WriteAll(file, record.dump());
    };
    const struct {
        const char* name;
        const char* file;
        std::function<void(const fs::path&)> damage;
    } cases[] = {
        {"half a ware template", "Wares/1/1.json", half},
        {"half a shelf scene", "Shelves/1/Scene1.json", half},
        {"half the product sets", "settings/ProductSet.json", half},
        {"half the tuning record", "settings/GamePlaySetting.json", half},
        {"wrong types in the tuning record", "settings/GamePlaySetting.json", wrongTypes},
        {"wrong types in the product sets", "settings/ProductSet.json", wrongTypes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path assets = CopyAssets();
        c.damage(assets / c.file);
        const ProgramRun run = Play(assets, scratch / "data");
        EXPECT_LT(seconds, 10.0);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.file), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("level 1: unavailable"), std::string::npos) << run.output;
        fs::remove_all(assets);
        fs::remove_all(scratch / "data");
    }
}

TEST_F(FaultsEndToEnd, AMissingAssetsFolderStopsTheGameAtStart)
{
    for (const fs::path& assets : {scratch / "no-such-folder", fs::path("/dev/null")}) {
        SCOPED_TRACE(assets.string());
        const ProgramRun run = Play(assets, scratch / "data");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find(Quoted(assets.string())), std::string::npos) << run.output;
        EXPECT_LT(seconds, 10.0);
    }
}

// No file may grow past its first kilobyte: the first saves fit, a later one does not. The run
// ends at that save and the profile keeps its last commit. (A profile made immutable is out of
// reach here: the suite may run as root, for whom permissions and attributes give way, while a
// file size limit binds every user.)
TEST_F(FaultsEndToEnd, ASaveRefusedByTheDiskEndsTheRunAtItsLastCommit)
{
    const fs::path data = scratch / "data";
    const ProgramRun run = Play(TARVO_ASSETS_DIR, data, "trap '' XFSZ; ulimit -f 1", 15);
    EXPECT_LT(seconds, 10.0);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(": save failed"), std::string::npos) << run.output;

    std::size_t won = 0;
    for (std::size_t at = run.output.find(": won "); at != std::string::npos;
         at = run.output.find(": won ", at + 1)) {
        ++won;
    }
    EXPECT_LT(won, 15U);
    const nlohmann::json envelope = nlohmann::json::parse(ReadAll(data / "TarvoProfiles" / kProfileFile));
    const nlohmann::json profile = nlohmann::json::parse(envelope.at("payload").get<std::string>());
    // Every win that was reported is in the profile, and nothing more.
    EXPECT_EQ(profile.at("integers").at("Level").get<std::size_t>(), won + 1) << run.output;
}

TEST_F(FaultsEndToEnd, AProfileThatCannotBeWrittenEndsTheRunUnchanged)
{
    const fs::path data = scratch / "data";
    const ProgramRun first = Play(TARVO_ASSETS_DIR, data);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const fs::path profile = data / "TarvoProfiles" / kProfileFile;
    const std::string before = ReadAll(profile);

    // Nothing at all may be written now.
    const ProgramRun run = Play(TARVO_ASSETS_DIR, data, "trap '' XFSZ; ulimit -f 0");
    EXPECT_LT(seconds, 10.0);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(": save failed"), std::string::npos) << run.output;
    EXPECT_EQ(ReadAll(profile), before);
}

// The live file damaged and no cloud copy to restore from: the game goes on from the backup and
// says so; the newest save may be gone, so the run says so too and does not end as a success.
TEST_F(FaultsEndToEnd, ProgressReadFromTheBackupFailsTheRun)
{
    const fs::path data = scratch / "data";
    ASSERT_EQ(Play(TARVO_ASSETS_DIR, data, {}, 1).exitCode, 0);
    std::error_code error;
    for (fs::recursive_directory_iterator it(data / "LocalHost", error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().filename() == "cloud.json") {
            fs::remove(it->path());
        }
    }
    WriteAll(data / "TarvoProfiles" / kProfileFile, R"({"sha256":"00","payload":"x"})");

    const ProgramRun run = Play(TARVO_ASSETS_DIR, data, {}, 2);
    EXPECT_LT(seconds, 10.0);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(
        run.output.find("toast: Your progress was restored from this device's backup."), std::string::npos)
        << run.output;
}

TEST_F(FaultsEndToEnd, FilesThatAreLinksToADeviceAreRefusedAtOnce)
{
    const fs::path data = scratch / "data";
    fs::create_directories(data / "TarvoProfiles");
    fs::create_symlink("/dev/zero", data / "prefs.json");
    fs::create_symlink("/dev/zero", data / "TarvoProfiles" / kProfileFile);

    const ProgramRun run = Play(TARVO_ASSETS_DIR, data);
    EXPECT_LT(seconds, 10.0);
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("prefs.json"), std::string::npos) << run.output;

    const fs::path link = scratch / "zero.json";
    fs::create_symlink("/dev/zero", link);
    const ProgramRun check = RunProgram(
        Cat({"timeout -s KILL 10 ", Binary("tarvo-profile"), " check ", Quoted(link.string()), " 2>&1"}));
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.output.find("not a regular file"), std::string::npos) << check.output;
}

TEST_F(FaultsEndToEnd, EveryBadFlagOfEveryProgramExitsTwo)
{
    const struct {
        const char* program;
        const char* arguments;
    } cases[] = {
        {"tarvo", "--bogus"},
        {"tarvo", "--size 12x"},
        {"tarvo", "--levels"},
        {"tarvo-import", "--bogus"},
        {"tarvo-import", "--assets"},
        {"tarvo-profile", "--bogus"},
        {"tarvo-profile", "check"},
        {"tarvo-crashtest", "--bogus"},
        {"tarvo-crashtest", "--kills x --dir d"},
        {"tarvo-host", "--bogus"},
        {"tarvo-report", "--bogus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.arguments);
        const ProgramRun run = RunProgram(Cat({"cd ", Quoted(scratch.string()), " && timeout -s KILL 10 ",
            Binary(c.program), " ", c.arguments, " 2>&1"}));
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_FALSE(run.output.empty());
    }
}

TEST_F(FaultsEndToEnd, TheAssetCheckListsWhatTheGameWouldRefuse)
{
    const std::string tool = Cat({Binary("tarvo-import"), " --check-assets --assets "});
    const ProgramRun shipped = RunProgram(Cat({tool, Quoted(TARVO_ASSETS_DIR), " 2>&1"}));
    EXPECT_EQ(shipped.exitCode, 0) << shipped.output;
    EXPECT_NE(shipped.output.find(" 0 refused"), std::string::npos) << shipped.output;

    const fs::path assets = CopyAssets();
    WriteAll(assets / "GameLevels" / "Level3.json",
        R"({"ID":3,"sceneID":99,"time":5,"totalProductCount":1,"dynamicProductSet":1,"singlePush":1,)"
        R"("roundsEmptyPlaceCount":0})");
    WriteAll(assets / "Wares" / "1" / "1.json", "{\"name\": \"1\", ");
    WriteAll(assets / "Textures" / "waffle.png", "not a picture");
    const ProgramRun damaged = RunProgram(Cat({tool, Quoted(assets.string()), " 2>&1"}));
    EXPECT_EQ(damaged.exitCode, 1);
    for (const char* line : {"GameLevels/Level3.json: skipped: its shelf scene Shelves/99/Scene99 is missing",
             "Wares/1/1.json: ", "Textures/waffle.png: ", " 3 refused"}) {
        EXPECT_NE(damaged.output.find(line), std::string::npos) << line << "\n" << damaged.output;
    }
}

} // namespace
