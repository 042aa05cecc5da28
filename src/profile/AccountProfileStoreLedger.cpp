// The ledger operations of the profile store: every grant is bound to a transaction key and runs
// in the same atomic change that records the key, so no reward is ever granted twice.

#include <string>

#include "platform/Errors.h"
#include "platform/Text.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerProfile.h"
#include "profile/StoreCatalog.h"
#include "profile/StoreOffer.h"
#include "profile/VerifiedPurchase.h"

namespace TarvoIntegration {

namespace {

using platform::Json;

Json& Section(Json& working, std::string_view name)
{
    return PlayerProfile::Object(PlayerProfile::Member(working, name));
}

Json& AppliedArray(Json& working)
{
    Json* applied = PlayerProfile::Member(working, "appliedTransactions");
    if (applied == nullptr || !applied->is_array()) {
        throw platform::FormatError("Missing transaction ledger.");
    }
    return *applied;
}

} // namespace

bool AccountProfileStore::WasApplied(std::string_view transactionKey) const
{
    if (requiresRecovery) {
        throw platform::InvalidOperationError("Profile recovery is required.");
    }
    // One pass over the ledger, no index: the ledger is read once per call, and building a set
    // would cost more than the scan it saves.
    const Json* applied = PlayerProfile::Member(current, "appliedTransactions");
    if (applied == nullptr || !applied->is_array()) {
        return false;
    }
    for (const Json& key : *applied) {
        if (key.is_string() && key.get_ref<const std::string&>() == transactionKey) {
            return true;
        }
    }
    return false;
}

bool AccountProfileStore::GrantOnce(
    std::string_view transactionKey, const Json& rewards, const Edit& markClaimed)
{
    PlayerProfile::Identity(transactionKey);
    PlayerProfile::ValidateRewards(rewards);
    if (WasApplied(transactionKey)) {
        return false;
    }
    const std::string key(transactionKey);
    Update(
        [&](Json& working) {
            PlayerProfile::Grant(working, rewards);
            if (markClaimed) {
                markClaimed(working);
            }
            // The pending entry leaves in the very change that applies its key, so a reward is
            // never both waiting and granted.
            Section(working, "pendingRewards").erase(key);
            AppliedArray(working).push_back(key);
        },
        true);
    return true;
}

bool AccountProfileStore::PrepareReward(
    std::string_view transactionKey, const Json& rewards, const Edit& consumeEligibility)
{
    PlayerProfile::Identity(transactionKey);
    PlayerProfile::ValidateRewards(rewards);
    if (!consumeEligibility) {
        throw platform::ArgumentError("consumeEligibility");
    }
    if (WasApplied(transactionKey)) {
        return false;
    }
    if (PlayerProfile::Member(
            PlayerProfile::Object(PlayerProfile::Member(current, "pendingRewards")), transactionKey)
        != nullptr) {
        return false;
    }
    const std::string key(transactionKey);
    Update(
        [&](Json& working) {
            // What earned the reward is spent first: if the caller refuses, nothing is recorded.
            consumeEligibility(working);
            Json entry = Json::object();
            entry["rewards"] = platform::DeepCopy(rewards);
            Section(working, "pendingRewards")[key] = std::move(entry);
        },
        true);
    return true;
}

bool AccountProfileStore::ClaimReward(std::string_view transactionKey)
{
    if (WasApplied(transactionKey)) {
        return false;
    }
    const Json* entry = PlayerProfile::Member(
        PlayerProfile::Object(PlayerProfile::Member(current, "pendingRewards")), transactionKey);
    if (entry == nullptr || !entry->is_object()) {
        throw platform::InvalidOperationError("Pending reward was not found.");
    }
    // A copy: the grant replaces the document the entry lives in.
    const Json rewards = platform::DeepCopy(PlayerProfile::Object(PlayerProfile::Member(*entry, "rewards")));
    return GrantOnce(transactionKey, rewards);
}

void AccountProfileStore::ExchangeCoins(std::int32_t cost, const Json& rewards)
{
    if (cost <= 0) {
        throw platform::ArgumentError("cost must be positive.");
    }
    Update(
        [&](Json& working) {
            Json& integers = Section(working, "integers");
            Json* coin = PlayerProfile::Member(integers, "Coin");
            const std::int32_t coins = StoreCatalog::Integer(coin);
            if (coins < cost) {
                throw platform::InvalidOperationError("Insufficient coins.");
            }
            *coin = coins - cost;
            PlayerProfile::Grant(working, rewards);
        },
        true);
}

void AccountProfileStore::RecordPurchaseIntent(std::string_view clientPurchaseId, const StoreOffer& offer,
    std::int32_t catalogRevision, std::int64_t utcNowTicks)
{
    VerifiedPurchase::ValidateClientId(clientPurchaseId);
    if (PlayerProfile::Member(
            PlayerProfile::Object(PlayerProfile::Member(current, "purchaseIntents")), clientPurchaseId)
        != nullptr) {
        throw platform::InvalidOperationError("Purchase identity already exists.");
    }
    const std::string id(clientPurchaseId);
    Update(
        [&](Json& working) {
            Json rewards = Json::object();
            for (const auto& [item, count] : offer.Rewards) {
                rewards[item] = count;
            }
            Json intent = Json::object();
            intent["productId"] = offer.ProductId;
            intent["catalogRevision"] = catalogRevision;
            intent["ownerId"] = ownerId;
            intent["state"] = "RECORDED";
            intent["transactionKey"] = "";
            intent["createdAtUtcTicks"] = platform::FormatInt(utcNowTicks);
            intent["rewards"] = std::move(rewards);
            // The commit's validation refuses an offer whose product id or rewards break the
            // document's rules, so a bad catalog entry never becomes an intent.
            Section(working, "purchaseIntents")[id] = std::move(intent);
        },
        true);
}

} // namespace TarvoIntegration
