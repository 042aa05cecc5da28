#pragma once

// The gift-code redemption ledger. A server's redemption result is stored in two atomic profile
// changes: Receive records it as a "RECEIVED" receipt the moment it arrives, Apply grants it and
// marks it "GRANTED" in the same change that applies its key. A result that arrived just before
// the app stopped is thus granted on the next start, and a replayed result is never granted twice.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Json.h"
#include "profile/ProfileTypes.h"
#include "profile/TransactionKeySet.h"

namespace TarvoIntegration {

class AccountProfileStore;

class RedeemLedger {
public:
    // Trust checks of a redemption result; returns its transaction key ("redeem:" ...).
    [[nodiscard]] static std::string ValidateResult(const platform::Json& result);

    // Records the result as a received receipt; false when it was received or granted before.
    static bool Receive(AccountProfileStore& store, const platform::Json& result, std::string_view session,
        std::string_view codeHash, std::int64_t nowUtcTicks);

    // Grants a received result; false when it was granted before. diagnostic receives the
    // reward reader's warning codes.
    static bool Apply(
        AccountProfileStore& store, std::string_view key, const WarningCallback& diagnostic = {});

    // Checks "redeemReceipts" against the ledger of applied keys.
    static void ValidateReceipts(const platform::Json& profile, std::string_view owner);
    // The same with the applied keys already gathered (from this profile) by the caller.
    static void ValidateReceipts(
        const platform::Json& profile, std::string_view owner, const TransactionKeySet& applied);
};

} // namespace TarvoIntegration
