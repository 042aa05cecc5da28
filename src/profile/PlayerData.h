#pragma once

// The one door through which the game reads and changes the bound account's profile. Reads
// return copies; every change runs as one atomic profile update with a named reason, then tells
// the game (Changed), shows the coins gained and asks for a cloud save. A change that fails turns
// into a toast when nothing was stored, or into a session stop (Failed) when the file could not
// be written. On top of that sit the rules that are pure profile arithmetic: counters, keyed
// rewards, the coin exchange, the level settlement and the rank experience of matches.
//
// Static, main thread only. A Changed handler may read but must not start another change.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerDataTypes.h"
#include "profile/ProfileEvent.h"
#include "profile/RewardModel.h"

namespace TarvoIntegration {

class PlayerData {
public:
    PlayerData() = delete;

    using Edit = AccountProfileStore::Edit;
    // A change of the store; false means nothing was committed.
    using Operation = std::function<bool()>;

    // Session control (the session bootstrap).
    static void Bind(std::shared_ptr<AccountProfileStore> store);
    static void Hold() noexcept;
    // InvalidOperationError "Profile is not ready." without a store or while it needs recovery.
    static void Ready();
    static void Suspend() noexcept;
    static void ClearSession() noexcept;
    // Process start, before the first scene: no store, no listeners, no cloud hook.
    static void ResetStatics() noexcept;

    [[nodiscard]] static AccountProfileStore* Store() noexcept;
    [[nodiscard]] static bool IsReady() noexcept;
    // Raised whenever the binding or the session's usability ends or changes; work begun under an
    // older epoch is dropped.
    [[nodiscard]] static std::int32_t Epoch() noexcept;

    // After every committed change (and after outside commits).
    [[nodiscard]] static ProfileEvent& Changed() noexcept;
    // When the profile can no longer be saved and the session was stopped.
    [[nodiscard]] static ProfileEvent& Failed() noexcept;
    static void SetSaveCloud(SaveCloudHook hook);
    [[nodiscard]] static bool HasSaveCloud() noexcept;
    // Installed once by the screens layer; survives ResetStatics, which only forgets session state.
    static void SetFeedback(FeedbackHooks hooks);

    // Reading. GetInt and GetString raise InvalidOperationError "Account is not ready." outside
    // the ready state; the others answer none.
    [[nodiscard]] static std::int32_t GetInt(std::string_view key, std::int32_t fallback);
    [[nodiscard]] static std::optional<std::string> GetString(std::string_view key);
    // The first pending key (in the order of preparation) that begins with prefix.
    [[nodiscard]] static std::optional<std::string> Pending(std::string_view prefix);
    [[nodiscard]] static std::optional<platform::Json> PendingRewards(const std::optional<std::string>& key);
    // The reward object of a reward list; raises for an empty list, a zero count, an unknown type
    // or a sum past 2147483647.
    [[nodiscard]] static platform::Json Rewards(std::span<const RewardModel> models);
    [[nodiscard]] static std::vector<RewardModel> RewardModels(const platform::Json& rewards);

    // Changing: true when the change was committed (or there was nothing left to do).
    static bool Update(std::string_view reason, const Edit& edit, bool urgent, bool isProgress);
    static bool Add(std::string_view key, std::int32_t amount);
    static bool Prepare(std::string_view key, const platform::Json& rewards, const Edit& consume);
    static bool Claim(const std::optional<std::string>& key);
    static bool Exchange(std::int32_t cost, std::string_view rewardId);
    static bool CompleteLevel(std::int32_t playedLevel, std::int32_t stars, const ProgressSettings& settings);
    static bool RecordMatch(const ProgressSettings& settings);

    // Outside commits: the purchase and redemption flows committed through the store themselves.
    static void PaymentCommitted(const AccountProfileStore* store, std::int64_t coinGain, bool interactive);
    static void RedeemCommitted(const AccountProfileStore* store, std::int64_t coinGain, bool interactive);
    static void PaymentStorageFailed();
    // Also called by the cloud snapshot provider after a restore.
    static void RefreshAfterRestore(const AccountProfileStore* restored);

    // The toast of a change that was refused and stored nothing.
    static constexpr std::string_view SaveFailedMessage = "Unable to save progress. Please try again.";

private:
    static bool Run(std::string_view reason, const Operation& operation, bool urgent);
    static void OutsideCommitted(const AccountProfileStore* store, std::int64_t coinGain, bool interactive,
        std::string_view reason, std::string_view failureText);
};

} // namespace TarvoIntegration
