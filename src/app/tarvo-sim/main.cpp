// Economy tool: `tarvo-sim` lets many new players play the real levels and collect the real
// rewards for a number of days on a simulated clock, each with their own profile, and prints one
// row of figures per day, the totals and a check that every coin is accounted for and every
// profile reads back valid (see EconomySim.h for the player model). Same flags, same output.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "bot/EconomySim.h"
#include "platform/BuildVersion.h"
#include "platform/desktop/DesktopApp.h"

namespace {

namespace fs = std::filesystem;
using tarvo::EconomySim;

// The order must match the values in RowOf, one name for each. Table sizes its columns from this
// header row, so a longer data row would index past the widths.
constexpr const char* kColumns[] = {"day", "attempts", "won", "coins_in", "coins_out", "boost_in",
    "boost_used", "spins", "chests", "items", "milestones", "outs", "wait_min", "level_p10", "level_p50",
    "level_p90", "coins_p10", "coins_p50", "coins_p90"};

// Turns one day's figures into text cells in the order of kColumns. The day passed in is the
// printed number, which starts at 1.
std::vector<std::string> RowOf(std::int32_t day, const EconomySim::Day& d)
{
    std::vector<std::int64_t> values = {day, d.attempts, d.won, d.coinsIn, d.coinsOut, d.boostIn, d.boostUsed,
        d.spins, d.chests, d.items, d.milestones, d.outs, d.waitMinutes, d.levelP10, d.levelP50, d.levelP90,
        d.coinsP10, d.coinsP50, d.coinsP90};
    std::vector<std::string> row;
    row.reserve(values.size());
    for (const std::int64_t value : values) {
        row.push_back(std::to_string(value));
    }
    return row;
}

// Space-aligned columns, or plain commas for --csv.
std::string Table(const std::vector<std::vector<std::string>>& rows, bool csv)
{
    // Needs at least one row; main puts the header in first. The widest cell of each column sets
    // its width.
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            widths[i] = std::max(widths[i], row[i].size());
        }
    }
    std::ostringstream out;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (csv) {
                // Cells are joined without quoting, which holds as long as they are whole numbers
                // or header names without commas.
                out << (i > 0 ? "," : "") << row[i];
            } else {
                // Pads on the left so that numbers line up on their last digit: 42 in a column 8
                // wide gets six spaces before it.
                out << (i > 0 ? " " : "") << std::string(widths[i] - row[i].size(), ' ') << row[i];
            }
        }
        out << '\n';
    }
    return out.str();
}

} // namespace

// Exit codes: 0 when the check passes, 1 when it fails or the simulation throws, 2 for bad
// arguments or an unusable --keep folder.
int main(int argc, char** argv)
{
    if (platform::BuildVersion::Answer(argc, argv)) {
        return 0;
    }
    CLI::App app{"Tarvo economy simulator: new players play the real levels for a number of days"};
    app.footer(std::string(EconomySim::ModelText));
    // The values used when a flag is absent come from this struct, while the defaults named in the
    // help texts below are typed by hand; change both together.
    EconomySim::Options options;
    bool csv = false;
    std::string keep;
    std::string assets;
    app.add_option("--players", options.players, "players (default 100)")->check(CLI::Range(1, 100000));
    app.add_option("--days", options.days, "days (default 7)")->check(CLI::Range(1, 365));
    app.add_option("--seed", options.seed, "seed of the game's generator (default 1)");
    app.add_option("--sessions", options.sessions, "sessions a day (default 3)")->check(CLI::Range(1, 48));
    app.add_option("--session-minutes", options.sessionMinutes, "minutes of play a session (default 10)")
        ->check(CLI::Range(1, 960));
    app.add_option("--win-rate", options.winRate, "mean chance to win a level (default 0.8)")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--spread", options.spread, "a player's chance lies in rate +- spread (default 0.1)")
        ->check(CLI::Range(0.0, 1.0));
    app.add_flag("--csv", csv, "the same rows, separated by commas");
    app.add_option("--keep", keep, "keep the profiles in this folder (new or empty)");
    app.add_option("--assets", assets, "the assets folder (default: the game's own)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports --help through the same exception with code 0; its other codes are folded
        // into 2, which leaves 1 for a failed check.
        const int code = app.exit(error);
        return code == 0 ? 0 : 2;
    }
    // The sessions share 16 hours, or 960 minutes: 3 a day leave 320 each, 7 leave 137 after
    // rounding down. The range check on --sessions rules out a division by zero.
    const std::int32_t longest = 16 * 60 / options.sessions;
    if (options.sessionMinutes > longest) {
        std::cerr << fmt::format(
            "tarvo-sim: --session-minutes {} overlaps the next session: {} sessions a day leave at most {}\n",
            options.sessionMinutes, options.sessions, longest);
        return 2;
    }

    // Empty until a folder has been chosen, which the catch block uses to tell whether there is
    // anything to delete.
    fs::path folder;
    std::error_code error;
    if (!keep.empty()) {
        folder = keep;
        // Old profiles must not mix with new ones. An existing folder whose contents cannot be
        // read is refused too, since is_empty then returns false.
        if (fs::exists(folder, error) && (!fs::is_directory(folder, error) || !fs::is_empty(folder, error))) {
            std::cerr << "tarvo-sim: --keep " << keep << " is not a new or empty folder\n";
            return 2;
        }
        fs::create_directories(folder, error);
        if (error) {
            std::cerr << "tarvo-sim: cannot create " << keep << ": " << error.message() << '\n';
            return 2;
        }
    }
    try {
        if (folder.empty()) {
            folder = EconomySim::ScratchFolder("tarvo-sim-");
        }
        const fs::path root = assets.empty() ? platform::DesktopApp::FindAssets() : fs::path(assets);
        EconomySim::Verdict verdict;
        std::vector<std::vector<std::string>> rows;
        rows.emplace_back(std::begin(kColumns), std::end(kColumns));
        EconomySim::Day total;
        {
            // The inner scope destroys the simulator before its folder is deleted below. Start
            // comes before the first day, and Check after the last, while the profiles are still
            // there.
            EconomySim sim(root, folder, options);
            sim.Start();
            for (std::int32_t day = 1; day <= options.days; ++day) {
                // PlayDay counts days from 0, the printed rows from 1.
                const EconomySim::Day figures = sim.PlayDay(day - 1);
                rows.push_back(RowOf(day, figures));
                // Only the sums needed for the totals line and the coin check are kept;
                // percentiles of single days could not be added up.
                total.attempts += figures.attempts;
                total.won += figures.won;
                total.coinsIn += figures.coinsIn;
                total.coinsOut += figures.coinsOut;
            }
            verdict = sim.Check();
        }
        if (keep.empty()) {
            // The error_code form keeps a failed clean-up from throwing, so the figures are still
            // printed.
            fs::remove_all(folder, error);
        }
        std::cout << Table(rows, csv);
        std::cout << fmt::format("total attempts {} won {} coins_in {} coins_out {} coins_held {}\n",
            total.attempts, total.won, total.coinsIn, total.coinsOut, verdict.coinsHeld);
        // Coins held at the end must equal those at the start plus in minus out: 5000 + 1200 - 700
        // has to leave 5500. This is tested only if Check passed, so that the owner and reason of
        // an earlier failure are not overwritten.
        if (verdict.ok && verdict.coinsHeld != verdict.coinsAtStart + total.coinsIn - total.coinsOut) {
            verdict.ok = false;
            // The mismatch is in the sum over the players, so no single profile can be named.
            verdict.owner = "-";
            verdict.reason = fmt::format(
                "coins held {} differ from {} at start + in - out", verdict.coinsHeld, verdict.coinsAtStart);
        }
        if (!verdict.ok) {
            std::cout << "check: failed " << verdict.owner << ' ' << verdict.reason << '\n';
            return 1;
        }
        std::cout << "check: ok\n";
        return 0;
    } catch (const std::exception& failure) {
        // A folder given with --keep is left as it is after a failure; only a scratch folder is
        // removed.
        if (keep.empty() && !folder.empty()) {
            fs::remove_all(folder, error);
        }
        std::cerr << "tarvo-sim: " << failure.what() << '\n';
        return 1;
    }
}
