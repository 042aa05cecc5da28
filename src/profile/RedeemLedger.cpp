#include "profile/RedeemLedger.h"

#include "platform/Errors.h"
#include "profile/PlayerProfile.h"

// Receive and Apply, which change the stored profile, live in RedeemLedgerGrants.cpp; this file
// holds the rules that every validation of a document runs.

namespace TarvoIntegration {

namespace {

using platform::Json;

constexpr std::string_view kRedeemPrefix = "redeem:";

[[noreturn]] void Refuse(const char* message)
{
    throw platform::FormatError(message);
}

} // namespace

std::string RedeemLedger::ValidateResult(const Json& result)
{
    const Json* ok = PlayerProfile::Member(result, "ok");
    // "ok" must be the boolean true itself: the string "true" is not a trusted answer.
    if (ok == nullptr || !ok->is_boolean() || !ok->get<bool>()
        || PlayerProfile::Text(PlayerProfile::Member(result, "source")) != "redeem"
        || PlayerProfile::Text(PlayerProfile::Member(result, "authorityMode")) != "DIRECT_GAMECENTER") {
        Refuse("Untrusted redemption result.");
    }
    const std::string& key = PlayerProfile::Text(PlayerProfile::Member(result, "transactionKey"));
    PlayerProfile::Identity(key);
    if (!key.starts_with(kRedeemPrefix)) {
        Refuse("Invalid redemption key.");
    }
    return key;
}

void RedeemLedger::ValidateReceipts(const Json& profile, std::string_view owner)
{
    // The receipts are checked to be an object before the ledger is read, as in the full rule.
    static_cast<void>(PlayerProfile::Object(PlayerProfile::Member(profile, "redeemReceipts")));
    const Json* ledger = PlayerProfile::Member(profile, "appliedTransactions");
    if (ledger == nullptr || !ledger->is_array()) {
        Refuse("Missing transaction ledger.");
    }
    TransactionKeySet applied;
    applied.Reserve(ledger->size());
    for (const Json& element : *ledger) {
        applied.Insert(PlayerProfile::Text(&element));
    }
    ValidateReceipts(profile, owner, applied);
}

void RedeemLedger::ValidateReceipts(
    const Json& profile, std::string_view owner, const TransactionKeySet& applied)
{
    const Json& receipts = PlayerProfile::Object(PlayerProfile::Member(profile, "redeemReceipts"));
    const auto& members = receipts.get_ref<const Json::object_t&>();
    TransactionKeySet receiptKeys;
    receiptKeys.Reserve(members.size());

    for (const auto& [key, value] : members) {
        const Json& receipt = PlayerProfile::Object(&value);
        PlayerProfile::Fields(receipt,
            {"ownerId", "sessionId", "codeHash", "receivedAtUtcTicks", "payload", "state", "rewards"});
        // The payload is the server's answer as received: it must itself be trusted and name the
        // key the receipt is filed under, or the receipt could grant under a borrowed key.
        if (PlayerProfile::Text(PlayerProfile::Member(receipt, "ownerId")) != owner
            || ValidateResult(PlayerProfile::Object(PlayerProfile::Member(receipt, "payload"))) != key) {
            Refuse("Invalid redemption ownership.");
        }
        PlayerProfile::Identity(PlayerProfile::Text(PlayerProfile::Member(receipt, "codeHash")));
        PlayerProfile::Identity(PlayerProfile::Text(PlayerProfile::Member(receipt, "sessionId")));
        PlayerProfile::Ticks(PlayerProfile::Member(receipt, "receivedAtUtcTicks"));
        const std::string& state = PlayerProfile::Text(PlayerProfile::Member(receipt, "state"));
        const Json& granted = PlayerProfile::Object(PlayerProfile::Member(receipt, "rewards"));
        if (state == "GRANTED") {
            PlayerProfile::ValidateRewards(granted);
            if (!applied.Contains(key)) {
                Refuse("Redemption ledger missing.");
            }
        } else if (state != "RECEIVED" || !granted.empty() || applied.Contains(key)) {
            Refuse("Invalid pending redemption.");
        }
        receiptKeys.Insert(key);
    }

    for (const std::string_view key : applied.Keys()) {
        if (key.starts_with(kRedeemPrefix) && !receiptKeys.Contains(key)) {
            Refuse("Redemption receipt missing.");
        }
    }
}

} // namespace TarvoIntegration
