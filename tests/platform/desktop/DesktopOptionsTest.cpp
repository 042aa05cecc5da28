/*
 * Checks the command-line parser, which takes the arguments without the program's name and gives
 * back a result. Either the result holds options, or it holds none and the exit code tells why: 0
 * with text in output when help was asked for, 2 with a message in errors for a mistake. Both the
 * accepted forms and the refused ones are covered, down to the limits of a window size.
 */
#include "platform/desktop/DesktopOptions.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DesktopOptions, DefaultsOpenAPortraitWindowWithNoLimit)
{
    const auto result = DesktopOptionsParser::Parse(std::vector<std::string>{});
    ASSERT_TRUE(result.options);
    EXPECT_EQ(result.options->mode, RunMode::Windowed);
    EXPECT_EQ(result.options->size, glm::ivec2(720, 1280));
    // An optional left empty means the flag was not given; for frames, that is a run without a
    // limit.
    EXPECT_FALSE(result.options->frames);
    EXPECT_FALSE(result.options->screenshot);
    EXPECT_FALSE(result.options->seed);
    EXPECT_TRUE(result.options->dataDir.empty());
}

TEST(DesktopOptions, EveryFlagIsRead)
{
    // The assets folder comes from the build and has to exist, since the parser refuses a path
    // that is missing or is not a folder. The data folder is under no such check here.
    const auto result = DesktopOptionsParser::Parse({"--offscreen", "--frames", "30", "--screenshot",
        "/tmp/shot.png", "--size", "540x960", "--data-dir", "/tmp/data", "--assets-dir", TARVO_ASSETS_DIR,
        "--seed", "12345678901", "--gles", "--safe-area", "132,68"});
    ASSERT_TRUE(result.options) << result.errors;
    const DesktopOptions& options = *result.options;
    EXPECT_EQ(options.mode, RunMode::Offscreen);
    EXPECT_EQ(options.frames, 30u);
    EXPECT_EQ(options.screenshot, std::filesystem::path("/tmp/shot.png"));
    EXPECT_EQ(options.size, glm::ivec2(540, 960));
    EXPECT_EQ(options.dataDir, std::filesystem::path("/tmp/data"));
    EXPECT_EQ(options.assetsDir, std::filesystem::path(TARVO_ASSETS_DIR));
    // Larger than 4294967295, so a seed squeezed into 32 bits would come out different.
    EXPECT_EQ(options.seed, 12345678901u);
    EXPECT_TRUE(options.gles);
    EXPECT_EQ(options.safeInsets, glm::ivec2(132, 68));
    EXPECT_FALSE(DesktopOptionsParser::Parse({"--offscreen"}).options->gles);
    EXPECT_FALSE(DesktopOptionsParser::Parse({"--offscreen"}).options->safeInsets);

    // A value may also be joined to its flag with an equals sign.
    const auto headless = DesktopOptionsParser::Parse({"--headless", "--frames=5"});
    ASSERT_TRUE(headless.options);
    EXPECT_EQ(headless.options->mode, RunMode::Headless);
    EXPECT_EQ(headless.options->frames, 5u);
}

TEST(DesktopOptions, BadFlagsFailWithAMessage)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string mentions;
    };
    // Each case pairs the arguments with text the message must contain, so the user can see which
    // part was refused. Some flags are fine alone and clash only together: headless goes with
    // neither offscreen, a screenshot nor GLES.
    const Case cases[] = {
        {{"--fullscreen"}, "--fullscreen"},
        {{"--frames"}, "--frames"},
        {{"--frames", "many"}, "many"},
        {{"--frames", "0"}, "number of frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--size", "720"}, "720"},
        {{"--size", "0x1280"}, "0x1280"},
        {{"--size", "720x"}, "720x"},
        {{"--size", "99999x100"}, "99999x100"},
        {{"--size", "72ax1280"}, "72ax1280"},
        {{"--seed", "seven"}, "--seed"},
        {{"--headless", "--offscreen"}, "--offscreen"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot"},
        {{"--screenshot", ""}, "--screenshot"},
        {{"stray"}, "stray"},
        {{"--headless", "--gles"}, "--gles"},
        {{"--safe-area", "132"}, "132"},
        {{"--safe-area", "-1,10"}, "-1,10"},
        {{"--safe-area", "10,5000"}, "10,5000"},
        {{"--assets-dir", "/nonexistent/assets"}, "'/nonexistent/assets' does not exist"},
        {{"--assets-dir", "/dev/null"}, "'/dev/null' is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const auto result = DesktopOptionsParser::Parse(c.arguments);
        EXPECT_FALSE(result.options);
        // Whatever the kind of mistake, the same exit code.
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.errors.find(c.mentions), std::string::npos) << result.errors;
    }
}

TEST(DesktopOptions, HelpListsTheFlagsAndSucceeds)
{
    const auto result = DesktopOptionsParser::Parse({"--help"});
    EXPECT_FALSE(result.options);
    // No options come back, yet this is not an error: the caller must go by the exit code, not by
    // the missing options alone.
    EXPECT_EQ(result.exitCode, 0);
    for (const char* flag :
        {"--headless", "--offscreen", "--screenshot", "--frames", "--size", "--data-dir", "--seed"}) {
        EXPECT_NE(result.output.find(flag), std::string::npos) << flag;
    }
}

TEST(DesktopOptions, SizesParseWithinBounds)
{
    // Each side may be 1 to 8192, both ends included, and the separator may be a small or capital
    // x.
    EXPECT_EQ(DesktopOptionsParser::ParseSize("1x1"), glm::ivec2(1, 1));
    EXPECT_EQ(DesktopOptionsParser::ParseSize("8192X8192"), glm::ivec2(8192, 8192));
    // The whole text has to match: one past the limit on either side, a third number, a leading
    // space or an exponent such as 1e3 is refused rather than partly read.
    for (const char* bad : {"", "x", "8193x10", "10x8193", "-1x10", "10x10x10", " 10x10", "1e3x10"}) {
        EXPECT_FALSE(DesktopOptionsParser::ParseSize(bad)) << bad;
    }
}

} // namespace
} // namespace platform
