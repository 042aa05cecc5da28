// The game played through by its own bot, as a build machine would run it: a fresh data
// directory, ten levels headless, then the profile on disk read back.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that is missing or can't be opened gives an empty string instead of an error, so callers
// that parse the result as JSON fail at the parse.
std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> AllLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the newline and yields nothing after a final one, so "a\nb\n" gives two lines,
    // not three. Blank lines in the middle are kept.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The level lines and the total; the bot's lines about the screens around the levels ("claim
// KEY", "drop S I") come in between.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (const std::string& line : AllLines(text)) {
        // rfind with position 0 can only match at the very start, which makes it a prefix test.
        // The trailing space matters: the closing "claims N drops M pending P" line doesn't begin
        // with "claim " and so is kept.
        if (line.rfind("claim ", 0) != 0 && line.rfind("drop ", 0) != 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Each test gets its own empty scratch folder, but every Run within one test shares its data
// folder. A second Run therefore continues from the profile the first one left.
class Autoplay : public ::testing::Test {
protected:
    fs::path program = fs::path(TARVO_BINARY_DIR) / "tarvo";
    fs::path scratch;

    void SetUp() override
    {
        // The process id keeps two builds' suites running at once from wiping each other's runs.
        scratch = fs::temp_directory_path()
            / ("tarvo-autoplay-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name())
                + "-" + std::to_string(::getpid()));
        // Process ids are reused, so a folder left by a run that was killed before TearDown could
        // otherwise supply an old profile.
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    // GoogleTest calls this after a failed ASSERT too, so whatever a failure message needs from
    // scratch must be read inside the test.
    void TearDown() override { fs::remove_all(scratch); }

    // Returns the program's exit code and replaces out with its standard output. Standard error
    // stays in scratch/stderr.txt, which the next Run overwrites, so read it before running again.
    int Run(const std::string& arguments, std::string& out)
    {
        const fs::path outFile = scratch / "stdout.txt";
        // The arguments go in unquoted so that the shell splits them into flags; a path inside
        // them needs its own quotes. Both display variables are unset, so the run can't depend on
        // a desktop session.
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '"
            + program.string() + "' " + arguments + " --data-dir '" + (scratch / "data").string()
            + "' --assets-dir '" + TARVO_ASSETS_DIR + "' >'" + outFile.string() + "' 2>'"
            + (scratch / "stderr.txt").string() + "'";
        const int status = std::system(command.c_str());
        out = ReadAll(outFile);
        // std::system returns a wait status, not an exit code, and the macros unpack it. Anything
        // but a normal exit becomes -1, which no test expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The one profile of the run, out of its checksummed envelope.
    nlohmann::json Profile() const
    {
        const fs::path folder = scratch / "data" / "TarvoProfiles";
        // Throws if the folder doesn't exist, which ends the test as a failure.
        for (const auto& entry : fs::directory_iterator(folder)) {
            // Profile files are named by the owner's hash; the legacy claim sits beside them.
            if (entry.path().extension() == ".json" && entry.path().stem().string().size() == 64) {
                const auto envelope = nlohmann::json::parse(ReadAll(entry.path()));
                // The payload is itself JSON text stored as a string in the envelope, hence the
                // second parse.
                return nlohmann::json::parse(envelope.at("payload").get<std::string>());
            }
        }
        // ADD_FAILURE records the failure but doesn't stop the test. The null value returned next
        // makes a caller's at() throw.
        ADD_FAILURE() << "no profile in " << folder;
        return {};
    }
};

TEST_F(Autoplay, TenLevelsFromAFreshProfileAreWonAndSettled)
{
    std::string out;
    ASSERT_EQ(Run("--headless --autoplay --levels 10 --seed 1", out), 0) << ReadAll(scratch / "stderr.txt");
    const std::vector<std::string> lines = Lines(out);
    // Ten level lines plus the total. This has to be an ASSERT because the loop below indexes the
    // lines directly.
    ASSERT_EQ(lines.size(), 11u) << out;
    for (int level = 1; level <= 10; ++level) {
        EXPECT_EQ(lines[static_cast<std::size_t>(level - 1)].rfind(
                      "level " + std::to_string(level) + ": won moves ", 0),
            0u)
            << lines[static_cast<std::size_t>(level - 1)];
    }
    EXPECT_EQ(lines.back(), "won 10 of 10");

    const nlohmann::json profile = Profile();
    // Level is the next one to play, so ten wins from a fresh profile leave it at 11.
    EXPECT_EQ(profile.at("integers").at("Level"), 11);
    const auto& applied = profile.at("appliedTransactions");
    for (int level = 1; level <= 10; ++level) {
        EXPECT_NE(std::find(applied.begin(), applied.end(), "level:" + std::to_string(level)), applied.end())
            << level;
    }
}

TEST_F(Autoplay, ALaterRunGoesOnFromTheProfilesLevelOnTheNamedAccount)
{
    std::string out;
    ASSERT_EQ(Run("--headless --autoplay --levels 2 --seed 5 --account second", out), 0);
    // Same data folder and account as the run before, whose two wins moved the profile to level 3.
    ASSERT_EQ(Run("--headless --autoplay --levels 1 --seed 6 --account second", out), 0);
    EXPECT_EQ(Lines(out).front().rfind("level 3: ", 0), 0u) << out;
    EXPECT_EQ(Profile().at("ownerId"), "second");
}

TEST_F(Autoplay, GameFlagsWithoutTheirValuesAreRefused)
{
    std::string out;
    // Run appends --data-dir after these arguments, so the word following --levels is another flag
    // and not the end of the command line.
    EXPECT_NE(Run("--headless --levels", out), 0);
    EXPECT_NE(Run("--headless --levels zero", out), 0);
    EXPECT_NE(Run("--headless --account", out), 0);
}

TEST_F(Autoplay, CollectingAfterTwelveLevelsLeavesNothingPendingAndEveryClaimApplied)
{
    std::string out;
    ASSERT_EQ(Run("--headless --autoplay --collect --levels 12 --seed 1", out), 0)
        << ReadAll(scratch / "stderr.txt");
    const std::vector<std::string> all = AllLines(out);
    ASSERT_GE(all.size(), 2u) << out;
    // The twelve level lines take indexes 0 to 11, which puts the total at 12; the closing tally
    // comes after it.
    EXPECT_EQ(Lines(out)[12], "won 12 of 12") << out;
    int claims = 0;
    int drops = 0;
    const nlohmann::json profile = Profile();
    const auto& applied = profile.at("appliedTransactions");
    for (const std::string& line : all) {
        if (line.rfind("claim ", 0) == 0) {
            ++claims;
            // substr(6) cuts off "claim " and leaves the key, which must match an applied
            // transaction exactly.
            EXPECT_NE(std::find(applied.begin(), applied.end(), line.substr(6)), applied.end()) << line;
        }
        drops += line.rfind("drop ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(
        all.back(), "claims " + std::to_string(claims) + " drops " + std::to_string(drops) + " pending 0");
    EXPECT_TRUE(profile.at("pendingRewards").empty());

    const auto& integers = profile.at("integers");
    const int level = integers.at("Level").get<int>();
    EXPECT_EQ(level, 13);
    EXPECT_LT(integers.at("Star").get<int>(), 30) << "the chest was opened while the stars lasted";
    const auto milestones
        = nlohmann::json::parse(ReadAll(fs::path(TARVO_ASSETS_DIR) / "settings/Milestones.json"));
    for (const auto& milestone : milestones.at("milestones")) {
        const std::string got = "GotReward" + std::to_string(milestone.at("mileStoneID").get<int>());
        // Comparing the two booleans checks both directions: a reward due by level 13 must be
        // recorded, and one that unlocks later must not be.
        EXPECT_EQ(integers.contains(got), milestone.at("levelUnlock").get<int>() <= level) << got;
    }
    const auto stamps = nlohmann::json::parse(ReadAll(fs::path(TARVO_ASSETS_DIR) / "settings/Stamps.json"));
    for (const auto& stamp : stamps.at("stamps")) {
        const std::string state = "StampState" + std::to_string(stamp.at("stampID").get<int>());
        // The contains test comes first because at() throws on a missing key, and a locked stamp
        // may have no entry.
        EXPECT_EQ(integers.contains(state) && integers.at(state).get<int>() >= 1,
            stamp.at("levelUnlock").get<int>() <= level)
            << state;
    }

    // The tool finds the profile sound.
    const fs::path tool = fs::path(TARVO_BINARY_DIR) / "tarvo-profile";
    for (const auto& entry : fs::directory_iterator(scratch / "data" / "TarvoProfiles")) {
        // The profile files are named by the owner's hash; the legacy claim lives beside them.
        if (entry.path().extension() == ".json" && entry.path().stem().string().size() == 64) {
            const std::string command
                = "'" + tool.string() + "' check '" + entry.path().string() + "' >/dev/null";
            EXPECT_EQ(std::system(command.c_str()), 0);
        }
    }
}

TEST_F(Autoplay, CollectNeedsTheBotAndLevelsZeroNeedsCollect)
{
    std::string out;
    EXPECT_EQ(Run("--headless --collect", out), 2);
    EXPECT_EQ(Run("--headless --autoplay --levels 0", out), 2);
    ASSERT_EQ(Run("--headless --autoplay --collect --levels 0", out), 0);
    // With no levels played on a fresh profile there is nothing to collect, yet the tally line is
    // still printed.
    EXPECT_EQ(AllLines(out).back(), "claims 0 drops 0 pending 0") << out;
}

TEST_F(Autoplay, AScreenNameIsMatchedAgainstTheListAndAScreenThatDoesNotOpenLeavesNoPicture)
{
    std::string out;
    for (const char* name :
        {"shop", "album-", "album-x", "album-01", "album--1", "drop-0-8", "drop-0", "Home"}) {
        EXPECT_EQ(Run(std::string("--headless --screen ") + name, out), 2) << name;
        EXPECT_NE(
            ReadAll(scratch / "stderr.txt").find("home, stamps, milestones, album-S"), std::string::npos)
            << name;
    }
    const fs::path picture = scratch / "album.png";
    // A valid screen that is locked exits with 1, unlike the unknown names above, which exit with
    // 2.
    EXPECT_EQ(Run("--offscreen --size 720x1280 --screen album-2 --frames 150 --screenshot '"
                      + picture.string() + "'",
                  out),
        1);
    EXPECT_NE(out.find("screen: album-2 not shown: stamp 2 is locked until level 20"), std::string::npos)
        << out;
    EXPECT_FALSE(fs::exists(picture));
    // Screens take game time to open: the offscreen renderer runs frames at 60 a second.
    EXPECT_EQ(Run("--offscreen --screen reward --frames 200", out), 1);
    EXPECT_NE(out.find("screen: reward not shown: no reward is pending"), std::string::npos) << out;
    // The name has the right form, but 7 is beyond the album's three stamps, so the exit code is
    // 2, as for an unknown name. The reason is printed on standard output.
    EXPECT_EQ(Run("--offscreen --screen album-7 --frames 200", out), 2);
    EXPECT_NE(out.find("screen: album-7 not shown: the album has 3 stamps"), std::string::npos) << out;
    EXPECT_EQ(Run("--offscreen --screen home --frames 60", out), 0) << out;
    EXPECT_EQ(Run("--offscreen --screen milestones --frames 120", out), 0) << out;
}

} // namespace
