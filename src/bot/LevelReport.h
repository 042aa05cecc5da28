#pragma once

// The level report's arithmetic: the bot's runs of each level, one per seed with and without
// boosters, folded into one row per level, written as a table, as CSV and as a chart.
//
// The difficulty index is 100 times the median, over the seeds played without boosters, of the
// share of the level's clock the bot used at its pace; a lost run counts as 150. An easy level
// sits near 20, a level that takes most of its clock near 90, and one lost on half its seeds
// at 125 or more.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvo {

class LevelReport {
public:
    struct Run {
        int level = 0;
        int seed = 0;
        bool boosters = true;
        bool won = false;
        int moves = 0;
        // Share of the clock used, 0 to 1 (1 for a loss).
        double clock = 1.0;
        // Sets still on the board when the clock ran out.
        int setsLeft = 0;
    };
    struct Row {
        int level = 0;
        int seeds = 0;
        int wins = 0; // without boosters
        int winsWithBoosters = 0;
        double medianMoves = 0.0;
        double movesP90 = 0.0;
        double medianClock = 0.0;
        // Median sets left over the losses; nothing when none was lost.
        std::optional<double> medianSetsLeft;
        double index = 0.0;
    };

    // Reads one run from what `tarvo --autoplay --levels 1 --stats` printed; nothing when the
    // output holds no finished level.
    [[nodiscard]] static std::optional<Run> ParseRun(const std::string& output);
    // One row per level, in level order.
    [[nodiscard]] static std::vector<Row> Rows(const std::vector<Run>& runs);
    [[nodiscard]] static std::string Table(const std::vector<Row>& rows);
    [[nodiscard]] static std::string Csv(const std::vector<Row>& rows);
    // "levels won in >= 95% of N seeds: K of L", counted without boosters.
    [[nodiscard]] static std::string EndingLine(const std::vector<Row>& rows, int seeds);
    // A chart over the level numbers: win rates as bars (without boosters dark, with them light
    // behind), the difficulty index as a line, the 95 % mark as a dashed line. Raises IoError when
    // the file cannot be written.
    static void Chart(const std::vector<Row>& rows, const std::filesystem::path& file);
};

} // namespace tarvo
