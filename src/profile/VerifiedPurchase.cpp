/*
 * Builds a purchase confirmation from a JSON payload, which PurchaseLedger::Apply then settles.
 * Parse checks the origin of the payload first, copies its fields, and returns them only after the
 * identities have passed their checks.
 */
#include "profile/VerifiedPurchase.h"

#include "platform/Errors.h"
#include "profile/PlayerProfile.h"

namespace TarvoIntegration {

namespace {

constexpr std::size_t kMaxClientIdLength = 64;

bool IsClientIdCharacter(char c) noexcept
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

} // namespace

// Fields are copied before they are checked, but a failed check throws, so no caller receives a
// half-checked value.
VerifiedPurchase VerifiedPurchase::Parse(const platform::Json& payload)
{
    if (PlayerProfile::Text(PlayerProfile::Member(payload, "source")) != "purchase"
        || PlayerProfile::Text(PlayerProfile::Member(payload, "authorityMode")) != "DIRECT_GAMECENTER") {
        throw platform::FormatError("Unexpected purchase authority.");
    }
    VerifiedPurchase verified;
    verified.TransactionKey = PlayerProfile::Text(PlayerProfile::Member(payload, "transactionKey"));
    verified.ClientPurchaseId = PlayerProfile::Text(PlayerProfile::Member(payload, "clientPurchaseId"));
    verified.ProductId = PlayerProfile::Text(PlayerProfile::Member(payload, "productId"));
    // The bonus is optional, and its content is not examined here; the deep copy keeps it usable
    // after the payload is gone.
    if (const platform::Json* bonus = PlayerProfile::Member(payload, "rewardJson")) {
        verified.Bonus = platform::DeepCopy(*bonus);
    }
    PlayerProfile::Identity(verified.TransactionKey);
    PlayerProfile::Identity(verified.ProductId);
    ValidateClientId(verified.ClientPurchaseId);
    return verified;
}

// Length and characters are both tested before the single throw: "a-b_9" passes, while an empty
// id, "a b" or 65 letters fail.
void VerifiedPurchase::ValidateClientId(std::string_view id)
{
    bool valid = !id.empty() && id.size() <= kMaxClientIdLength;
    for (const char c : id) {
        valid = valid && IsClientIdCharacter(c);
    }
    if (!valid) {
        throw platform::FormatError("Invalid purchase identity.");
    }
}

} // namespace TarvoIntegration
