#pragma once

// Settles paid purchases in the profile. A confirmed purchase is granted exactly once, bound
// three ways in one change: its intent turns "GRANTED" with the transaction key, a receipt under
// that key points back to the intent, and "iap:" + key is applied.

#include <string_view>

#include "profile/ProfileTypes.h"

namespace TarvoIntegration {

class AccountProfileStore;
class VerifiedPurchase;

class PurchaseLedger {
public:
    // Grants the confirmed purchase. True when this call granted it, false when it had been
    // granted before (a repeated confirmation). warn receives the bonus reader's codes.
    static bool Apply(
        AccountProfileStore& store, const VerifiedPurchase& verified, const WarningCallback& warn = {});

    // Moves an intent to "STARTED", "PENDING", "CANCELED" or "FAILED". A granted intent never
    // moves again, and only a recorded intent can start.
    static void SetState(AccountProfileStore& store, std::string_view clientId, std::string_view state);
};

} // namespace TarvoIntegration
