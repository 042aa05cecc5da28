/*
 * Simulates a group of player accounts over days, using the real profile store, home rewards,
 * lives and level rules, while wins, times and stars are drawn at random instead of played on a
 * board. Start creates the profiles, PlayDay takes the players one after another through a day and
 * sums up the results, and Check reopens the files and compares their coins with a separate tally.
 * PlayerData holds one bound profile at a time, so a player's day binds it at the start and clears
 * it at the end. The first failure is kept and stops further sessions.
 */
#include "bot/EconomySim.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "level/EngineLevelSource.h"
#include "level/LevelCatalog.h"
#include "platform/Errors.h"
#include "platform/Random.h"
#include "platform/Ticks.h"
#include "platform/engine/assets/Assets.h"
#include "profile/AccountProfileStore.h"
#include "profile/LivesManager.h"
#include "profile/PlayerData.h"
#include "profile/PlayerProfile.h"
#include "profile/ProfileFields.h"
#include "session/BuyBoostView.h"
#include "session/FailView.h"
#include "session/HomeRules.h"
#include "session/LevelRules.h"

namespace tarvo {

using TarvoIntegration::AccountProfileStore;
using TarvoIntegration::LivesManager;
using TarvoIntegration::PlayerData;
using TarvoIntegration::ProfileFields;

namespace {

// 2027-01-04 00:00 UTC, a Monday: the first simulated day.
constexpr std::int64_t kFirstDayTicks
    = platform::kUnixEpochTicks + 1'798'934'400LL * platform::kTicksPerSecond;
// Sessions are spread from 07:00 over 16 waking hours, so none starts at or after 23:00.
constexpr std::int64_t kDayStart = 7 * platform::kTicksPerHour;
constexpr std::int64_t kWakingTicks = 16 * platform::kTicksPerHour;
// Added to the win chance for one attempt: 0.50 becomes 0.65, with a cap at 1.
constexpr double kBoosterGain = 0.15;
// A match earns a star when a draw from 0 to 2 gives 0, so about one in three.
constexpr std::int32_t kStarChance = 3;
// Profile fields holding the booster counts, in the order they are used up: a Freeze goes only
// when no Hint or Shuffle is left.
constexpr const char* kBoosters[3] = {"Hint", "Shuffle", "Freeze"};
constexpr const char* kBoosterItems[3] = {"101", "102", "103"};

std::int64_t SecondsToTicks(double seconds)
{
    // Rounding keeps a product that lands just under a whole tick from losing that tick, as a
    // plain cast would.
    return static_cast<std::int64_t>(std::llround(seconds * static_cast<double>(platform::kTicksPerSecond)));
}

// Sorts the caller's vector in place and returns the value at the percentage rounded up to a whole
// rank. For 25 values and 10 percent, (250 + 99) / 100 gives rank 3, the third smallest. The clamp
// keeps 0 percent on the first value.
std::int32_t NearestRank(std::vector<std::int32_t>& values, std::int32_t percent)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t count = values.size();
    std::size_t rank = (static_cast<std::size_t>(percent) * count + 99) / 100;
    rank = std::clamp<std::size_t>(rank, 1, count);
    return values[rank - 1];
}

TarvoIntegration::ProgressSettings Progress(const GamePlaySetting& setting)
{
    return {setting.luckySpinProgressMax, setting.rewardVictoryProgressMax, setting.rankStep,
        setting.rankRewardBonus};
}

} // namespace

EconomySim::EconomySim(
    const std::filesystem::path& assetsRoot, std::filesystem::path profileFolder, const Options& given)
    : options(given)
    , folder(std::move(profileFolder))
{
    platform::Assets assets(assetsRoot);
    setting = GamePlaySetting::FromJson(*assets.LoadRecord("settings/GamePlaySetting"));
    HomeContent::CheckSetting(setting, "settings/GamePlaySetting.json");
    content = HomeContent::Load(assets);
    LevelCatalog::UseSource(std::make_unique<EngineLevelSource>(assets.Root()));
    // The result is dropped. Resolving a level here means that an exception from the level data
    // comes out of the constructor, before any player is simulated.
    static_cast<void>(LevelCatalog::Resolve(1));
    startTicks = kFirstDayTicks;
}

EconomySim::~EconomySim()
{
    // The session is static and the subscribed callback captures this, so both have to be released
    // before the object goes.
    PlayerData::ClearSession();
    PlayerData::Failed().Unsubscribe(failedToken);
}

std::string EconomySim::OwnerOf(std::size_t player)
{
    return fmt::format("sim-{:06}", player + 1);
}

// Prefers /dev/shm, which is held in memory on Linux, because the simulation writes profiles
// constantly. The process id keeps parallel runs apart, and a folder left under the same name is
// emptied first. Failure to remove is ignored, but failure to create throws.
std::filesystem::path EconomySim::ScratchFolder(std::string_view prefix)
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
        ? std::filesystem::path("/dev/shm")
        : std::filesystem::temp_directory_path();
    const std::filesystem::path made = base / (std::string(prefix) + std::to_string(::getpid()));
    std::filesystem::remove_all(made, error);
    std::filesystem::create_directories(made);
    return made;
}

void EconomySim::Start()
{
    // The draws share one random stream, so adding, removing or moving a draw changes every result
    // after it for the same seed.
    platform::Random::Seed(options.seed);
    PlayerData::ResetStatics();
    failedToken = PlayerData::Failed().Subscribe([this] {
        const AccountProfileStore* store = PlayerData::Store();
        // The dash stands in when no store is bound: Fail needs a non-empty owner, since an empty
        // one would read as no failure.
        Fail(store != nullptr ? store->OwnerId() : std::string("-"), "the profile could not be saved");
    });
    players.clear();
    players.reserve(static_cast<std::size_t>(options.players));
    for (std::int32_t i = 0; i < options.players; ++i) {
        Player player;
        player.owner = OwnerOf(static_cast<std::size_t>(i));
        const double draw = static_cast<double>(platform::Random::Fraction());
        // Spreads the chance evenly around winRate: with 0.6 and a spread of 0.2, a draw of 0
        // gives 0.4, 0.5 gives 0.6, and one near 1 gives almost 0.8.
        player.winChance = std::clamp(options.winRate + options.spread * (2.0 * draw - 1.0), 0.0, 1.0);
        // A first update writes the new profile's file.
        AccountProfileStore store(folder.string(), player.owner);
        store.Update([](platform::Json&) {}, false);
        // The opening balance is the base of the coin tally that Check compares with the file.
        player.startCoins = ProfileFields::Integer(store.View(), "Coin");
        player.coins = player.startCoins;
        player.level = ProfileFields::Integer(store.View(), "Level");
        players.push_back(std::move(player));
    }
}

void EconomySim::Fail(const std::string& owner, const std::string& reason)
{
    // Keeps the first failure, as later ones may just follow from it. A non-empty failedOwner is
    // also the stop flag that the session, level and match loops test.
    if (failedOwner.empty()) {
        failedOwner = owner;
        failedReason = reason;
    }
}

// Takes one pending reward and books it. The rewards are read before the claim, while they are
// still pending, and booked only once the store confirms the key was applied, so a refused claim
// never enters the tally. A key with nothing pending is passed over without a failure.
void EconomySim::Claim(const std::string& key, Day& into, Player& player)
{
    const std::optional<platform::Json> rewards = PlayerData::PendingRewards(key);
    if (!rewards) {
        return;
    }
    if (!PlayerData::Claim(key) || !PlayerData::Store()->WasApplied(key)) {
        Fail(player.owner, "the claim of " + key + " was refused");
        return;
    }
    for (const auto& [id, count] : rewards->items()) {
        const std::int64_t amount = count.get<std::int64_t>();
        // Id 1 is coins and goes to both the day and the player; the player's sum is what Check
        // relies on. Any other id counts as boosters.
        if (id == "1") {
            into.coinsIn += amount;
            player.coinsIn += amount;
        } else {
            into.boostIn += amount;
        }
    }
    if (key.starts_with("spin:")) {
        ++into.spins;
    } else if (key.starts_with("victory:") || key.starts_with("chest:")) {
        ++into.chests;
    } else if (key.starts_with("milestone:")) {
        ++into.milestones;
    }
}

void EconomySim::VisitHome(Day& into, Player& player)
{
    // What the level left pending; a claim that fails stops the round (it is reported).
    for (std::size_t guard = 0; guard < 64; ++guard) {
        const std::optional<std::string> key = PlayerData::Pending("");
        if (!key || !failedOwner.empty()) {
            break;
        }
        Claim(*key, into, player);
    }
    const std::int32_t cost = setting.openChestNumber;
    // Star is read again on each turn, so several chests can open in one visit: at 20 stars each,
    // 45 stars open two and leave 5. A cost of zero would always be covered and never end the
    // loop, hence the test for it.
    while (failedOwner.empty() && cost > 0 && PlayerData::GetInt("Star", 0) >= cost) {
        const std::optional<std::string> chest = HomeRules::OpenChest(cost, setting.openChestReward);
        if (!chest) {
            Fail(player.owner, "the chest did not open");
            break;
        }
        Claim(*chest, into, player);
    }
    const std::int32_t level = PlayerData::GetInt("Level", 1);
    // Copied by value, because content is shared by all players while the state filled in here
    // belongs to the bound one.
    for (StampData stamp : content.stamps) {
        stamp.stampState = PlayerData::GetInt(fmt::format("StampState{}", stamp.stampID), 0);
        if (HomeRules::UnlockStamp(stamp, level)) {
            // Updating the copy lets a stamp unlocked on this visit go straight on to the
            // full-stamp test below.
            stamp.stampState = 1;
        }
        if (stamp.stampState == 1
            && PlayerData::GetInt(fmt::format("StampProgress{}", stamp.stampID), 0)
                == HomeContent::ItemsPerStamp) {
            if (const std::optional<std::string> key
                = HomeRules::ClaimStamp(stamp.stampID, setting.unlockStampReward)) {
                Claim(*key, into, player);
            } else {
                Fail(player.owner, fmt::format("the full stamp {} could not be claimed", stamp.stampID));
            }
        }
    }
    for (MileStoneItem item : content.milestones) {
        item.gotReward = PlayerData::GetInt(fmt::format("GotReward{}", item.mileStoneID), 0);
        item.progressValue = level;
        // No key here simply means there is nothing to take, unlike the full stamp above, where a
        // missing key is a failure.
        if (const std::optional<std::string> key
            = HomeRules::TakeMilestone(item, level, setting.openChestReward)) {
            Claim(*key, into, player);
        }
    }
}

// Plays one player's sessions for one day. The profile is opened from its file again each day, so
// progress carries over on disk, while Player keeps the win chance, the last result and the coin
// tally.
void EconomySim::PlayPlayerDay(std::size_t index, std::int32_t day, Day& into)
{
    Player& player = players.at(index);
    auto store = std::make_shared<AccountProfileStore>(folder.string(), player.owner);
    if (store->RequiresRecovery()) {
        Fail(player.owner, "the profile was read from its backup");
        return;
    }
    PlayerData::Bind(store);
    PlayerData::Ready();
    LivesManager lives(clock);
    const TarvoIntegration::ProgressSettings progress = Progress(setting);
    // Four sessions give a gap of four hours and starts at 07:00, 11:00, 15:00 and 19:00. The
    // count must be at least 1, as it divides.
    const std::int64_t gap = kWakingTicks / options.sessions;
    const double budget = options.sessionMinutes * 60.0;
    for (std::int32_t session = 0; session < options.sessions && failedOwner.empty(); ++session) {
        const std::int64_t start = startTicks + day * platform::kTicksPerDay + kDayStart + session * gap;
        double elapsed = 0.0;
        // The budget is tested only between levels, so a level begun just before the end is still
        // played out.
        while (elapsed < budget && failedOwner.empty()) {
            // The clock has to be set before the lives are brought up to date, because
            // LivesManager was built on it.
            clock.SetUtc(start + SecondsToTicks(elapsed));
            VisitHome(into, player);
            lives.InitializeAccount();
            if (!lives.HasInfiniteLives() && lives.lives <= 0) {
                ++into.outs;
                // Out of lives ends this session but not the day; a later session tries again. The
                // wait is rounded up, so 61 seconds count as 2 minutes.
                into.waitMinutes += static_cast<std::int64_t>(std::ceil(lives.secondsToNextLife / 60.0));
                break;
            }
            const std::int32_t level = PlayerData::GetInt("Level", 1);
            const LevelData data = LevelCatalog::Resolve(level);
            double chance = player.winChance;
            if (player.lostLast) {
                for (const char* booster : kBoosters) {
                    if (PlayerData::GetInt(booster, 0) > 0) {
                        if (!PlayerData::Add(booster, -1)) {
                            Fail(player.owner, fmt::format("the {} booster could not be used", booster));
                        }
                        ++into.boostUsed;
                        chance = std::min(1.0, chance + kBoosterGain);
                        // One booster per attempt at most, and only after a loss.
                        break;
                    }
                }
            }
            bool win = static_cast<double>(platform::Random::Fraction()) < chance;
            LevelRules rules;
            rules.Begin(data.totalProductCount, data.time);
            double seconds = static_cast<double>(rules.timerMax);
            // Out of time: the player buys the extra minute once when the coins cover it.
            if (!win && PlayerData::GetInt("Coin", 0) >= FailView::kResumeCost) {
                if (!PlayerData::Add("Coin", -FailView::kResumeCost)) {
                    Fail(player.owner, "the resume could not be paid");
                }
                into.coinsOut += FailView::kResumeCost;
                player.coinsOut += FailView::kResumeCost;
                win = static_cast<double>(platform::Random::Fraction()) < chance;
                seconds += win ? LevelRules::kResumeTime * static_cast<double>(platform::Random::Fraction())
                               : LevelRules::kResumeTime;
            } else if (win) {
                // A win on the first draw takes between 40 and 100 percent of the timer: 120 to
                // 300 seconds of 300.
                seconds *= 0.4 + 0.6 * static_cast<double>(platform::Random::Fraction());
            }
            // A lost level still records the matches made before it ended, always fewer than the
            // full count.
            const std::int32_t matches
                = win ? data.totalProductCount : platform::Random::Range(0, data.totalProductCount);
            std::int32_t stars = 0;
            for (std::int32_t match = 0; match < matches && failedOwner.empty(); ++match) {
                if (!PlayerData::RecordMatch(progress)) {
                    Fail(player.owner, "a match was not recorded");
                    break;
                }
                // XPRank is read after RecordMatch, so the rules see the rank progress with this
                // match included.
                const LevelRules::Counted counted
                    = rules.CountMatch(PlayerData::GetInt("XPRank", 0), setting.rankStep);
                // Stars gather here and reach the profile only through CompleteLevel, so those
                // drawn in a lost level are dropped.
                stars += platform::Random::Range(0, kStarChance) == 0 ? 1 : 0;
                if (counted.stampDraw) {
                    if (const std::optional<HomeRules::Drop> drop = HomeRules::DrawDrop(level);
                        drop && HomeRules::CollectItem(drop->packageIndex, drop->itemIndex, content.items)) {
                        ++into.items;
                    }
                }
            }
            elapsed += seconds;
            // Moves the clock to the end of the level first, so that the settlement or the lost
            // life falls at that time and not at the start.
            clock.SetUtc(start + SecondsToTicks(elapsed));
            ++into.attempts;
            if (win) {
                if (!PlayerData::CompleteLevel(level, stars, progress)) {
                    Fail(player.owner, fmt::format("level {} was not settled", level));
                }
                ++into.won;
                player.lostLast = false;
                continue;
            }
            player.lostLast = true;
            if (!lives.ConsumeLife()) {
                Fail(player.owner, "a lost level took no life");
            }
            const bool holding = std::any_of(std::begin(kBoosters), std::end(kBoosters),
                [](const char* booster) { return PlayerData::GetInt(booster, 0) > 0; });
            // Boosters are bought only after a loss with none in stock, one at a time and of a
            // random kind. The price goes into both coin tallies only if the exchange went
            // through.
            if (!holding && PlayerData::GetInt("Coin", 0) >= BuyBoostView::kCoinPrice) {
                const char* item = kBoosterItems[platform::Random::Range(0, 3)];
                if (!PlayerData::Exchange(BuyBoostView::kCoinPrice, item)) {
                    Fail(player.owner, "a booster could not be bought");
                } else {
                    into.coinsOut += BuyBoostView::kCoinPrice;
                    player.coinsOut += BuyBoostView::kCoinPrice;
                    ++into.boostIn;
                }
            }
        }
    }
    // The day ends at home, with what the last level left claimed.
    if (failedOwner.empty()) {
        VisitHome(into, player);
    }
    // Read before the session is cleared, while the profile is still bound. PlayDay takes its
    // percentiles from these copies.
    player.level = PlayerData::GetInt("Level", 1);
    player.coins = PlayerData::GetInt("Coin", 0);
    PlayerData::ClearSession();
}

EconomySim::Day EconomySim::PlayDay(std::int32_t day)
{
    Day result;
    // After a failure the remaining players are still visited, but their sessions are skipped.
    for (std::size_t i = 0; i < players.size(); ++i) {
        PlayPlayerDay(i, day, result);
    }
    std::vector<std::int32_t> levels;
    std::vector<std::int32_t> coins;
    levels.reserve(players.size());
    coins.reserve(players.size());
    for (const Player& player : players) {
        levels.push_back(player.level);
        coins.push_back(player.coins);
    }
    result.levelP10 = NearestRank(levels, 10);
    result.levelP50 = NearestRank(levels, 50);
    result.levelP90 = NearestRank(levels, 90);
    result.coinsP10 = NearestRank(coins, 10);
    result.coinsP50 = NearestRank(coins, 50);
    result.coinsP90 = NearestRank(coins, 90);
    return result;
}

// Compares each saved profile with the tally kept in memory: 500 coins at the start, 300 in and
// 200 out must leave 600 in the file. A failure from the run itself takes precedence over anything
// found here, and then the first bad profile does. The totals still cover every player.
EconomySim::Verdict EconomySim::Check() const
{
    Verdict verdict;
    if (!failedOwner.empty()) {
        verdict.ok = false;
        verdict.owner = failedOwner;
        verdict.reason = failedReason;
    }
    for (const Player& player : players) {
        verdict.coinsAtStart += player.startCoins;
        std::string reason;
        std::int32_t held = 0;
        try {
            const AccountProfileStore store(folder.string(), player.owner);
            const platform::Json document = store.Snapshot();
            TarvoIntegration::PlayerProfile::Validate(document, player.owner);
            held = ProfileFields::Integer(document, "Coin");
            const std::int64_t expected = player.startCoins + player.coinsIn - player.coinsOut;
            if (store.RequiresRecovery()) {
                reason = "the profile was read from its backup";
            } else if (held != expected) {
                reason = fmt::format("holds {} coins, expected {}", held, expected);
            } else if (ProfileFields::Integer(document, "Lives") < 0
                || ProfileFields::Integer(document, "Lives") > ProfileFields::Integer(document, "MaxLives")) {
                reason = "its lives are out of range";
            }
        } catch (const std::exception& error) {
            // An unreadable or invalid profile becomes that player's reason, so the loop goes on
            // to the others. If the exception came before its coins were read, it adds 0 to the
            // coins held.
            reason = error.what();
        }
        verdict.coinsHeld += held;
        if (!reason.empty() && verdict.ok) {
            verdict.ok = false;
            verdict.owner = player.owner;
            verdict.reason = reason;
        }
    }
    return verdict;
}

} // namespace tarvo
