// The game as a package installs it: `cmake --install` into a scratch DESTDIR, then the installed
// programs run from a folder that has nothing to do with the checkout, with a clean environment.

#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Programs()
{
    std::vector<std::string> programs;
    std::stringstream list(TARVO_PROGRAMS);
    for (std::string name; std::getline(list, name, ',');) {
        programs.push_back(name.rfind("tarvo", 0) == 0 ? name : "tarvo-" + name);
    }
    return programs;
}

std::string ReadAll(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Every file under root with its size and time of change: what "nothing was written" compares.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> Listing(const fs::path& root)
{
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> listing;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::uintmax_t size = entry.is_regular_file() ? entry.file_size() : 0;
        listing[fs::relative(entry.path(), root).string()] = {size, entry.last_write_time()};
    }
    return listing;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::set<std::uint32_t> colours;
};

Picture ReadPicture(const fs::path& file)
{
    Picture picture;
    int channels = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 4);
    if (pixels == nullptr) {
        return picture;
    }
    const auto count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    for (std::size_t i = 0; i < count; i += 7) {
        const stbi_uc* p = pixels + i * 4;
        picture.colours.insert((std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16)
            | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]});
    }
    stbi_image_free(pixels);
    return picture;
}

class Installed : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scratch = fs::temp_directory_path() / ("tarvo-install-test-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch / "elsewhere");
        // One install at a time: each rewrites the build's install_manifest.txt.
        const auto run = tarvo::apptest::RunProgram("DESTDIR='" + (scratch / "root").string() + "' flock '"
            + TARVO_BINARY_DIR + "/install.lock' '" + TARVO_CMAKE_COMMAND + "' --install '" + TARVO_BINARY_DIR
            + "' --prefix /usr 2>&1");
        installOutput = run.output;
        installExit = run.exitCode;
    }
    static void TearDownTestSuite() { fs::remove_all(scratch); }

    void SetUp() override { ASSERT_EQ(installExit, 0) << installOutput; }

    // Runs an installed program the way a player's menu or shell would: from an unrelated folder,
    // with only the installed bin folder and the system's on the PATH and the player's own data
    // folder; no checkout anywhere in sight. A run that hangs is stopped and fails.
    static tarvo::apptest::ProgramRun RunInstalled(const std::string& commandLine)
    {
        const fs::path usr = scratch / "root" / "usr";
        return tarvo::apptest::RunProgram("cd '" + (scratch / "elsewhere").string() + "' && env -i HOME='"
            + (scratch / "home").string() + "' XDG_DATA_HOME='" + (scratch / "home" / "data").string()
            + "' PATH='" + (usr / "bin").string() + ":/usr/bin:/bin' SDL_AUDIODRIVER=dummy timeout 120 "
            + commandLine + " 2>'" + (scratch / "stderr.txt").string() + "'");
    }

    static fs::path Usr() { return scratch / "root" / "usr"; }

    static inline fs::path scratch;
    static inline std::string installOutput;
    static inline int installExit = -1;
};

TEST_F(Installed, LaysOutProgramsAssetsMenuEntryIconsAndManualPages)
{
    for (const std::string& program : Programs()) {
        const fs::path binary = Usr() / "bin" / program;
        EXPECT_TRUE(fs::is_regular_file(binary)) << binary;
        EXPECT_EQ(::access(binary.c_str(), X_OK), 0) << binary;
        const fs::path page = program == "tarvo" ? Usr() / "share/man/man6/tarvo.6.gz"
                                                 : Usr() / "share/man/man1" / (program + ".1.gz");
        EXPECT_TRUE(fs::is_regular_file(page)) << page;
    }
    EXPECT_TRUE(fs::is_regular_file(Usr() / "share/tarvo/settings/GamePlaySetting.json"));
    EXPECT_TRUE(fs::is_directory(Usr() / "share/tarvo/GameLevels"));
    EXPECT_FALSE(fs::exists(Usr() / "share/tarvo/tables/README.md"));

    const std::string entry = ReadAll(Usr() / "share/applications/tarvo.desktop");
    EXPECT_NE(entry.find("\nCategories=Game;LogicGame;\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nExec=tarvo\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=tarvo\n"), std::string::npos) << entry;
    const std::string metainfo = ReadAll(Usr() / "share/metainfo/tarvo.metainfo.xml");
    EXPECT_NE(metainfo.find("<release version=\"" TARVO_VERSION "\""), std::string::npos) << metainfo;
    EXPECT_TRUE(fs::is_regular_file(Usr() / "share/doc/tarvo/copyright"));

    // Each icon is painted at the size its folder names, with a see-through corner and a picture.
    for (const int size : {64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const Picture icon = ReadPicture(Usr() / "share/icons/hicolor" / folder / "apps/tarvo.png");
        EXPECT_EQ(icon.width, size) << folder;
        EXPECT_EQ(icon.height, size) << folder;
        EXPECT_GT(icon.colours.size(), 20u) << folder;
        EXPECT_EQ(icon.colours.count(0u), 1u) << folder << ": no transparent corner";
    }
}

TEST_F(Installed, GameFindsItsAssetsAndDrawsFromAnyFolderWritingNothingBesideItself)
{
    const auto before = Listing(scratch / "root");
    const fs::path shot = scratch / "elsewhere" / "shot.png";
    const auto run = RunInstalled("tarvo --offscreen --frames 30 --screenshot '" + shot.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output << ReadAll(scratch / "stderr.txt");
    const Picture picture = ReadPicture(shot);
    EXPECT_EQ(picture.width, 720);
    EXPECT_EQ(picture.height, 1280);
    EXPECT_GT(picture.colours.size(), 8u) << "the screenshot is blank";
    const std::string errors = ReadAll(scratch / "stderr.txt");
    EXPECT_EQ(errors.find("[error]"), std::string::npos) << errors;

    // A level needs the level records, shelves and wares: the bot can only win with them.
    const auto played = RunInstalled("tarvo --headless --autoplay --levels 1 --seed 1");
    EXPECT_EQ(played.exitCode, 0) << played.output << ReadAll(scratch / "stderr.txt");
    EXPECT_NE(played.output.find("won 1 of 1"), std::string::npos) << played.output;

    EXPECT_TRUE(fs::is_directory(scratch / "home" / "data" / "tarvo" / "TarvoProfiles"));
    EXPECT_EQ(Listing(scratch / "root"), before) << "the game wrote beside its installed files";
}

TEST_F(Installed, AssetsDirStillOverridesTheInstalledAssets)
{
    const auto found = RunInstalled("tarvo --headless --board 1 --frames 2");
    EXPECT_EQ(found.exitCode, 0) << ReadAll(scratch / "stderr.txt");
    // An empty folder given instead: the preview fails, so the installed level was not used.
    fs::create_directories(scratch / "empty-assets");
    const auto given = RunInstalled(
        "tarvo --headless --board 1 --frames 2 --assets-dir '" + (scratch / "empty-assets").string() + "'");
    EXPECT_NE(given.exitCode, 0) << ReadAll(scratch / "stderr.txt");
}

TEST_F(Installed, EveryProgramAnswersVersion)
{
    for (const std::string& program : Programs()) {
        const auto run = RunInstalled(program + " --version");
        EXPECT_EQ(run.exitCode, 0) << program;
        EXPECT_EQ(run.output.rfind(program + " " TARVO_VERSION, 0), 0u)
            << program << " printed '" << run.output << "'; its main should start with "
            << "platform::BuildVersion::Answer(argc, argv)";
    }
}

} // namespace
