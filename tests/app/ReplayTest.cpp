// Recordings end to end: the bot's run recorded, then played back in a fresh data folder to the
// same lines and the same profile bytes; a recording refused when its start does not match.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty, the same result as an empty file.
std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines the run printed about its levels.
std::string LevelLines(const std::string& output)
{
    std::istringstream in(output);
    std::string lines;
    for (std::string line; std::getline(in, line);) {
        // Keeps the lines that must be equal between a recording and its playback. Everything else
        // is dropped, including error output, which Tarvo merges into the same text.
        if (line.rfind("level ", 0) == 0 || line.rfind("won ", 0) == 0) {
            lines += line + "\n";
        }
    }
    return lines;
}

// Each test works on its own copy of the assets, so it can change a level file without touching
// the shipped ones. The data argument of Tarvo picks the starting profile: a new name is a fresh
// player, a used one carries on from the earlier run.
class Replay : public ::testing::Test {
protected:
    fs::path scratch;
    std::string program = (fs::path(TARVO_BINARY_DIR) / "tarvo").string();

    void SetUp() override
    {
        scratch = fs::temp_directory_path()
            / ("tarvo-replay-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name())
                + "-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        fs::copy(TARVO_ASSETS_DIR, scratch / "assets", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(scratch); }

    // Standard error is merged in because the tests also look for the reasons a playback was
    // refused or failed.
    tarvo::apptest::ProgramRun Tarvo(const std::string& arguments, const std::string& data)
    {
        return tarvo::apptest::RunProgram("env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '"
            + program + "' --headless --assets-dir '" + (scratch / "assets").string() + "' --data-dir '"
            + (scratch / data).string() + "' " + arguments + " 2>&1");
    }
    std::string Profile(const std::string& data) const
    {
        for (const auto& entry : fs::directory_iterator(scratch / data / "TarvoProfiles")) {
            const std::string name = entry.path().filename().string();
            // 69 is 64 hex characters plus the 5 of ".json". A backup ends in .json.bak and does
            // not match.
            if (name.size() == 69 && name.ends_with(".json")) {
                return ReadAll(entry.path());
            }
        }
        return {};
    }
};

TEST_F(Replay, ARecordedRunPlaysBackToTheSameLinesAndProfileBytes)
{
    const std::string file = (scratch / "run.json").string();
    const auto recorded = Tarvo("--autoplay --levels 3 --seed 9 --record '" + file + "'", "first");
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const auto replayed = Tarvo("--replay '" + file + "'", "second");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_EQ(LevelLines(replayed.output), LevelLines(recorded.output));
    // Without this check two runs that printed no level lines would pass as equal.
    EXPECT_NE(LevelLines(recorded.output).find("won 3 of 3"), std::string::npos) << recorded.output;
    const std::string profile = Profile("first");
    // Profile gives an empty string when it finds no file, and two empty strings would compare
    // equal below.
    ASSERT_FALSE(profile.empty());
    EXPECT_EQ(Profile("second"), profile);
}

TEST_F(Replay, TheBotKeepsOneRecordingPerLevelThatReplaysToThatLevel)
{
    const fs::path folder = scratch / "runs";
    const auto recorded
        = Tarvo("--autoplay --levels 2 --seed 4 --record-dir '" + folder.string() + "'", "first");
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    ASSERT_TRUE(fs::is_regular_file(folder / "level-1.json"));
    ASSERT_TRUE(fs::is_regular_file(folder / "level-2.json"));
    const auto replayed = Tarvo("--replay '" + (folder / "level-1.json").string() + "'", "second");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    // Takes the first level's line with its newline. The bot's closing line counts two levels, so
    // it cannot be reused; the playback of one recording must end with "won 1 of 1".
    const std::string first
        = LevelLines(recorded.output).substr(0, LevelLines(recorded.output).find('\n') + 1);
    EXPECT_EQ(LevelLines(replayed.output), first + "won 1 of 1\n");
}

TEST_F(Replay, APlaybackCutShortOfTheRecordingFails)
{
    const std::string file = (scratch / "run.json").string();
    ASSERT_EQ(Tarvo("--autoplay --levels 1 --seed 3 --record '" + file + "'", "first").exitCode, 0);
    // The run stops after 20 frames, long before the recorded level is over.
    const auto cut = Tarvo("--replay '" + file + "' --frames 20", "second");
    // A playback that starts but does not reach its end exits with 1, while a recording refused at
    // the start exits with 2, as in the next test.
    EXPECT_EQ(cut.exitCode, 1) << cut.output;
    EXPECT_NE(cut.output.find("before the recording's last frame"), std::string::npos) << cut.output;
}

TEST_F(Replay, AChangedAssetOrAnotherStartIsRefused)
{
    const std::string file = (scratch / "run.json").string();
    ASSERT_EQ(Tarvo("--autoplay --levels 1 --seed 3 --record '" + file + "'", "first").exitCode, 0);

    // Another starting profile: the first run's folder is now past level 1.
    const auto later = Tarvo("--replay '" + file + "'", "first");
    EXPECT_EQ(later.exitCode, 2) << later.output;
    EXPECT_NE(
        later.output.find("replay refused: the profile is not the one it started from"), std::string::npos)
        << later.output;

    // The recording was made with seed 3, so asking for seed 4 contradicts it.
    const auto otherSeed = Tarvo("--replay '" + file + "' --seed 4", "fresh");
    EXPECT_EQ(otherSeed.exitCode, 2) << otherSeed.output;

    {
        // The inner block closes the file before the game reads it. One space after the JSON
        // leaves the level's meaning as it was, and the recorded run played level 1, not this one.
        // The refusal therefore rests on the bytes of the asset files, not on what was played.
        std::ofstream level(scratch / "assets" / "GameLevels" / "Level2.json", std::ios::app);
        level << " ";
    }
    const auto changed = Tarvo("--replay '" + file + "'", "fresh");
    EXPECT_EQ(changed.exitCode, 2) << changed.output;
    EXPECT_NE(changed.output.find("replay refused: the game's assets are not the ones it was recorded with"),
        std::string::npos)
        << changed.output;

    {
        // Valid JSON with a single key, so it is turned down for what it lacks and not for its
        // syntax.
        std::ofstream broken(scratch / "broken.json");
        broken << "{\"tarvoReplay\":1}";
    }
    const auto notOne = Tarvo("--replay '" + (scratch / "broken.json").string() + "'", "fresh");
    EXPECT_EQ(notOne.exitCode, 2) << notOne.output;
    EXPECT_NE(notOne.output.find("is not a recording"), std::string::npos) << notOne.output;
}

} // namespace
