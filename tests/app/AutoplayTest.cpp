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
        if (line.rfind("claim ", 0) != 0 && line.rfind("drop ", 0) != 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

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
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }

    int Run(const std::string& arguments, std::string& out)
    {
        const fs::path outFile = scratch / "stdout.txt";
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '"
            + program.string() + "' " + arguments + " --data-dir '" + (scratch / "data").string()
            + "' --assets-dir '" + TARVO_ASSETS_DIR + "' >'" + outFile.string() + "' 2>'"
            + (scratch / "stderr.txt").string() + "'";
        const int status = std::system(command.c_str());
        out = ReadAll(outFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The one profile of the run, out of its checksummed envelope.
    nlohmann::json Profile() const
    {
        const fs::path folder = scratch / "data" / "TarvoProfiles";
        for (const auto& entry : fs::directory_iterator(folder)) {
            // Profile files are named by the owner's hash; the legacy claim sits beside them.
            if (entry.path().extension() == ".json" && entry.path().stem().string().size() == 64) {
                const auto envelope = nlohmann::json::parse(ReadAll(entry.path()));
                return nlohmann::json::parse(envelope.at("payload").get<std::string>());
            }
        }
        ADD_FAILURE() << "no profile in " << folder;
        return {};
    }
};

TEST_F(Autoplay, TenLevelsFromAFreshProfileAreWonAndSettled)
{
    std::string out;
    ASSERT_EQ(Run("--headless --autoplay --levels 10 --seed 1", out), 0) << ReadAll(scratch / "stderr.txt");
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 11u) << out;
    for (int level = 1; level <= 10; ++level) {
        EXPECT_EQ(lines[static_cast<std::size_t>(level - 1)].rfind(
                      "level " + std::to_string(level) + ": won moves ", 0),
            0u)
            << lines[static_cast<std::size_t>(level - 1)];
    }
    EXPECT_EQ(lines.back(), "won 10 of 10");

    const nlohmann::json profile = Profile();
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
    ASSERT_EQ(Run("--headless --autoplay --levels 1 --seed 6 --account second", out), 0);
    EXPECT_EQ(Lines(out).front().rfind("level 3: ", 0), 0u) << out;
    EXPECT_EQ(Profile().at("ownerId"), "second");
}

TEST_F(Autoplay, GameFlagsWithoutTheirValuesAreRefused)
{
    std::string out;
    EXPECT_NE(Run("--headless --levels", out), 0);
    EXPECT_NE(Run("--headless --levels zero", out), 0);
    EXPECT_NE(Run("--headless --account", out), 0);
}

} // namespace
