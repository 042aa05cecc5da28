// tarvo-sim run as a designer tuning the economy would: the same flags give the same bytes, the
// table adds up to its totals, and bad flags are refused.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// Runs tarvo-sim as a separate process through a shell and judges it by its exit code and printed
// text. Program() gives the quoted start of the command, a test appends flags, and RunProgram
// hands back the exit code with the output. Lines and Numbers then turn that text into rows of
// integers that can be summed and compared. The tests share no state: the two that need a folder
// put the process id in its name and remove it as they finish.
std::string Quoted(const std::string& text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
}

// The result ends without a space, so whatever a caller appends must begin with one.
std::string Program()
{
    return Quoted((fs::path(TARVO_BINARY_DIR) / "tarvo-sim").string()) + " --assets "
        + Quoted(TARVO_ASSETS_DIR);
}

// getline drops the newline and adds no empty entry after a final one, so "a\nb\n" gives two
// lines. Empty lines in the middle are kept and count towards the size.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Takes a copy of the line because commas are overwritten with spaces, which lets table and CSV
// rows go through the same reader: "3,12" and "3  12" both give 3 and 12. Words that start with a
// letter are skipped, so level_p10 adds nothing.
std::vector<std::int64_t> Numbers(std::string line)
{
    for (char& c : line) {
        c = c == ',' ? ' ' : c;
    }
    std::vector<std::int64_t> numbers;
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        // isdigit is undefined for negative values, hence the cast of a possibly signed char.
        if (!word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) != 0 || word[0] == '-')) {
            numbers.push_back(std::stoll(word));
        }
    }
    return numbers;
}

TEST(SimTool, SameFlagsGiveTheSameBytesAndAnotherSeedDiffers)
{
    const std::string flags = " --players 6 --days 3 --seed 7 --sessions 2 --session-minutes 15";
    const auto first = tarvo::apptest::RunProgram(Program() + flags);
    const auto second = tarvo::apptest::RunProgram(Program() + flags);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(first.output, second.output);
    // The newline in front makes "check: ok" a whole last line, not the tail of a longer one.
    EXPECT_TRUE(first.output.ends_with("\ncheck: ok\n")) << first.output;
    const auto other = tarvo::apptest::RunProgram(
        Program() + " --players 6 --days 3 --seed 8 --sessions 2 --session-minutes 15");
    // A failed run would also print something different, so success is required before the outputs
    // are compared.
    ASSERT_EQ(other.exitCode, 0) << other.output;
    EXPECT_NE(first.output, other.output);
}

TEST(SimTool, DaysAddUpToTheTotalsAndCsvHoldsTheSameRows)
{
    const int players = 8;
    const int days = 4;
    const fs::path keep = fs::temp_directory_path() / ("tarvo-sim-test-" + std::to_string(::getpid()));
    // --keep accepts a new or empty folder, so leftovers under the same process id have to go
    // first.
    fs::remove_all(keep);
    const std::string flags = " --players " + std::to_string(players) + " --days " + std::to_string(days)
        + " --seed 3 --win-rate 0.5 --spread 0.3";
    const auto run = tarvo::apptest::RunProgram(Program() + flags + " --keep " + Quoted(keep.string()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> lines = Lines(run.output);
    // A header, one row a day, the totals and the check line: 4 days give 7 lines. It is fatal
    // because the indexing below relies on it.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(days + 3)) << run.output;
    EXPECT_EQ(Numbers(lines[0]).size(), 0u);
    EXPECT_NE(
        lines[0].find(
            "day attempts won coins_in coins_out boost_in boost_used spins chests items milestones outs "
            "wait_min level_p10 level_p50 level_p90 coins_p10 coins_p50 coins_p90"),
        std::string::npos)
        << lines[0];
    std::int64_t attempts = 0;
    std::int64_t won = 0;
    std::int64_t in = 0;
    std::int64_t out = 0;
    std::int64_t lastLevel = 0;
    for (int day = 1; day <= days; ++day) {
        const std::vector<std::int64_t> row = Numbers(lines[static_cast<std::size_t>(day)]);
        ASSERT_EQ(row.size(), 19u) << lines[static_cast<std::size_t>(day)];
        EXPECT_EQ(row[0], day);
        EXPECT_LE(row[2], row[1]);
        // Percentiles in order, and nobody goes back a level.
        EXPECT_LE(row[13], row[14]);
        EXPECT_LE(row[14], row[15]);
        EXPECT_LE(row[16], row[17]);
        EXPECT_LE(row[17], row[18]);
        // Compares the median level with the day before; 0 serves as the day before the first.
        EXPECT_GE(row[14], lastLevel);
        lastLevel = row[14];
        attempts += row[1];
        won += row[2];
        in += row[3];
        out += row[4];
    }
    const std::vector<std::int64_t> total = Numbers(lines[static_cast<std::size_t>(days + 1)]);
    ASSERT_EQ(total.size(), 5u) << lines[static_cast<std::size_t>(days + 1)];
    EXPECT_EQ(total[0], attempts);
    EXPECT_EQ(total[1], won);
    EXPECT_EQ(total[2], in);
    EXPECT_EQ(total[3], out);
    // A new profile starts with 100 coins.
    EXPECT_EQ(total[4], 100 * players + in - out);
    EXPECT_GT(won, 0);
    // Strictly more attempts than wins, so the run must include losses too.
    EXPECT_GT(attempts, won);
    EXPECT_EQ(lines.back(), "check: ok");

    // Every player's profile is kept (each with its backup).
    std::size_t profiles = 0;
    // extension() sees only the last suffix, so a backup stays out of the count as long as its
    // name ends in something other than .json.
    for (const auto& entry : fs::directory_iterator(keep)) {
        if (entry.path().extension() == ".json") {
            ++profiles;
        }
    }
    EXPECT_EQ(profiles, static_cast<std::size_t>(players));

    const auto csv = tarvo::apptest::RunProgram(Program() + flags + " --csv");
    ASSERT_EQ(csv.exitCode, 0) << csv.output;
    const std::vector<std::string> csvLines = Lines(csv.output);
    ASSERT_EQ(csvLines.size(), lines.size());
    EXPECT_EQ(csvLines[0].rfind("day,attempts,won,", 0), 0u) << csvLines[0];
    // The header was checked above. The last pass compares the check lines, where the table side
    // gives an empty list, so the CSV side must hold no numbers either.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(Numbers(csvLines[i]), Numbers(lines[i])) << csvLines[i];
    }
    fs::remove_all(keep);
}

TEST(SimTool, BadFlagsExitTwoWithTheReason)
{
    const fs::path full = fs::temp_directory_path() / ("tarvo-sim-full-" + std::to_string(::getpid()));
    fs::create_directories(full);
    // One foreign file makes the folder non-empty, which --keep has to refuse.
    std::ofstream(full / "other.txt") << "not a profile";
    const struct {
        std::string flags;
        std::string says;
    } cases[] = {
        {"--players 0", "--players"},
        {"--players 100001", "--players"},
        {"--days 0", "--days"},
        {"--days 366", "--days"},
        {"--win-rate 1.5", "--win-rate"},
        {"--spread -0.1", "--spread"},
        {"--sessions 0", "--sessions"},
        {"--sessions 4 --session-minutes 241", "--session-minutes 241"},
        {"--players ten", "--players"},
        {"--no-such-flag", "--no-such-flag"},
        {"--keep " + Quoted(full.string()), "not a new or empty folder"},
    };
    for (const auto& bad : cases) {
        // Standard error is merged in so the reason is found whichever stream carries it.
        const auto run = tarvo::apptest::RunProgram(Program() + " " + bad.flags + " 2>&1");
        EXPECT_EQ(run.exitCode, 2) << bad.flags << "\n" << run.output;
        EXPECT_NE(run.output.find(bad.says), std::string::npos) << bad.flags << "\n" << run.output;
        // No check line means the run was refused before it reached its closing verdict.
        EXPECT_EQ(run.output.find("check:"), std::string::npos) << bad.flags;
    }
    // Refusing the folder must leave its contents alone.
    EXPECT_TRUE(fs::exists(full / "other.txt"));
    fs::remove_all(full);

    const auto help = tarvo::apptest::RunProgram(Program() + " --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Player model:"), std::string::npos) << help.output;

    // Built without Program(), which would already add the real --assets folder.
    const auto broken = tarvo::apptest::RunProgram(Quoted((fs::path(TARVO_BINARY_DIR) / "tarvo-sim").string())
        + " --assets /nonexistent-assets --players 1 2>&1");
    EXPECT_NE(broken.exitCode, 0) << broken.output;
    EXPECT_EQ(broken.output.find("check: ok"), std::string::npos) << broken.output;
}

} // namespace
