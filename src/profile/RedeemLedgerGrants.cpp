// The two changes of the redemption ledger: a result is received (stored as a "RECEIVED"
// receipt) the moment it arrives, and granted later in the change that applies its key.

#include <string>

#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/Text.h"
#include "profile/AccountProfileStore.h"
#include "profile/PaymentRewards.h"
#include "profile/PlayerProfile.h"
#include "profile/RedeemLedger.h"

namespace TarvoIntegration {

namespace {

using platform::Json;

// Containers around a stored payload: the document, "redeemReceipts" and the receipt itself.
constexpr std::size_t kReceiptPayloadLevels = 3;

const Json* Receipt(const Json& snapshot, std::string_view key)
{
    const Json* receipts = PlayerProfile::Member(snapshot, "redeemReceipts");
    return receipts == nullptr ? nullptr : PlayerProfile::Member(*receipts, key);
}

// Both absent counts as equal; otherwise the same JSON, member order included.
bool SameReward(const Json* a, const Json* b)
{
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return platform::DeepEqual(*a, *b);
}

} // namespace

bool RedeemLedger::Receive(AccountProfileStore& store, const Json& result, std::string_view session,
    std::string_view codeHash, std::int64_t nowUtcTicks)
{
    const std::string key = ValidateResult(result);
    const Json snapshot = store.Snapshot();
    const Json* existing = Receipt(snapshot, key);
    if (existing != nullptr && existing->is_object()) {
        const Json* state = PlayerProfile::Member(*existing, "state");
        if (state != nullptr && state->is_string() && state->get_ref<const std::string&>() == "GRANTED") {
            return false;
        }
        const Json* payload = PlayerProfile::Member(*existing, "payload");
        const Json* storedReward
            = payload == nullptr ? nullptr : PlayerProfile::Member(*payload, "rewardJson");
        if (SameReward(storedReward, PlayerProfile::Member(result, "rewardJson"))) {
            return false;
        }
        // The server named one key for two different rewards: neither is trusted over the other.
        throw platform::FormatError("Conflicting redemption reward.");
    }
    PlayerProfile::Identity(session);
    // The result is stored three levels down (document, "redeemReceipts", its receipt); one that
    // would nest the document past what the profile reader takes is refused here, with nothing
    // stored, instead of a file that no later start could read.
    if (platform::JsonDepth(result) + kReceiptPayloadLevels > platform::kJsonMaxDepth) {
        throw platform::FormatError("Redemption result nests too deeply.");
    }

    const std::string sessionId(session);
    const std::string hash(codeHash);
    store.Update(
        [&](Json& working) {
            Json receipt = Json::object();
            receipt["ownerId"] = store.OwnerId();
            receipt["sessionId"] = sessionId;
            receipt["codeHash"] = hash;
            receipt["receivedAtUtcTicks"] = platform::FormatInt(nowUtcTicks);
            receipt["payload"] = platform::DeepCopy(result);
            receipt["state"] = "RECEIVED";
            receipt["rewards"] = Json::object();
            PlayerProfile::Object(PlayerProfile::Member(working, "redeemReceipts"))[key] = std::move(receipt);
        },
        true);
    return true;
}

bool RedeemLedger::Apply(AccountProfileStore& store, std::string_view key, const WarningCallback& diagnostic)
{
    const Json snapshot = store.Snapshot();
    const Json& receipt = PlayerProfile::Object(Receipt(snapshot, key));
    const Json* owner = PlayerProfile::Member(receipt, "ownerId");
    if (owner == nullptr || !owner->is_string() || owner->get_ref<const std::string&>() != store.OwnerId()) {
        throw platform::InvalidOperationError("Redemption owner mismatch.");
    }
    if (store.WasApplied(key)) {
        return false;
    }
    const Json* payload = PlayerProfile::Member(receipt, "payload");
    const Json rewards = PaymentRewards::ParseBonus(
        payload == nullptr ? nullptr : PlayerProfile::Member(*payload, "rewardJson"), diagnostic);
    // A description without one usable item grants nothing; the receipt stays received.
    PlayerProfile::ValidateRewards(rewards);

    const std::string name(key);
    store.Update(
        [&](Json& working) {
            PlayerProfile::Grant(working, rewards);
            Json& stored = PlayerProfile::Object(PlayerProfile::Member(
                PlayerProfile::Object(PlayerProfile::Member(working, "redeemReceipts")), name));
            stored["state"] = "GRANTED";
            stored["rewards"] = platform::DeepCopy(rewards);
            Json* applied = PlayerProfile::Member(working, "appliedTransactions");
            if (applied == nullptr || !applied->is_array()) {
                throw platform::FormatError("Missing transaction ledger.");
            }
            applied->push_back(name);
        },
        true);
    return true;
}

} // namespace TarvoIntegration
