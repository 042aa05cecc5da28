#pragma once

// The economy simulator behind tarvo-sim: many new players, each with their own profile store in
// one folder, play the real levels and collect the real rewards day after day on a simulated
// clock, with no window. Every change goes through the player data facade and the home screen's
// rules, exactly as the screens make it, so the figures are the game's own.
//
// The player model (the same text is tarvo-sim's help):
//   - A player's win chance is drawn once, uniform in rate +- spread (kept within 0 to 1).
//   - Each day has the given number of sessions, spread evenly from 07:00 over 16 hours; a session
//     lasts the given minutes of play. A level starts only while the session has time left.
//   - At home, before every level, the player claims everything pending (wheel spins, victory
//     chests, rank rewards), opens the star chest whenever the stars allow, unlocks stamps, claims
//     full stamps and takes reached milestones.
//   - A player with no life (and no infinite lives) who wants to play is out: the session ends,
//     and the minutes to the next life are counted as waiting.
//   - After a lost level the player uses one booster on the retry if holding any (+0.15 win
//     chance), and otherwise buys one for 400 coins when the coins allow.
//   - A level that runs out of time is resumed once (400 coins, one more minute, another draw of
//     the win chance) when the coins cover it.
//   - A won level takes 40% to 100% of its clock, a lost one all of it. Every match made is
//     recorded (rank experience, the album drop draw); a lost level makes a random number of
//     matches short of the goal. Each match lands a combo star with chance 1/3.
//   - A lost level costs a life when the player leaves it.
//
// Seeded: the same options give the same figures. Main thread only (the facade is static).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/GamePlaySetting.h"
#include "platform/WallClock.h"
#include "session/HomeContent.h"

namespace tarvo {

class EconomySim {
public:
    struct Options {
        std::int32_t players = 100;
        std::int32_t days = 7;
        std::uint64_t seed = 1;
        std::int32_t sessions = 3;
        std::int32_t sessionMinutes = 10;
        double winRate = 0.8;
        double spread = 0.1;
    };

    // One day's figures over every player. Percentiles are nearest-rank, at the day's end.
    struct Day {
        std::int64_t attempts = 0;
        std::int64_t won = 0;
        std::int64_t coinsIn = 0;
        std::int64_t coinsOut = 0;
        std::int64_t boostIn = 0;
        std::int64_t boostUsed = 0;
        std::int64_t spins = 0;
        std::int64_t chests = 0;
        std::int64_t items = 0;
        std::int64_t milestones = 0;
        std::int64_t outs = 0;
        std::int64_t waitMinutes = 0;
        std::int32_t levelP10 = 0;
        std::int32_t levelP50 = 0;
        std::int32_t levelP90 = 0;
        std::int32_t coinsP10 = 0;
        std::int32_t coinsP50 = 0;
        std::int32_t coinsP90 = 0;
    };

    struct Verdict {
        bool ok = true;
        std::string owner;
        std::string reason;
        // Coins held over every profile, as read back from the files.
        std::int64_t coinsHeld = 0;
        // The coins the new profiles started with, over every player.
        std::int64_t coinsAtStart = 0;
    };

    // Reads the tuning record, the home content and the levels from the assets folder; FormatError
    // or IoError when they are broken. The profiles are written into folder, which must exist.
    EconomySim(const std::filesystem::path& assetsRoot, std::filesystem::path folder, const Options& options);
    ~EconomySim();
    EconomySim(const EconomySim&) = delete;
    EconomySim& operator=(const EconomySim&) = delete;

    // Seeds the game's generator, creates the players' profiles and draws their win chances.
    void Start();
    // Plays one day (0 first) for every player in turn.
    [[nodiscard]] Day PlayDay(std::int32_t day);
    // One player's day; figures add up into into. For the benchmark and PlayDay.
    void PlayPlayerDay(std::size_t player, std::int32_t day, Day& into);
    // Reads every profile back from its file and checks it and its coins.
    [[nodiscard]] Verdict Check() const;

    [[nodiscard]] std::size_t PlayerCount() const noexcept { return players.size(); }
    [[nodiscard]] static std::string OwnerOf(std::size_t player);
    // A new, empty folder named prefix + the process id, in memory when /dev/shm is there.
    [[nodiscard]] static std::filesystem::path ScratchFolder(std::string_view prefix);

    // The player model as text, for the program's help.
    static constexpr std::string_view ModelText
        = "Player model: a player's win chance is drawn once, uniform in P +- W (kept within 0 to 1).\n"
          "Each day has K sessions spread evenly from 07:00 over 16 hours, each M minutes of play; a\n"
          "level starts only while the session has time left. At home, before every level, the player\n"
          "claims everything pending (wheel spins, victory chests, rank rewards), opens the star chest\n"
          "whenever the stars allow, unlocks stamps, claims full stamps and takes reached milestones.\n"
          "A player with no life who wants to play is out: the session ends and the minutes to the\n"
          "next life count as waiting. After a lost level the player uses one booster on the retry\n"
          "when holding one (+0.15 win chance), else buys one for 400 coins when the coins allow. A\n"
          "level that runs out of time is resumed once (400 coins: one more minute and another draw\n"
          "of the win chance) when the coins cover it. A won level takes 40% to 100% of its clock, a\n"
          "lost one all of it (and the resumed minute); every match is recorded\n"
          "(rank experience, the album drop draw), a lost level falls short of its goal by a random\n"
          "number of matches, and each match lands a combo star with chance 1/3. Leaving a lost\n"
          "level costs a life. Columns: spins, chests (star and victory chests), items (album items\n"
          "collected) and milestones count claims; outs count the times a player wanted to play with\n"
          "no life; coins_out holds resumes and bought boosters; percentiles are nearest-rank over the\n"
          "players at the day's end.";

private:
    struct Player {
        std::string owner;
        double winChance = 0.8;
        bool lostLast = false;
        std::int64_t coinsIn = 0;
        std::int64_t coinsOut = 0;
        std::int32_t startCoins = 0;
        std::int32_t level = 1;
        std::int32_t coins = 0;
    };

    void Fail(const std::string& owner, const std::string& reason);
    void Claim(const std::string& key, Day& into, Player& player);
    void VisitHome(Day& into, Player& player);

    Options options;
    std::filesystem::path folder;
    GamePlaySetting setting;
    HomeContent content;
    platform::SettableWallClock clock;
    std::vector<Player> players;
    std::int64_t startTicks = 0;
    std::uint64_t failedToken = 0;
    // The first fault seen while playing: a change the rules should have made was refused.
    std::string failedOwner;
    std::string failedReason;
};

} // namespace tarvo
