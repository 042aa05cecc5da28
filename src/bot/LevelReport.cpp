/*
 * Turns the text printed by played levels into a difficulty report. ParseRun reduces one program
 * output to a Run, Rows groups many runs by level into one Row of win counts, medians and a
 * difficulty index, and the remaining functions only present those rows as an aligned table, a
 * CSV, a closing sentence or a PNG chart. The rows come out in ascending level order, and Chart
 * relies on that to find its first and last level. The chart is painted pixel by pixel on a small
 * canvas with its own lettering, so it needs no font or window.
 */
#include "bot/LevelReport.h"

#include "platform/desktop/PngWriter.h"
#include "platform/desktop/RgbaImage.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>

namespace tarvo {

namespace {

// A lost run's share of the clock in the index: beyond the whole clock, so losses stand out.
constexpr double kLossShare = 1.5;
// The share of seeds a level must win without boosters to count in EndingLine, also drawn as the
// dashed mark in Chart. Both places spell out 95% as plain text, so a new value has to be changed
// there too.
constexpr double kWinShare = 0.95;

// Takes the values by copy because it sorts them. For 10, 20, 30, 40 and q 0.9 the position is
// 2.7, so the result is 30 * 0.3 + 40 * 0.7 = 37.
double Quantile(std::vector<double> values, double q)
{
    // Without this, size() - 1 would wrap around to a huge index. Callers therefore see 0 for a
    // level that has no runs without boosters.
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    // Nearest rank below, then linear between neighbours.
    const double at = q * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(std::floor(at));
    // At q = 1, or with a single value, low is already the last index, so high must not step past
    // it.
    const std::size_t high = std::min(low + 1, values.size() - 1);
    const double part = at - static_cast<double>(low);
    return values[low] * (1.0 - part) + values[high] * part;
}

// The chart's lettering: a 3 x 5 pixel font of the few characters it needs.
const std::map<char, std::array<const char*, 5>>& Glyphs()
{
    // Built once, on first use. Each glyph needs five rows of three characters, since Text reads
    // exactly that many, and only '#' paints a dot.
    static const std::map<char, std::array<const char*, 5>> glyphs = {
        {'0', {"###", "#.#", "#.#", "#.#", "###"}},
        {'1', {".#.", "##.", ".#.", ".#.", "###"}},
        {'2', {"###", "..#", "###", "#..", "###"}},
        {'3', {"###", "..#", ".##", "..#", "###"}},
        {'4', {"#.#", "#.#", "###", "..#", "..#"}},
        {'5', {"###", "#..", "###", "..#", "###"}},
        {'6', {"###", "#..", "###", "#.#", "###"}},
        {'7', {"###", "..#", ".#.", ".#.", ".#."}},
        {'8', {"###", "#.#", "###", "#.#", "###"}},
        {'9', {"###", "#.#", "###", "..#", "###"}},
        {'%', {"#.#", "..#", ".#.", "#..", "#.#"}},
        {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
        {'B', {"##.", "#.#", "##.", "#.#", "##."}},
        {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
        {'E', {"###", "#..", "##.", "#..", "###"}},
        {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
        {'I', {"###", ".#.", ".#.", ".#.", "###"}},
        {'L', {"#..", "#..", "#..", "#..", "###"}},
        {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
        {'O', {"###", "#.#", "#.#", "#.#", "###"}},
        {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
        {'S', {"###", "#..", "###", "..#", "###"}},
        {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
        {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
        {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
        {'W', {"#.#", "#.#", "###", "###", "#.#"}},
        {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
        {'>', {"#..", ".#.", "..#", ".#.", "#.."}},
        {'=', {"...", "###", "...", "###", "..."}},
        {'-', {"...", "...", "###", "...", "..."}},
        {'/', {"..#", "..#", ".#.", "#..", "#.."}},
    };
    return glyphs;
}

// A white, opaque RGBA picture with its origin at the top left. Line and Text paint through Box,
// and Box through Dot, so clipping at the edges happens in one place.
class Canvas {
public:
    Canvas(int w, int h)
    {
        image.width = w;
        image.height = h;
        image.pixels.assign(static_cast<std::size_t>(w * h * 4), 255);
    }
    void Dot(int x, int y, std::uint32_t rgb)
    {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
            return;
        }
        // Four bytes a pixel, row after row. The colour is 0xRRGGBB, and each cast keeps just the
        // low byte of the shifted value.
        const auto at = static_cast<std::size_t>((y * image.width + x) * 4);
        image.pixels[at] = static_cast<std::uint8_t>(rgb >> 16);
        image.pixels[at + 1] = static_cast<std::uint8_t>(rgb >> 8);
        image.pixels[at + 2] = static_cast<std::uint8_t>(rgb);
        image.pixels[at + 3] = 255;
    }
    // Corners may come in either order and both are included, so a box of no height still paints
    // one row.
    void Box(int x0, int y0, int x1, int y1, std::uint32_t rgb)
    {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
                Dot(x, y, rgb);
            }
        }
    }
    void Line(int x0, int y0, int x1, int y1, std::uint32_t rgb, int thick = 1, int dash = 0)
    {
        // One step per pixel along the longer axis leaves no gaps. The minimum of 1 keeps a line
        // whose ends coincide from dividing by zero.
        const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
        for (int i = 0; i <= steps; ++i) {
            // With dash 6, steps 0 to 5 are painted, 6 to 11 skipped, and so on.
            if (dash > 0 && (i / dash) % 2 == 1) {
                continue;
            }
            const int x = x0 + (x1 - x0) * i / steps;
            const int y = y0 + (y1 - y0) * i / steps;
            // A square brush around the point: thick 3 covers x - 1 to x + 1, thick 2 covers x - 1
            // to x.
            Box(x - thick / 2, y - thick / 2, x + (thick - 1) / 2, y + (thick - 1) / 2, rgb);
        }
    }
    // Text in the 3 x 5 font, scale pixels a dot; returns the width drawn.
    int Text(int x, int y, const std::string& text, std::uint32_t rgb, int scale = 3)
    {
        int at = x;
        for (const char raw : text) {
            const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
            const auto glyph = Glyphs().find(c);
            if (glyph != Glyphs().end()) {
                for (int gy = 0; gy < 5; ++gy) {
                    for (int gx = 0; gx < 3; ++gx) {
                        if (glyph->second[static_cast<std::size_t>(gy)][gx] == '#') {
                            Box(at + gx * scale, y + gy * scale, at + gx * scale + scale - 1,
                                y + gy * scale + scale - 1, rgb);
                        }
                    }
                }
            }
            // Three dots of glyph and one of gap. A character without a glyph, such as the space,
            // still advances, and the returned width includes the last gap.
            at += 4 * scale;
        }
        return at - x;
    }
    platform::RgbaImage image;
};

} // namespace

// The patterns must match the lines LevelObserver::EndLevel writes, and they match whole lines
// only. When the output holds several levels the last one wins; with no level line the result is
// empty. The booster count in the stats line is matched but not stored, so Run's boosters field is
// not set from it.
std::optional<LevelReport::Run> LevelReport::ParseRun(const std::string& output)
{
    static const std::regex levelLine(R"(^level (\d+): (won|lost) moves (\d+) time [0-9.]+$)");
    static const std::regex statsLine(
        R"(^stats level (\d+): clock ([0-9.]+) sets-left (\d+) boosters (\d+)$)");
    std::optional<Run> run;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_match(line, match, levelLine)) {
            // Starting from a fresh Run keeps the clock and sets of an earlier level from leaking
            // into this one. The stats line is accepted only after its level line and with the
            // same number.
            run = Run{};
            run->level = std::stoi(match[1]);
            run->won = match[2] == "won";
            run->moves = std::stoi(match[3]);
        } else if (run && std::regex_match(line, match, statsLine) && std::stoi(match[1]) == run->level) {
            run->clock = std::stod(match[2]);
            run->setsLeft = std::stoi(match[3]);
        }
    }
    return run;
}

std::vector<LevelReport::Row> LevelReport::Rows(const std::vector<Run>& runs)
{
    // The map sorts by level, which gives the rows their order. The pointers refer into runs,
    // which outlives this function's use of them.
    std::map<int, std::vector<const Run*>> byLevel;
    for (const Run& run : runs) {
        byLevel[run.level].push_back(&run);
    }
    std::vector<Row> rows;
    for (const auto& [level, levelRuns] : byLevel) {
        Row row;
        row.level = level;
        std::vector<double> moves;
        std::vector<double> clock;
        std::vector<double> shares;
        std::vector<double> setsLeft;
        int seedsWithout = 0;
        int seedsWith = 0;
        for (const Run* run : levelRuns) {
            // Runs with boosters count only towards winsWithBoosters; the medians and the index
            // describe play without them.
            if (run->boosters) {
                ++seedsWith;
                row.winsWithBoosters += run->won ? 1 : 0;
                continue;
            }
            ++seedsWithout;
            row.wins += run->won ? 1 : 0;
            moves.push_back(run->moves);
            clock.push_back(run->won ? run->clock : 1.0);
            // Losses weigh 1.0 in the clock median but 1.5 in the index. With wins at 0.4 and 0.6
            // and two losses, the median clock is (0.6 + 1.0) / 2 = 0.8 and the index 100 * (0.6 +
            // 1.5) / 2 = 105.
            shares.push_back(run->won ? run->clock : kLossShare);
            if (!run->won) {
                setsLeft.push_back(run->setsLeft);
            }
        }
        // The larger count, not the sum, because both kinds of run are shown against one number of
        // seeds: 20 runs without and 20 with boosters give 20.
        row.seeds = std::max(seedsWithout, seedsWith);
        row.medianMoves = Quantile(moves, 0.5);
        row.movesP90 = Quantile(moves, 0.9);
        row.medianClock = Quantile(clock, 0.5);
        // Left unset when nothing was lost, so that Table can print "-" and Csv an empty field
        // instead of a misleading 0.
        if (!setsLeft.empty()) {
            row.medianSetsLeft = Quantile(setsLeft, 0.5);
        }
        row.index = 100.0 * Quantile(shares, 0.5);
        rows.push_back(row);
    }
    return rows;
}

std::string LevelReport::Table(const std::vector<Row>& rows)
{
    std::string text = fmt::format("{:>5} {:>9} {:>9} {:>7} {:>7} {:>6} {:>9} {:>6}\n", "level", "won",
        "boosted", "moves", "p90", "clock", "sets-left", "index");
    for (const Row& row : rows) {
        // The widths repeat those of the header; the clock takes five places plus its percent sign
        // to fill the header's six.
        text += fmt::format("{:>5} {:>9} {:>9} {:>7.1f} {:>7.1f} {:>5.0f}% {:>9} {:>6.1f}\n", row.level,
            fmt::format("{}/{}", row.wins, row.seeds), fmt::format("{}/{}", row.winsWithBoosters, row.seeds),
            row.medianMoves, row.movesP90, 100.0 * row.medianClock,
            row.medianSetsLeft ? fmt::format("{:.1f}", *row.medianSetsLeft) : std::string("-"), row.index);
    }
    return text;
}

std::string LevelReport::Csv(const std::vector<Row>& rows)
{
    std::string text = "level,seeds,won,won_with_boosters,median_moves,p90_moves,median_clock_share,"
                       "median_sets_left_at_loss,difficulty_index\n";
    for (const Row& row : rows) {
        // The fields follow the order of the header above. The clock stays a fraction here, where
        // Table shows a percentage.
        text += fmt::format("{},{},{},{},{:.1f},{:.1f},{:.3f},{},{:.1f}\n", row.level, row.seeds, row.wins,
            row.winsWithBoosters, row.medianMoves, row.movesP90, row.medianClock,
            row.medianSetsLeft ? fmt::format("{:.1f}", *row.medianSetsLeft) : std::string(), row.index);
    }
    return text;
}

std::string LevelReport::EndingLine(const std::vector<Row>& rows, int seeds)
{
    int good = 0;
    for (const Row& row : rows) {
        // Each level is judged by its own seed count: 19 wins of 20 count, 18 do not. The seeds
        // parameter only appears in the text.
        good += row.seeds > 0 && row.wins >= kWinShare * row.seeds ? 1 : 0;
    }
    return fmt::format("levels won in >= 95% of {} seeds: {} of {}", seeds, good, rows.size());
}

void LevelReport::Chart(const std::vector<Row>& rows, const std::filesystem::path& file)
{
    constexpr int kWidth = 1400;
    constexpr int kHeight = 640;
    constexpr int kLeft = 90;
    constexpr int kRight = 90;
    constexpr int kTop = 70;
    constexpr int kBottom = 70;
    constexpr std::uint32_t kInk = 0x333333;
    constexpr std::uint32_t kGrid = 0xe4e4e4;
    constexpr std::uint32_t kWin = 0x2f7d4f;
    constexpr std::uint32_t kBoosted = 0xb9dcc5;
    constexpr std::uint32_t kIndex = 0xd0502a;
    constexpr std::uint32_t kMark = 0x3060c0;
    Canvas canvas(kWidth, kHeight);
    const int plotW = kWidth - kLeft - kRight;
    const int plotH = kHeight - kTop - kBottom;
    const int first = rows.empty() ? 1 : rows.front().level;
    const int last = rows.empty() ? 1 : rows.back().level;
    const int span = std::max(1, last - first + 1);
    // Each level number gets an equal slot, including numbers without a row, and xOf returns the
    // slot's middle. For levels 1 to 61 a slot is 1220 / 61 = 20 pixels, so level 1 sits at 90 +
    // 10 = 100.
    const double slot = static_cast<double>(plotW) / span;
    auto xOf = [&](int level) { return kLeft + static_cast<int>((level - first + 0.5) * slot); };
    // Win rates on the left axis (0 to 100 %), the index on the right (0 to 150).
    auto yOfShare = [&](double share) { return kTop + plotH - static_cast<int>(share * plotH); };
    // 150 is the index of a level whose median run is lost (100 * kLossShare), so the two have to
    // change together.
    auto yOfIndex = [&](double index) { return yOfShare(std::clamp(index, 0.0, 150.0) / 150.0); };

    for (int tick = 0; tick <= 100; tick += 25) {
        const int y = yOfShare(tick / 100.0);
        canvas.Line(kLeft, y, kLeft + plotW, y, kGrid);
        canvas.Text(kLeft - 60, y - 7, fmt::format("{}%", tick), kWin);
    }
    for (int tick = 0; tick <= 150; tick += 50) {
        canvas.Text(kLeft + plotW + 12, yOfIndex(tick) - 7, std::to_string(tick), kIndex);
    }
    canvas.Line(kLeft, yOfShare(kWinShare), kLeft + plotW, yOfShare(kWinShare), kMark, 1, 6);
    // At least 1, so bars stay visible when many levels make the slots narrow.
    const int barHalf = std::max(1, static_cast<int>(slot * 0.35));
    for (const Row& row : rows) {
        const int x = xOf(row.level);
        // A double makes the divisions below fractional, and the minimum of 1 avoids dividing by
        // zero.
        const double seeds = std::max(1, row.seeds);
        // The boosted bar goes first and is about twice as wide, so it still shows at the sides
        // when the plain bar in front is as tall.
        canvas.Box(x - barHalf, yOfShare(row.winsWithBoosters / seeds), x + barHalf, yOfShare(0.0), kBoosted);
        canvas.Box(x - barHalf / 2, yOfShare(row.wins / seeds), x + barHalf / 2, yOfShare(0.0), kWin);
        if (row.level % 10 == 0 || row.level == first) {
            canvas.Line(x, yOfShare(0.0), x, yOfShare(0.0) + 6, kInk);
            canvas.Text(x - 8, yOfShare(0.0) + 12, std::to_string(row.level), kInk);
        }
    }
    // Starts at the second row, as each piece joins a row to the one before; a single row draws no
    // index line.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        canvas.Line(xOf(rows[i - 1].level), yOfIndex(rows[i - 1].index), xOf(rows[i].level),
            yOfIndex(rows[i].index), kIndex, 3);
    }
    // The axes come after the bars and the index line so that neither paints over them.
    canvas.Line(kLeft, kTop, kLeft, kTop + plotH, kInk, 2);
    canvas.Line(kLeft, kTop + plotH, kLeft + plotW, kTop + plotH, kInk, 2);
    canvas.Line(kLeft + plotW, kTop, kLeft + plotW, kTop + plotH, kInk, 2);
    // The legend, along the top.
    int at = kLeft;
    canvas.Box(at, 25, at + 24, 40, kWin);
    // Text returns its width, so each entry starts where the last one ended: "WON" is 3 * 12 = 36
    // wide, which moves at from 90 to 160, and the gap of 40 makes it 200.
    at += 34 + canvas.Text(at + 34, 25, "WON", kInk);
    at += 40;
    canvas.Box(at, 25, at + 24, 40, kBoosted);
    at += 34 + canvas.Text(at + 34, 25, "WON WITH BOOSTERS", kInk);
    at += 40;
    canvas.Line(at, 33, at + 24, 33, kIndex, 3);
    at += 34 + canvas.Text(at + 34, 25, "INDEX", kInk);
    at += 40;
    canvas.Line(at, 33, at + 24, 33, kMark, 1, 6);
    canvas.Text(at + 34, 25, "95%", kInk);
    canvas.Text(kLeft + plotW / 2 - 40, kHeight - 30, "LEVELS", kInk);
    platform::PngWriter::Write(file, canvas.image);
}

} // namespace tarvo
