// The level report's rows from the bot's runs: wins with and without boosters, the move and
// clock medians, sets left at a loss, the index and the ending line.

#include <gtest/gtest.h>

#include <unistd.h>

#include "bot/LevelReport.h"

#include <filesystem>
#include <fstream>

namespace tarvo {
namespace {

using LevelRun = LevelReport::Run;

TEST(LevelReport, ReadsTheBotsLinesAndRefusesOutputWithoutALevel)
{
    // One run is put together from two lines: the level line gives the result and the moves, the
    // stats line the clock share and the sets left.
    const auto won = LevelReport::ParseRun("level 7: won moves 31 time 72.5\n"
                                           "stats level 7: clock 0.404 sets-left 0 boosters 1\n"
                                           "won 1 of 1\n");
    ASSERT_TRUE(won.has_value());
    EXPECT_EQ(won->level, 7);
    EXPECT_TRUE(won->won);
    EXPECT_EQ(won->moves, 31);
    EXPECT_DOUBLE_EQ(won->clock, 0.404);
    const auto lost = LevelReport::ParseRun("level 9: lost moves 80 time 200.0\n"
                                            "stats level 9: clock 1.000 sets-left 4 boosters 0\n");
    ASSERT_TRUE(lost.has_value());
    EXPECT_FALSE(lost->won);
    EXPECT_EQ(lost->setsLeft, 4);
    // A tally alone or a level that could not be played yields no run, so neither can slip into
    // the rows as a loss.
    EXPECT_FALSE(LevelReport::ParseRun("won 0 of 0\n").has_value());
    EXPECT_FALSE(LevelReport::ParseRun("level 3: unavailable\n").has_value());
}

// Two levels: the first won on all four seeds, the second lost on one without boosters.
TEST(LevelReport, FoldsTwoLevelsIntoRowsAndCountsTheGoodOnes)
{
    std::vector<LevelRun> runs;
    const double clocks[] = {0.2, 0.3, 0.4, 0.5};
    for (int seed = 1; seed <= 4; ++seed) {
        // Moves run from 11 to 14 and the clock from 0.2 to 0.5, all different, so that the median
        // and the 90th percentile fall between two values and show how they are interpolated.
        runs.push_back({.level = 1,
            .seed = seed,
            .boosters = false,
            .won = true,
            .moves = 10 + seed,
            .clock = clocks[seed - 1],
            .setsLeft = 0});
        // Runs with boosters have other moves and clocks on purpose: if they leaked into the
        // medians, the 12.5 moves expected below would drop.
        runs.push_back({.level = 1,
            .seed = seed,
            .boosters = true,
            .won = true,
            .moves = 9,
            .clock = 0.2,
            .setsLeft = 0});
        const bool lost = seed == 4;
        runs.push_back({.level = 2,
            .seed = seed,
            .boosters = false,
            .won = !lost,
            .moves = lost ? 90 : 30,
            .clock = lost ? 1.0 : 0.8,
            .setsLeft = lost ? 3 : 0});
        runs.push_back({.level = 2,
            .seed = seed,
            .boosters = true,
            .won = true,
            .moves = 30,
            .clock = 0.7,
            .setsLeft = 0});
    }
    const auto rows = LevelReport::Rows(runs);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].level, 1);
    EXPECT_EQ(rows[0].seeds, 4);
    EXPECT_EQ(rows[0].wins, 4);
    EXPECT_EQ(rows[0].winsWithBoosters, 4);
    EXPECT_DOUBLE_EQ(rows[0].medianMoves, 12.5);
    // The 90th percentile sits at 0.9 * 3 = 2.7 in the sorted moves 11, 12, 13, 14, so it is 13 +
    // 0.7 * 1 = 13.7.
    EXPECT_NEAR(rows[0].movesP90, 13.7, 1e-9);
    EXPECT_NEAR(rows[0].medianClock, 0.35, 1e-9);
    // Without a loss there is nothing to take a median of, so the value is absent rather than 0,
    // which would read as a loss with no sets left.
    EXPECT_FALSE(rows[0].medianSetsLeft.has_value());
    // The index here is the median clock share times 100: 0.35 gives 35.
    EXPECT_NEAR(rows[0].index, 35.0, 1e-9);

    EXPECT_EQ(rows[1].wins, 3);
    EXPECT_EQ(rows[1].winsWithBoosters, 4);
    ASSERT_TRUE(rows[1].medianSetsLeft.has_value());
    EXPECT_DOUBLE_EQ(*rows[1].medianSetsLeft, 3.0);
    EXPECT_NEAR(rows[1].index, 80.0, 1e-9) << "three wins at 0.8 and a loss: the median is a win's";

    // Only wins without boosters count: level 1 has 4 of 4, level 2 has 3 of 4, or 75%, although
    // it won all four with boosters.
    EXPECT_EQ(LevelReport::EndingLine(rows, 4), "levels won in >= 95% of 4 seeds: 1 of 2");
    const std::string csv = LevelReport::Csv(rows);
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
        "level,seeds,won,won_with_boosters,median_moves,p90_moves,median_clock_share,median_sets_left_at_"
        "loss,"
        "difficulty_index");
    // The line breaks on both sides pin the complete row, including the number of decimals. The
    // 72.0 is the 90th percentile of 30, 30, 30, 90: 30 + 0.7 * 60.
    EXPECT_NE(csv.find("\n2,4,3,4,30.0,72.0,0.800,3.0,80.0\n"), std::string::npos) << csv;

    const auto chart = std::filesystem::temp_directory_path()
        / ("tarvo-level-report-chart-" + std::to_string(::getpid()) + ".png");
    LevelReport::Chart(rows, chart);
    // Checks only that an image of some substance was written, not what it shows; a missing file
    // makes the size call throw, which also fails the test.
    EXPECT_GT(std::filesystem::file_size(chart), 1000u);
    std::filesystem::remove(chart);
}

} // namespace
} // namespace tarvo
