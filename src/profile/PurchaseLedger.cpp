/*
 * Settles confirmed purchases against the intents kept in the profile document. Apply reads the
 * live document to match the confirmation to its intent, tell a repeat from a conflict and combine
 * the rewards. Only then does it write, in a single Update, the grant, the intent's new state, the
 * receipt and the applied key. SetState moves an intent that has not been granted between its
 * other states. Both refuse an intent whose stored owner differs from the store's owner.
 */
#include "profile/PurchaseLedger.h"

#include <string>

#include "platform/Errors.h"
#include "platform/Json.h"
#include "profile/AccountProfileStore.h"
#include "profile/PaymentRewards.h"
#include "profile/PlayerProfile.h"
#include "profile/VerifiedPurchase.h"

namespace TarvoIntegration {

namespace {

using platform::Json;

constexpr std::string_view kGranted = "GRANTED";
constexpr std::string_view kPaymentPrefix = "iap:";

// The text of a member, or nullptr when it is absent or not a string: the snapshot is checked
// against the callback here, not validated again.
const std::string* TextOf(const Json* object, std::string_view name)
{
    // A null object is accepted, so the result of a failed lookup can be passed straight in.
    const Json* value = object == nullptr ? nullptr : PlayerProfile::Member(*object, name);
    return value != nullptr && value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
}

// A missing text equals nothing, not even an empty expected value, so an absent member fails the
// ownership and product checks.
bool Equals(const std::string* text, std::string_view expected)
{
    return text != nullptr && *text == expected;
}

const Json* Entry(const Json& snapshot, std::string_view section, std::string_view name)
{
    const Json* members = PlayerProfile::Member(snapshot, section);
    return members == nullptr ? nullptr : PlayerProfile::Member(*members, name);
}

} // namespace

bool PurchaseLedger::Apply(
    AccountProfileStore& store, const VerifiedPurchase& verified, const WarningCallback& warn)
{
    // Read in place: a repeated delivery (the common case) must not pay for a copy of a profile
    // that holds every purchase ever made. Nothing below reads it after the change commits.
    const Json& snapshot = store.View();
    // The intent must already be in the profile: a confirmation alone, however well formed, cannot
    // grant anything without one of the same owner and product.
    const Json* intent = Entry(snapshot, "purchaseIntents", verified.ClientPurchaseId);
    if (intent == nullptr || !intent->is_object() || !Equals(TextOf(intent, "ownerId"), store.OwnerId())
        || !Equals(TextOf(intent, "productId"), verified.ProductId)) {
        throw platform::InvalidOperationError("Purchase snapshot or ownership is missing.");
    }

    // The receipt is filed under the bare key, the ledger entry under the prefixed one: key "T1"
    // gives receipt "T1" and applied entry "iap:T1".
    const std::string appliedKey = std::string(kPaymentPrefix) + verified.TransactionKey;
    const Json* receipt = Entry(snapshot, "purchaseReceipts", verified.TransactionKey);
    if (receipt != nullptr && receipt->is_object()) {
        // The same confirmation again (the host repeats it until acknowledged): already granted.
        if (Equals(TextOf(receipt, "clientPurchaseId"), verified.ClientPurchaseId)
            && Equals(TextOf(receipt, "productId"), verified.ProductId)
            && Equals(TextOf(receipt, "ownerId"), store.OwnerId()) && store.WasApplied(appliedKey)) {
            return false;
        }
        throw platform::InvalidOperationError("Purchase receipt conflicts with callback.");
    }
    // No receipt object exists under this key, so nothing may point to an earlier grant. If an
    // intent was granted under "T1" and is now confirmed under "T2", there is no receipt "T2", but
    // the state is already "GRANTED" and the call throws instead of granting twice.
    if (store.WasApplied(appliedKey) || Equals(TextOf(intent, "state"), kGranted)) {
        throw platform::InvalidOperationError("Conflicting purchase transaction.");
    }

    // A null pointer stands for a confirmation without a bonus; otherwise it points into verified,
    // which outlives the call to Combine.
    const Json* bonus = verified.Bonus ? &*verified.Bonus : nullptr;
    const Json rewards = PaymentRewards::Combine(
        PlayerProfile::Object(PlayerProfile::Member(*intent, "rewards")), bonus, warn);

    // The rewards are computed before this point, so a failure while combining them leaves the
    // store untouched. The intent is looked up again inside the change because the pointer found
    // above leads into the read-only view, not into the working document.
    store.Update(
        [&](Json& working) {
            PlayerProfile::Grant(working, rewards);
            Json& workingIntent = PlayerProfile::Object(PlayerProfile::Member(
                PlayerProfile::Object(PlayerProfile::Member(working, "purchaseIntents")),
                verified.ClientPurchaseId));
            workingIntent["state"] = kGranted;
            workingIntent["transactionKey"] = verified.TransactionKey;

            Json granted = Json::object();
            granted["ownerId"] = store.OwnerId();
            granted["clientPurchaseId"] = verified.ClientPurchaseId;
            granted["productId"] = verified.ProductId;
            granted["rewards"] = platform::DeepCopy(rewards);
            // The three values compared for a repeated delivery (owner, client purchase id,
            // product) are stored here; leaving one out would turn each repeat into a conflict.
            PlayerProfile::Object(PlayerProfile::Member(working, "purchaseReceipts"))[verified.TransactionKey]
                = std::move(granted);

            Json* applied = PlayerProfile::Member(working, "appliedTransactions");
            if (applied == nullptr || !applied->is_array()) {
                throw platform::FormatError("Missing transaction ledger.");
            }
            // This entry must go in with the receipt: a receipt whose key is not applied makes the
            // next delivery throw as a conflict rather than return false.
            applied->push_back(appliedKey);
        },
        true);
    return true;
}

void PurchaseLedger::SetState(AccountProfileStore& store, std::string_view clientId, std::string_view state)
{
    const Json snapshot = store.Snapshot();
    const Json* intent = Entry(snapshot, "purchaseIntents", clientId);
    if (intent == nullptr || !intent->is_object() || !Equals(TextOf(intent, "ownerId"), store.OwnerId())) {
        throw platform::InvalidOperationError("Unknown purchase intent.");
    }
    // For example, "STARTED" arriving after "PENDING" returns without an update, while "PENDING"
    // arriving after "STARTED" is written.
    const std::string& currentState = PlayerProfile::Text(PlayerProfile::Member(*intent, "state"));
    // A granted purchase is final, and a late "started" must not undo a later state that the
    // host reported first.
    if (currentState == kGranted || currentState == state
        || (state == "STARTED" && currentState != "RECORDED")) {
        return;
    }
    const std::string id(clientId);
    const std::string next(state);
    store.Update(
        [&](Json& working) {
            PlayerProfile::Object(PlayerProfile::Member(
                PlayerProfile::Object(PlayerProfile::Member(working, "purchaseIntents")), id))["state"]
                = next;
        },
        false);
}

} // namespace TarvoIntegration
