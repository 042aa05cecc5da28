// The crash test as CI would run it, briefly: a few kills, the one-line tally, and its exit code.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "app/ProgramRun.h"

namespace {

using CrashRun = tarvo::apptest::ProgramRun;

CrashRun RunCrashTest(const std::string& arguments)
{
    return tarvo::apptest::RunProgram(
        std::string(TARVO_BINARY_DIR) + "/tarvo-crashtest " + arguments + " 2>/dev/null");
}

TEST(CrashTestTool, AFewKillsLeaveNothingCorruptLostOrDoubled)
{
    const std::filesystem::path dir
        = std::filesystem::path(::testing::TempDir()) / ("tarvo-crashtest-" + std::to_string(::getpid()));
    const CrashRun run = RunCrashTest("--kills 5 --seed 7 --dir " + dir.string());
    EXPECT_EQ(run.output, "kills: 5 corrupt: 0 lost: 0 double: 0\n");
    EXPECT_EQ(run.exitCode, 0);
    // The profile it leaves is a whole one.
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "TarvoProfiles")) {
        found
            = found || std::regex_match(entry.path().filename().string(), std::regex("[0-9a-f]{64}\\.json"));
    }
    EXPECT_TRUE(found);
    std::filesystem::remove_all(dir);
}

TEST(CrashTestTool, BadUsageExitsWithTwo)
{
    EXPECT_EQ(RunCrashTest("--kills 5").exitCode, 2);
    EXPECT_EQ(RunCrashTest("--kills 0 --dir /tmp/x").exitCode, 2);
    EXPECT_EQ(RunCrashTest("--dir").exitCode, 2);
}

} // namespace
