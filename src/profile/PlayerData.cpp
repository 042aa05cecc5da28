/*
 * Holds one bound profile store in static state and routes the game's reads and changes through
 * it. Update, Prepare, Claim and Exchange all end in Run, which performs the store operation,
 * measures the coins gained, raises Changed, shows the gain and asks for a cloud save. Bind
 * attaches a store but leaves it unusable until Ready succeeds, and the epoch counter lets callers
 * notice that the session changed in between. Settle and MatchEdit are edits that run inside such
 * an update, so a throw from them is reported by Run. Commits made elsewhere join in at
 * OutsideCommitted, which refreshes listeners without changing the profile.
 */
#include "profile/PlayerData.h"
#include "profile/LuckyWheelTable.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>
#include <utility>

#include "platform/CheckedMath.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "profile/PlayerProfile.h"
#include "profile/ProfileFields.h"
#include "profile/StoreCatalog.h"

namespace TarvoIntegration {

using platform::Json;

namespace {

// The session state shared by all the methods here. A store may be present while ready is false,
// so having a store does not mean that reads are allowed.
struct FacadeState {
    std::shared_ptr<AccountProfileStore> store;
    bool ready = false;
    // Unsigned so that a very long session wraps instead of overflowing; the epoch is only ever
    // compared for equality.
    std::uint32_t epoch = 0;
    ProfileEvent changed;
    ProfileEvent failed;
    SaveCloudHook saveCloud;
    FeedbackHooks feedback;
};

// Built on first use, so it does not depend on the initialization order of other static objects.
FacadeState& State() noexcept
{
    static FacadeState state;
    return state;
}

void RaiseEpoch() noexcept
{
    ++State().epoch;
}

// Log lines carry the error's type name and leave its message out.
std::string TypeNameOf(const std::exception& error)
{
    return std::string(platform::ErrorTypeName(error));
}

// Runs a callback into another part of the game; its failure is logged and goes no further.
template <typename Call> void Guarded(std::string_view failureText, Call&& call) noexcept
{
    // The enclosing function is noexcept, so an exception that got past these handlers would end
    // the process.
    try {
        call();
    } catch (const std::exception& error) {
        platform::Log::Warning(std::string(failureText) + TypeNameOf(error));
    } catch (...) {
        platform::Log::Warning(std::string(failureText) + "Exception");
    }
}

void ShowToast(std::string_view message, float seconds) noexcept
{
    Guarded("Feedback toast failed: ", [&] {
        if (State().feedback.Show) {
            State().feedback.Show(message, seconds);
        }
    });
}

// The coin balance as stored now; a profile without the counter counts as 0. Run calls this before
// and after an operation to find the gain.
std::int32_t Coins(const AccountProfileStore& store)
{
    // Read in place: a copy of the whole document for one counter, twice per change, would cost
    // more than the change itself on a long-played profile.
    const Json& document = store.View();
    const Json* value
        = PlayerProfile::Member(PlayerProfile::Object(PlayerProfile::Member(document, "integers")), "Coin");
    return value == nullptr ? 0 : StoreCatalog::Integer(value);
}

Json PendingEntry(Json rewards)
{
    Json entry = Json::object();
    entry["rewards"] = std::move(rewards);
    return entry;
}

// Assigning to an existing key replaces its rewards, so callers build keys that name the level or
// rank that earned them.
void SetPending(Json& working, const std::string& key, Json rewards)
{
    Json& pending = PlayerProfile::Object(PlayerProfile::Member(working, "pendingRewards"));
    pending[key] = PendingEntry(std::move(rewards));
}

void AppendApplied(Json& working, const std::string& key)
{
    Json* applied = PlayerProfile::Member(working, "appliedTransactions");
    if (applied == nullptr || !applied->is_array()) {
        throw platform::FormatError("Array required.");
    }
    applied->push_back(key);
}

// Settles one won level: advances the level, adds stars, moves both reward counters and marks the
// key as applied. It writes fields before all checks are done, so it depends on the surrounding
// update dropping the working document when it throws.
void Settle(Json& working, std::int32_t playedLevel, std::int32_t stars, const ProgressSettings& settings,
    const std::string& key)
{
    const std::int32_t level = ProfileFields::Integer(working, "Level");
    // The level played must be the profile's current one, so a late result for level 6 is refused
    // once the profile stands at 7.
    if (level != playedLevel || stars < 0) {
        throw platform::InvalidOperationError("Unexpected level settlement.");
    }
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // The last level number is kept: the catalog's replay pool serves it for ever.
    ProfileFields::SetInteger(working, "Level", level == kMax ? kMax : level + 1);
    ProfileFields::SetInteger(
        working, "Star", platform::CheckedAdd(ProfileFields::Integer(working, "Star"), stars));

    // Both counters are tested before either is raised, because adding 1 to the largest 32-bit
    // value would overflow.
    std::int32_t spin = ProfileFields::Integer(working, "Spin");
    std::int32_t victory = ProfileFields::Integer(working, "VictoryReward");
    if (spin == kMax || victory == kMax) {
        throw platform::OverflowError();
    }
    if (settings.luckySpinProgressMax <= 0 || settings.rewardVictoryProgressMax <= 0) {
        throw platform::InvalidOperationError("Invalid reward threshold.");
    }

    const std::string levelText = platform::FormatInt(playedLevel);
    spin = spin + 1;
    // With a threshold of 5, a stored 4 becomes 5, prepares a spin and restarts at 0. Using >=
    // also covers a threshold lowered below the stored count.
    if (spin >= settings.luckySpinProgressMax) {
        // The drawn index must stay below the table's six entries. The prize is fixed here, when
        // the spin is earned, and waits under a key such as "spin:7".
        const WheelSegment& segment
            = LuckyWheelTable[static_cast<std::size_t>(platform::Random::Range(0, 6))];
        Json rewards = Json::object();
        rewards[std::string(segment.id)] = segment.count;
        SetPending(working, "spin:" + levelText, std::move(rewards));
        spin = 0;
    }
    // Counted apart from the spin, so one level can leave both "spin:7" and "victory:7" pending.
    victory = victory + 1;
    if (victory >= settings.rewardVictoryProgressMax) {
        const std::int32_t booster = platform::Random::Range(0, 3);
        Json rewards = Json::object();
        rewards["1"] = 10;
        // The draw picks the booster id: 1 gives "102", next to ten of item "1".
        rewards[platform::FormatInt(101 + booster)] = 1;
        SetPending(working, "victory:" + levelText, std::move(rewards));
        victory = 0;
    }
    ProfileFields::SetInteger(working, "Spin", spin);
    ProfileFields::SetInteger(working, "VictoryReward", victory);
    // Written in the same edit as the counters, so the settlement and its mark are stored together
    // or not at all.
    AppendApplied(working, key);
}

// Adds one match to a total that is not reset at a new rank. With rankStep 5, the tenth match
// gives 10 % 5 == 0 and prepares "rank:2".
void MatchEdit(Json& working, const ProgressSettings& settings)
{
    std::int32_t xp = ProfileFields::Integer(working, "XPRank");
    xp = platform::CheckedAdd(xp, 1);
    ProfileFields::SetInteger(working, "XPRank", xp);
    // Must come before the remainder and the division below, which are undefined for zero.
    if (settings.rankStep <= 0) {
        throw platform::InvalidOperationError("Invalid rank threshold.");
    }
    if (xp % settings.rankStep == 0) {
        Json rewards = Json::object();
        rewards["1"] = settings.rankRewardBonus;
        SetPending(working, "rank:" + platform::FormatInt(xp / settings.rankStep), std::move(rewards));
    }
}

} // namespace

void PlayerData::Bind(std::shared_ptr<AccountProfileStore> store)
{
    FacadeState& state = State();
    // Cleared before the store is replaced, so readiness won for the old store does not carry over
    // to the new one. Ready has to be called again.
    state.ready = false;
    state.store = std::move(store);
    RaiseEpoch();
}

// Stops access but leaves the epoch alone, so work already begun stays current if Ready follows.
// Suspend is the variant that also outdates such work.
void PlayerData::Hold() noexcept
{
    State().ready = false;
}

void PlayerData::Ready()
{
    FacadeState& state = State();
    // A refusal throws before the flag is touched, and success does not raise the epoch.
    if (!state.store || state.store->RequiresRecovery()) {
        throw platform::InvalidOperationError("Profile is not ready.");
    }
    state.ready = true;
}

void PlayerData::Suspend() noexcept
{
    State().ready = false;
    RaiseEpoch();
}

// Drops the facade's share of the store and the cloud hook, but keeps the listeners and the
// feedback hooks for the next session.
void PlayerData::ClearSession() noexcept
{
    FacadeState& state = State();
    state.ready = false;
    state.store.reset();
    state.saveCloud = nullptr;
    RaiseEpoch();
}

void PlayerData::ResetStatics() noexcept
{
    FacadeState& state = State();
    state.store.reset();
    state.ready = false;
    state.changed.Clear();
    state.failed.Clear();
    state.saveCloud = nullptr;
    // The epoch moves on and is not set back to zero, so a value remembered from before the reset
    // does not match by accident.
    RaiseEpoch();
}

// A borrowed pointer: null without a bound store, and possibly dangling after Bind, ClearSession
// or ResetStatics. It is returned even when the facade is not ready.
AccountProfileStore* PlayerData::Store() noexcept
{
    return State().store.get();
}

bool PlayerData::IsReady() noexcept
{
    return State().ready;
}

std::int32_t PlayerData::Epoch() noexcept
{
    // Past 2147483647 the result turns negative, which does no harm to a comparison for equality.
    return static_cast<std::int32_t>(State().epoch);
}

ProfileEvent& PlayerData::Changed() noexcept
{
    return State().changed;
}

ProfileEvent& PlayerData::Failed() noexcept
{
    return State().failed;
}

void PlayerData::SetSaveCloud(SaveCloudHook hook)
{
    State().saveCloud = std::move(hook);
}

bool PlayerData::HasSaveCloud() noexcept
{
    return static_cast<bool>(State().saveCloud);
}

void PlayerData::SetFeedback(FeedbackHooks hooks)
{
    State().feedback = std::move(hooks);
}

// The fallback stands in for a missing counter, not for an account that is not ready, which
// throws.
std::int32_t PlayerData::GetInt(std::string_view key, std::int32_t fallback)
{
    if (!IsReady()) {
        throw platform::InvalidOperationError("Account is not ready.");
    }
    // Read in place: only the answer is copied out.
    const Json& snapshot = Store()->View();
    const Json* value
        = PlayerProfile::Member(PlayerProfile::Object(PlayerProfile::Member(snapshot, "integers")), key);
    return value == nullptr ? fallback : StoreCatalog::Integer(value);
}

std::optional<std::string> PlayerData::GetString(std::string_view key)
{
    if (!IsReady()) {
        throw platform::InvalidOperationError("Account is not ready.");
    }
    // Read in place: only the answer is copied out.
    const Json& snapshot = Store()->View();
    // Strings are looked up in the "timestamps" section alone.
    const Json* value
        = PlayerProfile::Member(PlayerProfile::Object(PlayerProfile::Member(snapshot, "timestamps")), key);
    if (value == nullptr) {
        return std::nullopt;
    }
    return PlayerProfile::Text(value);
}

std::optional<std::string> PlayerData::Pending(std::string_view prefix)
{
    if (!IsReady()) {
        return std::nullopt;
    }
    // Read in place: only the answer is copied out.
    const Json& snapshot = Store()->View();
    const Json* pending = PlayerProfile::Member(snapshot, "pendingRewards");
    if (pending == nullptr || !pending->is_object()) {
        return std::nullopt;
    }
    for (const auto& [key, value] : pending->items()) {
        // A prefix such as "spin:" finds "spin:7" without the caller knowing the level.
        if (key.starts_with(prefix)) {
            return key;
        }
    }
    return std::nullopt;
}

std::optional<Json> PlayerData::PendingRewards(const std::optional<std::string>& key)
{
    if (!key || !IsReady()) {
        return std::nullopt;
    }
    // Read in place: only the answer is copied out.
    const Json& snapshot = Store()->View();
    const Json* entry = PlayerProfile::Member(
        PlayerProfile::Object(PlayerProfile::Member(snapshot, "pendingRewards")), *key);
    if (entry == nullptr || !entry->is_object()) {
        return std::nullopt;
    }
    const Json* rewards = PlayerProfile::Member(*entry, "rewards");
    if (rewards == nullptr || !rewards->is_object()) {
        return std::nullopt;
    }
    return *rewards;
}

// Coins get the id "1" and other types 100 plus their enum value, so a type with value 2 becomes
// "102". Models of the same type are summed into one entry.
Json PlayerData::Rewards(std::span<const RewardModel> models)
{
    Json result = Json::object();
    for (const RewardModel& model : models) {
        const auto type = static_cast<std::int32_t>(model.rewardType);
        const std::string id = model.rewardType == RewardType::COIN
            ? std::string("1")
            : platform::FormatInt(100 + static_cast<std::int64_t>(type));
        Json* current = PlayerProfile::Member(result, id);
        const std::int32_t sum
            = platform::CheckedAdd(current == nullptr ? 0 : current->get<std::int32_t>(), model.rewardValue);
        result[id] = sum;
    }
    // Checked after the loop, so the test sees the summed counts and not the single models.
    PlayerProfile::ValidateRewards(result);
    return result;
}

// The reverse of Rewards: "1" becomes type 0 and "102" becomes type 2. Entries merged there stay
// merged, so the list can be shorter than the original.
std::vector<RewardModel> PlayerData::RewardModels(const Json& rewards)
{
    std::vector<RewardModel> models;
    for (const auto& [id, count] : PlayerProfile::Object(&rewards).items()) {
        std::int32_t type = 0;
        if (id != "1") {
            const std::optional<std::int32_t> number = platform::ParseInt32(id);
            if (!number) {
                throw platform::FormatError("Invalid reward item.");
            }
            type = platform::CheckedSubtract(*number, 100);
        }
        if (!count.is_number_integer()) {
            throw platform::FormatError("Integer required.");
        }
        models.push_back(RewardModel{
            .rewardType = static_cast<RewardType>(type),
            .rewardValue = platform::CheckedToInt32(count.get<std::int64_t>()),
        });
    }
    return models;
}

// The common path of the facade's own changes. It returns false without a toast or event when the
// facade is not ready or the operation reports that nothing was committed; an exception is logged
// and then shown or escalated.
bool PlayerData::Run(std::string_view reason, const Operation& operation, bool urgent)
{
    if (!IsReady()) {
        return false;
    }
    FacadeState& state = State();
    // Held for the whole run: a handler that clears the session must not free the store under us.
    const std::shared_ptr<AccountProfileStore> store = state.store;
    std::int64_t gain = 0;
    try {
        const std::int32_t before = Coins(*store);
        if (!operation()) {
            return false;
        }
        // Read before anyone hears of the change, so a listener that reads or holds the session
        // cannot change what the player is told they gained.
        gain = static_cast<std::int64_t>(Coins(*store)) - before;
    } catch (const std::exception& error) {
        platform::Log::Warning(
            "Profile operation failed: " + std::string(reason) + " / " + TypeNameOf(error));
        // A store in need of recovery ends the session. Suspend comes first, so Failed listeners
        // already find the facade not ready and the epoch raised.
        if (store->RequiresRecovery()) {
            Suspend();
            state.failed.Raise("Profile failure handler failed: ");
        } else {
            ShowToast(SaveFailedMessage, 2.5f);
        }
        return false;
    }

    // The change is committed by now, so a failing listener, toast or cloud hook no longer alters
    // the result.
    state.changed.Raise("Profile projection failed: ");
    // Spending gives a negative difference and stays silent.
    if (gain > 0) {
        Guarded("Feedback toast failed: ", [&] {
            if (state.feedback.CoinGain) {
                state.feedback.CoinGain(gain);
            }
        });
    }
    // Tested after Changed, so a listener that cleared the session has also removed the hook and
    // no save is requested.
    if (state.saveCloud) {
        // A copy: the hook may replace itself (or the session may be cleared) while it runs.
        const SaveCloudHook hook = state.saveCloud;
        Guarded("Cloud scheduling failed: ", [&] { hook(reason, urgent); });
    }
    return true;
}

bool PlayerData::Update(std::string_view reason, const Edit& edit, bool urgent, bool isProgress)
{
    return Run(
        reason,
        [&] {
            // The store's update reports failure by throwing, so reaching the next line means
            // success.
            Store()->Update(edit, isProgress);
            return true;
        },
        urgent);
}

bool PlayerData::Add(std::string_view key, std::int32_t amount)
{
    return Update(
        "asset",
        [&](Json& working) {
            const std::int32_t value = ProfileFields::Integer(working, key);
            const std::int32_t next = platform::CheckedAdd(value, amount);
            // The amount may be negative: 30 with -50 gives -20, which throws, so the balance
            // stays at 30.
            if (next < 0) {
                throw platform::InvalidOperationError("Insufficient balance.");
            }
            ProfileFields::SetInteger(working, key, next);
        },
        false, true);
}

bool PlayerData::Prepare(std::string_view key, const Json& rewards, const Edit& consume)
{
    if (!IsReady()) {
        return false;
    }
    const std::string keyText(key);
    // An entry already waiting counts as success. Its first rewards are kept and consume does not
    // run, so a repeated call does not charge the player twice.
    if (PendingRewards(keyText)) {
        return true;
    }
    return Run(
        "reward_pending", [&] { return Store()->PrepareReward(keyText, rewards, consume); }, true);
}

bool PlayerData::Claim(const std::optional<std::string>& key)
{
    if (!key) {
        return false;
    }
    return Run(
        "reward_claim", [&] { return Store()->ClaimReward(*key); }, true);
}

bool PlayerData::Exchange(std::int32_t cost, std::string_view rewardId)
{
    return Run(
        "coin_exchange",
        [&] {
            Json reward = Json::object();
            reward[std::string(rewardId)] = 1;
            Store()->ExchangeCoins(cost, reward);
            return true;
        },
        true);
}

bool PlayerData::CompleteLevel(std::int32_t playedLevel, std::int32_t stars, const ProgressSettings& settings)
{
    if (!IsReady()) {
        return false;
    }
    // The key makes a repeat harmless: if "level:7" was already applied, the call returns true
    // without new stars, events or a cloud save.
    const std::string key = "level:" + platform::FormatInt(playedLevel);
    try {
        if (Store()->WasApplied(key)) {
            return true;
        }
    } catch (const std::exception& error) {
        // Only a store in recovery refuses the look-up, and a ready facade never holds one; the
        // callers still only ever see false.
        platform::Log::Warning("Profile operation failed: level_complete / " + TypeNameOf(error));
        return false;
    }
    // Copied before the edit, so the settlement works with one fixed set of values.
    const ProgressSettings tuning = settings;
    return Update(
        "level_complete", [&](Json& working) { Settle(working, playedLevel, stars, tuning, key); }, true,
        true);
}

// Matches carry no key, so calling this twice counts two matches.
bool PlayerData::RecordMatch(const ProgressSettings& settings)
{
    const ProgressSettings tuning = settings;
    return Update(
        "match", [&](Json& working) { MatchEdit(working, tuning); }, false, true);
}

void PlayerData::OutsideCommitted(const AccountProfileStore* store, std::int64_t coinGain, bool interactive,
    std::string_view reason, std::string_view failureText)
{
    FacadeState& state = State();
    // Ignores a commit to a store that is no longer the bound one, such as a purchase that
    // finishes after an account switch.
    if (!state.ready || store == nullptr || store != state.store.get()) {
        return;
    }
    // Listeners refresh before the gain is queued and the save is requested. One of them may clear
    // the session, which is why the hook is tested afterwards.
    RefreshAfterRestore(store);
    if (coinGain > 0 && interactive) {
        Guarded("Feedback toast failed: ", [&] {
            if (state.feedback.EnqueueCoinGain) {
                state.feedback.EnqueueCoinGain(coinGain);
            }
        });
    }
    if (state.saveCloud) {
        const SaveCloudHook hook = state.saveCloud;
        try {
            hook(reason, true);
        } catch (...) {
            platform::Log::Warning(failureText);
        }
    }
}

void PlayerData::PaymentCommitted(const AccountProfileStore* store, std::int64_t coinGain, bool interactive)
{
    OutsideCommitted(store, coinGain, interactive, "purchase_granted", "Purchase cloud scheduling failed.");
}

void PlayerData::RedeemCommitted(const AccountProfileStore* store, std::int64_t coinGain, bool interactive)
{
    OutsideCommitted(store, coinGain, interactive, "redeem_granted", "Redeem cloud scheduling failed.");
}

// Takes no store argument, so it stops whichever session is current. Suspending before the event
// means listeners find the facade closed.
void PlayerData::PaymentStorageFailed()
{
    Suspend();
    State().failed.Raise("Profile failure handler failed: ");
}

// Tells listeners to read again, with no toast or cloud save. A store that is not the bound one,
// or a facade that is not ready, is ignored.
void PlayerData::RefreshAfterRestore(const AccountProfileStore* restored)
{
    FacadeState& state = State();
    if (!state.ready || restored == nullptr || restored != state.store.get()) {
        return;
    }
    state.changed.Raise("Restored profile projection failed: ");
}

} // namespace TarvoIntegration
