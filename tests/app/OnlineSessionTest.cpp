// The online session as a player runs it: the game binary headless on LocalHost, its trace lines
// read back (--trace-session), quitting once open or blocked (--until).

#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tarvo::apptest {
namespace {

namespace fs = std::filesystem;

// Splits on newlines and drops them. A closing newline adds no empty entry, so "a\nb\n" gives two
// lines, and empty text gives an empty vector. Calling front() or back() on the result therefore
// needs a run that printed at least one line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Compares whole lines, so "session: open alice level 1" is not found in a run that printed
// "session: open alice level 12".
bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Reads the bytes as they are. A file that cannot be opened gives an empty string rather than an
// error.
std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test a scratch folder that holds the data folders, host folders and error log of its
// runs. Runs that name the same data folder follow one another like restarts on one machine, so
// their order within a test matters; a new name starts without any saved files.
class OnlineSession : public ::testing::Test {
protected:
    fs::path scratch;

    void SetUp() override
    {
        // The test name and process id keep tests apart when several test processes run at the
        // same time.
        scratch = fs::temp_directory_path()
            / ("tarvo-online-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name())
                + "-" + std::to_string(::getpid()));
        // A killed run leaves its folder behind and process ids are reused, so old files are
        // cleared before the test starts.
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }

    // The game with these flags on the data folder data (under the scratch folder); standard
    // error goes to a file beside it.
    ProgramRun Game(const std::string& flags, const std::string& data = "data", int seconds = 120) const
    {
        // The display variables are unset so that a desktop session cannot change the outcome. The
        // flags are pasted in unquoted for the shell to split, so a path inside them needs its own
        // quotes. Standard output alone is returned; standard error is appended to the file, and a
        // run past its limit ends with the exit code of timeout, 124.
        return RunProgram("env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy timeout "
            + std::to_string(seconds) + " '" + (fs::path(TARVO_BINARY_DIR) / "tarvo").string()
            + "' --headless --trace-session " + flags + " --data-dir '" + (scratch / data).string()
            + "' --assets-dir '" + TARVO_ASSETS_DIR + "' 2>>'" + (scratch / "stderr.txt").string() + "'");
    }
    // Holds the errors of all Game calls so far in the test, not just the last one, because each
    // run appends to the file.
    [[nodiscard]] std::string Errors() const { return ReadAll(scratch / "stderr.txt"); }
    // Finds the profile by the shape of its name: 64 characters, the length of a SHA-256 in hex,
    // and then .json. A backup ends in .json.bak, so its extension is .bak and it is passed over.
    // The first match wins, so the folder should hold one account. With no match the path is
    // empty, and a missing TarvoProfiles folder throws.
    [[nodiscard]] fs::path LiveProfile(const std::string& data = "data") const
    {
        for (const auto& entry : fs::directory_iterator(scratch / data / "TarvoProfiles")) {
            if (entry.path().extension() == ".json" && entry.path().stem().string().size() == 64) {
                return entry.path();
            }
        }
        return {};
    }
};

// All four runs share one data folder, so each depends on the answers given before it: alice's
// acceptance must last into the second run and must not count for bob.
TEST_F(OnlineSession, TermsOnceThenStraightIn)
{
    const ProgramRun first = Game("--until open --account alice --terms accept");
    EXPECT_EQ(first.exitCode, 0) << Errors();
    EXPECT_EQ(Lines(first.output),
        (std::vector<std::string>{
            "host: terms shown alice", "host: terms accepted alice", "session: open alice level 1"}));

    const ProgramRun second = Game("--until open --account alice");
    EXPECT_EQ(second.exitCode, 0);
    // Comparing the full list also proves that the terms were not shown again, which a search for
    // the open line would miss.
    EXPECT_EQ(Lines(second.output), std::vector<std::string>{"session: open alice level 1"});

    // Without an answer the game waits on the terms screen.
    const ProgramRun waiting = Game("--until open --account bob", "data", 5);
    // 124 comes from timeout, not from the game: the game was still waiting when the five seconds
    // ran out.
    EXPECT_EQ(waiting.exitCode, 124);
    EXPECT_EQ(Lines(waiting.output), std::vector<std::string>{"host: terms shown bob"});

    // Bob was stopped before he answered, so the terms are shown again. Declining is a normal exit
    // with code 0, and no session line follows.
    const ProgramRun declined = Game("--until open --account bob --terms decline");
    EXPECT_EQ(declined.exitCode, 0);
    EXPECT_EQ(Lines(declined.output),
        (std::vector<std::string>{"host: terms shown bob", "host: terms declined bob"}));
}

TEST_F(OnlineSession, LegacyProgressGoesToTheFirstAccountOnly)
{
    fs::create_directories(scratch / "data");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the game starts.
    std::ofstream(scratch / "data" / "prefs.json") << R"({"Level":12,"Coin":300})";
    const ProgramRun alice = Game("--until open --account alice --terms accept");
    EXPECT_TRUE(Has(Lines(alice.output), "session: open alice level 12")) << alice.output;
    // Bob starts on the same data folder, with alice's run already done. Level 1 here shows that
    // the old level 12 was not handed out a second time.
    const ProgramRun bob = Game("--until open --account bob --terms accept");
    EXPECT_TRUE(Has(Lines(bob.output), "session: open bob level 1")) << bob.output;
}

TEST_F(OnlineSession, TheCloudCopyComesBackForALostOrDamagedFile)
{
    // The host folder lies beside the data folder, not in it, so the copy kept there outlives the
    // damage done to the local files below.
    const std::string host = "--host-dir '" + (scratch / "host").string() + "'";
    // Three wins from level 1 leave the player on level 4, the level each later run must open
    // with.
    const ProgramRun played = Game("--autoplay --levels 3 --seed 1 " + host);
    ASSERT_EQ(played.exitCode, 0) << Errors();
    ASSERT_TRUE(Has(Lines(played.output), "won 3 of 3")) << played.output;

    // Takes the whole folder, backup included, so that nothing local is left to recover from.
    fs::remove_all(scratch / "data" / "TarvoProfiles");
    const ProgramRun lost = Game("--until open " + host);
    EXPECT_TRUE(Has(Lines(lost.output), "session: open local-player level 4")) << lost.output;
    // rfind with position 0 tests whether the line starts with the text; the revision number after
    // it is left open. Being the front line, the restore must come before the session opens.
    EXPECT_EQ(Lines(lost.output).front().rfind("host: cloud restored local-player revision ", 0), 0U)
        << lost.output;

    // Damages the profile that the run above brought back, so that run must have written it for
    // LiveProfile to find a file.
    std::ofstream(LiveProfile(), std::ios::trunc) << "damaged";
    const ProgramRun damaged = Game("--until open " + host);
    EXPECT_TRUE(Has(Lines(damaged.output), "session: open local-player level 4")) << damaged.output;
    EXPECT_EQ(Lines(damaged.output).front().rfind("host: cloud restored", 0), 0U) << damaged.output;

    // A second machine: a new data folder on the same host.
    const ProgramRun other = Game("--until open " + host, "data-2");
    EXPECT_TRUE(Has(Lines(other.output), "session: open local-player level 4")) << other.output;
}

TEST_F(OnlineSession, ASessionTheGameCannotTrustIsBlocked)
{
    const fs::path config = scratch / "config";
    fs::create_directories(config);
    fs::copy_file(fs::path(TARVO_ASSETS_DIR) / "config" / "nxsdk_direct_config.json",
        config / "nxsdk_direct_config.json");
    // The rest of the configuration is the shipped file copied above, so the package name is what
    // sets this start apart.
    std::ofstream(config / "tarvo_host_config.json") << R"({"packageName":"com.example.other"})";
    const ProgramRun wrongPackage
        = Game("--until open --terms accept --config-dir '" + config.string() + "'");
    EXPECT_EQ(wrongPackage.exitCode, 3);
    EXPECT_EQ(Lines(wrongPackage.output),
        std::vector<std::string>{"session: blocked Unable to start the game. Please try again later."});
    // The player's line gives a general message, while the cause goes to standard error.
    EXPECT_NE(Errors().find("Bootstrap failed: FormatError"), std::string::npos);

    const ProgramRun switched
        = Game("--until blocked --terms accept --host-faults switch-account=1", "data-2");
    // The blocked line is searched for instead of comparing the full list, because a first run
    // with accepted terms prints host lines as well.
    EXPECT_EQ(switched.exitCode, 3);
    EXPECT_TRUE(
        Has(Lines(switched.output), "session: blocked Your session has changed. Please restart the game."))
        << switched.output;

    const ProgramRun refused = Game("--until open --host-faults init-fail", "data-3");
    EXPECT_EQ(refused.exitCode, 3);

    // A second game on a host folder in use is refused at start.
    const std::string host = "--host-dir '" + (scratch / "shared-host").string() + "'";
    // Starts the game in the background and prints its process id. Its output must go to
    // /dev/null: holding the pipe open would keep RunProgram reading until the game ended. With no
    // answer to the terms it stays on that screen and keeps the host folder in use, and the 20
    // second limit ends it even if the test stops early.
    const std::string first = "env -u DISPLAY SDL_AUDIODRIVER=dummy timeout 20 '"
        + (fs::path(TARVO_BINARY_DIR) / "tarvo").string() + "' --headless --account waiting " + host
        + " --data-dir '" + (scratch / "data-4").string() + "' --assets-dir '" + TARVO_ASSETS_DIR
        + "' >/dev/null 2>&1 & echo $!";
    const ProgramRun started = RunProgram(first);
    // env replaces itself with timeout, so this is the id of the timeout process, which passes the
    // signal sent below on to the game.
    const pid_t waiting = static_cast<pid_t>(std::stol(started.output));
    ASSERT_GT(waiting, 0);
    // Waits for the lock file for up to 200 times 25 ms, which is 5 seconds.
    for (int i = 0; i < 200 && !fs::exists(scratch / "shared-host" / "host.lock"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // The file can exist a moment before the first game has finished taking the folder, so the
    // second start is held back a little longer.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const ProgramRun second = Game("--until open --terms accept " + host, "data-5");
    EXPECT_EQ(second.exitCode, 3) << second.output;
    EXPECT_EQ(Lines(second.output),
        std::vector<std::string>{"session: blocked Unable to start the game. Please try again later."});
    // The waiting game goes with its time-out process.
    ::kill(waiting, SIGTERM);
}

TEST_F(OnlineSession, NeverLockedOutByDamagedFiles)
{
    const std::string host = "--host-dir '" + (scratch / "host").string() + "'";
    ASSERT_EQ(Game("--autoplay --levels 2 --seed 2 " + host).exitCode, 0) << Errors();
    const fs::path live = LiveProfile();
    // The steps below damage the live file and expect the backup to step in, so the test means
    // nothing without one.
    ASSERT_TRUE(fs::exists(live.string() + ".bak"));

    // With no cloud copy (an empty host folder): the backup's generation opens.
    std::ofstream(live, std::ios::trunc) << "damaged";
    const ProgramRun backup
        = Game("--until open --terms accept --host-dir '" + (scratch / "empty-1").string() + "'");
    EXPECT_EQ(backup.exitCode, 0) << Errors();
    EXPECT_EQ(Lines(backup.output).back().rfind("session: open local-player level ", 0), 0U) << backup.output;
    // Level 1 would mean a new profile. The exact level is left open because the backup may be
    // older than the file it stands in for.
    EXPECT_FALSE(Has(Lines(backup.output), "session: open local-player level 1")) << backup.output;

    // Both damaged: a new profile, both files kept aside.
    std::ofstream(live, std::ios::trunc) << "damaged";
    std::ofstream(live.string() + ".bak", std::ios::trunc) << "damaged";
    // Uses another host folder, since the run above has already used empty-1 and may have left a
    // copy in it.
    const ProgramRun fresh
        = Game("--until open --terms accept --host-dir '" + (scratch / "empty-2").string() + "'");
    EXPECT_EQ(fresh.exitCode, 0) << Errors();
    EXPECT_TRUE(Has(Lines(fresh.output), "session: open local-player level 1")) << fresh.output;
    EXPECT_TRUE(fs::exists(live.string() + ".damaged"));
    EXPECT_TRUE(fs::exists(live.string() + ".bak.damaged"));
}

TEST_F(OnlineSession, SurvivesAFaultyHost)
{
    // All the faults act in one run, with a fixed seed for the bot and twice the usual time limit.
    const ProgramRun run = Game("--autoplay --levels 5 --seed 3 --host-faults "
                                "delay=30,duplicate=0.5,reorder=0.5,drop=0.3,inline=0.3,save-fail=2",
        "data", 240);
    ASSERT_EQ(run.exitCode, 0) << Errors();
    const std::vector<std::string> lines = Lines(run.output);
    EXPECT_TRUE(Has(lines, "won 5 of 5")) << run.output;
    // One open and no blocked line: repeated, late or reordered host answers must not open the
    // session again or end it.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                  [](const std::string& l) { return l.rfind("session: open", 0) == 0; }),
        1);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                  [](const std::string& l) { return l.rfind("session: blocked", 0) == 0; }),
        0);

    std::ostringstream command;
    command << "'" << (fs::path(TARVO_BINARY_DIR) / "tarvo-profile").string() << "' check '"
            << LiveProfile().string() << "'";
    const ProgramRun check = RunProgram(command.str());
    EXPECT_EQ(check.exitCode, 0) << check.output;
    // The last cloud copy is the profile as it was left.
    std::string lastSaved;
    for (const std::string& line : lines) {
        // Later matches overwrite earlier ones, so the last save remains. The text after the final
        // space is the number: a line ending in "revision 17" gives "17".
        if (line.rfind("host: cloud saved local-player revision ", 0) == 0) {
            lastSaved = line.substr(line.rfind(' ') + 1);
        }
    }
    // The comma closes the number, so a saved revision 4 is not taken for a match in "revision
    // 42,". If no save was traced, the search is for "revision ,", which fails the test.
    EXPECT_NE(check.output.find("revision " + lastSaved + ","), std::string::npos)
        << check.output << lastSaved;
}

} // namespace
} // namespace tarvo::apptest
