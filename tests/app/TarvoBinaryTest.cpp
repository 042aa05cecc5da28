// Runs the built game program as a player or a build machine would: flags, headless runs and
// offscreen screenshots, read back from the PNG it wrote.

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Starts the built game through the shell, then checks its exit code, its messages and the pixels
// of the pictures it wrote. Run sends both output streams to files in the scratch folder and reads
// them back into a RunResult. For pictures, Load decodes the PNG, At picks out a pixel as one
// number and Close compares it with a tolerance. Tests check the exit code before they load a
// picture, since a failed run may have written none.
struct RunResult {
    // Stays -1 when there is no normal exit to report, so it can never be mistaken for a code from
    // the game.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// rgba holds four bytes a pixel, row by row from the top. It stays empty when a picture could not
// be decoded.
struct Png {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // Packs a pixel as 0xRRGGBB and leaves alpha out. In a picture 720 wide, x 2 and y 1 is pixel
    // 722, so its bytes start at 2888. There is no range check: x and y must lie inside the
    // picture.
    [[nodiscard]] std::uint32_t At(int x, int y) const
    {
        const auto i
            = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x))
            * 4;
        return (std::uint32_t{rgba[i]} << 16) | (std::uint32_t{rgba[i + 1]} << 8)
            | std::uint32_t{rgba[i + 2]};
    }
};

// A file that cannot be opened gives an empty string, which then fails the caller's search for a
// message.
std::string ReadAll(const fs::path& file)
{
    std::ifstream stream(file);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

class TarvoBinary : public testing::Test {
protected:
    void SetUp() override
    {
        program = fs::path(TARVO_BINARY_DIR) / "tarvo";
        // A fatal failure in SetUp keeps the test body from running, so a missing program is
        // reported once and clearly.
        ASSERT_TRUE(fs::exists(program)) << program;
        scratch = fs::temp_directory_path()
            / ("tarvo-app-test-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name())
                + "-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }

    // The display is taken away so a window can only come from the offscreen driver.
    RunResult Run(const std::string& arguments)
    {
        // Each Run overwrites the same two files. Earlier results stay valid because RunResult
        // holds copies of the text.
        const fs::path out = scratch / "stdout.txt";
        const fs::path err = scratch / "stderr.txt";
        // The arguments go in unquoted so that one string can carry several flags; paths inside
        // them need their own quotes. The real assets folder is added unless the test names one
        // itself.
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '"
            + program.string() + "' " + arguments + " --data-dir '" + (scratch / "data").string() + "'"
            + (arguments.find("--assets-dir") == std::string::npos
                    ? " --assets-dir '" + std::string(TARVO_ASSETS_DIR) + "'"
                    : "")
            + " >'" + out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        RunResult result;
        // system() returns a wait status, not the exit code: on Linux an exit with 2 arrives as
        // 512 and has to be unpacked.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadAll(out);
        result.err = ReadAll(err);
        return result;
    }

    static Png Load(const fs::path& file)
    {
        Png png;
        int channels = 0;
        // The final 4 asks for RGBA whatever the file holds, so the size sum below and At can
        // count on four bytes a pixel.
        unsigned char* pixels = stbi_load(file.string().c_str(), &png.width, &png.height, &channels, 4);
        if (pixels != nullptr) {
            // The pixels are copied because stb_image's buffer has to be given back to it.
            png.rgba.assign(pixels,
                pixels + static_cast<std::size_t>(png.width) * static_cast<std::size_t>(png.height) * 4);
            stbi_image_free(pixels);
        }
        return png;
    }

    // Judges red, green and blue separately, so a large error in one cannot hide behind the
    // others. With a tolerance of 4, 0x2D passes for 0x29 and 0x2E does not.
    static bool Close(std::uint32_t actual, std::uint32_t expected, int tolerance = 4)
    {
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = static_cast<int>((actual >> shift) & 0xFF);
            const int e = static_cast<int>((expected >> shift) & 0xFF);
            if (std::abs(a - e) > tolerance) {
                return false;
            }
        }
        return true;
    }

    fs::path program;
    fs::path scratch;
};

TEST_F(TarvoBinary, HelpNamesTheFlags)
{
    const RunResult result = Run("--help");
    EXPECT_EQ(result.exitCode, 0);
    for (const char* flag :
        {"--headless", "--offscreen", "--screenshot", "--frames", "--size", "--data-dir", "--seed"}) {
        EXPECT_NE(result.out.find(flag), std::string::npos) << flag;
    }
}

TEST_F(TarvoBinary, BadFlagsExitTwoWithAMessage)
{
    // Covers unknown flags, bad values, two modes that exclude each other and a missing value. For
    // the bare --hint-at, the next word on the line is the --data-dir that Run appends.
    for (const char* arguments :
        {"--no-such-flag", "--bogus", "--frames zero", "--size 12", "--size 12x", "--headless --offscreen",
            "--levels 0", "--board x", "--hint-at", "--hint-at -1", "--hint-at soon"}) {
        SCOPED_TRACE(arguments);
        const RunResult result = Run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_FALSE(result.err.empty());
    }
}

TEST_F(TarvoBinary, HeadlessRunsItsFramesAndStops)
{
    const RunResult result = Run("--headless --frames 120 --seed 7");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Stopped after 120 frames"), std::string::npos) << result.err;
}

// The demo's header panel: 5 % to 95 % across, 4 % to 20 % down, colour (0.16, 0.33, 0.55).
TEST_F(TarvoBinary, OffscreenScreenshotShowsTheScene)
{
    // flags starts with its own space because it is joined straight onto the size.
    struct Case {
        int width, height;
        const char* flags;
    };
    // Desktop OpenGL and the phone's OpenGL ES draw the same picture.
    for (const Case c : {Case{720, 1280, ""}, Case{540, 960, ""}, Case{720, 1280, " --gles"}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + c.flags);
        // The width and the -es mark give the three pictures different names, so no case can read
        // another's file.
        const fs::path shot
            = scratch / ("shot-" + std::to_string(c.width) + (*c.flags != 0 ? "-es" : "") + ".png");
        const RunResult result = Run("--demo --offscreen --frames 10 --size " + std::to_string(c.width) + "x"
            + std::to_string(c.height) + c.flags + " --screenshot '" + shot.string() + "'");
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const Png png = Load(shot);
        // The size is settled first, because the sample points below are worked out from the
        // requested size.
        ASSERT_EQ(png.width, c.width);
        ASSERT_EQ(png.height, c.height);

        std::set<std::uint32_t> colours;
        // Every fifth pixel both ways is enough to tell a scene from a blank: 144 by 256 samples
        // at 720 by 1280.
        for (int y = 0; y < png.height; y += 5) {
            for (int x = 0; x < png.width; x += 5) {
                colours.insert(png.At(x, y));
            }
        }
        EXPECT_GT(colours.size(), 50u) << "the picture looks blank";

        // The panel colour in bytes: 0.16 × 255 rounds to 41 (0x29), 0.33 to 84 (0x54) and 0.55 to
        // 140 (0x8C).
        constexpr std::uint32_t header = 0x29548C;
        // Two percent inside the panel's edge: at 720 wide this is 50, while the panel starts at
        // 36.
        const int inside = c.width * 7 / 100;
        EXPECT_TRUE(Close(png.At(inside, c.height * 12 / 100), header))
            << std::hex << png.At(inside, c.height * 12 / 100);
        EXPECT_TRUE(Close(png.At(c.width - inside, c.height * 12 / 100), header));
        // Three points just outside the panel: left of it, above it and below it. At 720 by 1280
        // they are x 21, y 25 and y 281, against edges at 36, 51 and 256.
        EXPECT_FALSE(Close(png.At(c.width * 3 / 100, c.height * 12 / 100), header));
        EXPECT_FALSE(Close(png.At(c.width / 2, c.height * 2 / 100), header));
        EXPECT_FALSE(Close(png.At(c.width / 2, c.height * 22 / 100), header));
    }
}

// One frame of a full board, drawn through desktop OpenGL and through OpenGL ES: the two pictures
// differ only where the two compilers round differently, by a few levels at most.
TEST_F(TarvoBinary, TheOpenGlEsPictureOfAFrameIsTheDesktopOneBarRounding)
{
    const fs::path desktop = scratch / "board-gl.png";
    const fs::path phone = scratch / "board-es.png";
    for (const auto& [shot, flags] : {std::pair{desktop, ""}, std::pair{phone, " --gles"}}) {
        // Level and seed are the same for both, so the renderer is the one thing that changes.
        const RunResult result = Run(
            "--offscreen --board 45 --seed 3" + std::string(flags) + " --screenshot '" + shot.string() + "'");
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
    const Png a = Load(desktop);
    const Png b = Load(phone);
    // Equal sizes are needed before one index can walk both pictures.
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    int largest = 0;
    std::size_t apart = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
        const int difference = std::abs(int(a.rgba[i]) - int(b.rgba[i]));
        largest = std::max(largest, difference);
        // Counts single channel values, alpha included, not whole pixels.
        apart += difference > 2 ? 1 : 0;
    }
    // Printed on success as well, so a slow drift towards the limits can be seen.
    std::cerr << "largest difference " << largest << ", channels more than 2 apart " << apart << " of "
              << a.rgba.size() << "\n";
    EXPECT_LE(largest, 8);
    // At 720 by 1280 there are 3,686,400 channel values, so fewer than 3,686 may be more than 2
    // apart. Two pictures that both failed to load give 0 < 0, which fails as it should.
    EXPECT_LT(apart, a.rgba.size() / 1000) << "more than rounding apart";
}

TEST_F(TarvoBinary, AScreenshotThatCannotBeWrittenFails)
{
    // The scratch folder is new, so missing/dir does not exist and the file cannot be opened
    // there.
    const RunResult result = Run(
        "--offscreen --frames 2 --screenshot '" + (scratch / "missing" / "dir" / "shot.png").string() + "'");
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find("screenshot"), std::string::npos) << result.err;
}

} // namespace

namespace {

// Content authors' preview: one level's board alone in its shelf scene, the same for a seed.
TEST_F(TarvoBinary, BoardPreviewShowsTheLevelAndFailsLoudlyWithoutContent)
{
    const fs::path first = scratch / "board-a.png";
    const fs::path second = scratch / "board-b.png";
    for (const fs::path& shot : {first, second}) {
        const RunResult result = Run("--offscreen --board 10 --seed 3 --screenshot '" + shot.string() + "'");
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.err.find("Board preview: level 10"), std::string::npos) << result.err;
    }
    const Png a = Load(first);
    const Png b = Load(second);
    // Also guards the comparison below: two failed loads would both be empty and so count as
    // equal.
    ASSERT_EQ(a.width, 720);
    // Exact bytes, with no tolerance: both runs use the same renderer, level and seed.
    EXPECT_EQ(a.rgba, b.rgba) << "a seed must give the same board";

    const RunResult zero = Run("--offscreen --board 0");
    EXPECT_NE(zero.exitCode, 0);
    EXPECT_NE(zero.err.find("--board"), std::string::npos) << zero.err;

    // No shelf scenes or wares: the generation failure is printed and the exit code says so.
    fs::create_directories(scratch / "no-content" / "settings");
    // Just these two settings files are copied, so the run has its settings but none of the other
    // content.
    fs::copy_file(fs::path(TARVO_ASSETS_DIR) / "settings" / "GamePlaySetting.json",
        scratch / "no-content" / "settings" / "GamePlaySetting.json");
    fs::copy_file(fs::path(TARVO_ASSETS_DIR) / "settings" / "ProductSet.json",
        scratch / "no-content" / "settings" / "ProductSet.json");
    // Naming --assets-dir here stops Run from adding the real assets folder.
    const std::string command
        = "--offscreen --board 1 --assets-dir '" + (scratch / "no-content").string() + "'";
    const RunResult failed = Run(command);
    EXPECT_NE(failed.exitCode, 0);
    EXPECT_NE(failed.err.find("Board preview of level 1 failed"), std::string::npos) << failed.err;
}

TEST_F(TarvoBinary, HintAtRunsAHintAndStopsWithItsWaresInTheAir)
{
    // 600 frames is only the upper limit. At 60 frames a second the hint comes at about frame 18
    // and the stop 20 frames later, near 38. The last check therefore looks for a count starting
    // with 3, which leaves room for a frame or so either way and rules out 600.
    const RunResult result = Run("--headless --board 45 --seed 3 --hint-at 0.3 --frames 600");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Hint driver: a hint in level 45"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Find pair "), std::string::npos) << result.err;
    // A third of a second after the hint at 0.3 s (at 60 frames a second), not 600 frames.
    EXPECT_NE(result.err.find("Stopped after 3"), std::string::npos) << result.err;
}

} // namespace
