#pragma once

// A purchase the payment authority has confirmed, read from the host's payload. Built only by
// Parse, so every instance has passed its checks.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Json.h"

namespace TarvoIntegration {

class VerifiedPurchase {
public:
    // The payment authority's transaction key (identifier rule).
    std::string TransactionKey;
    // The client purchase id of the intent it settles (purchase-id rule).
    std::string ClientPurchaseId;
    // The store product (identifier rule).
    std::string ProductId;
    // A copy of the payload's "rewardJson" when present (it may be JSON null).
    std::optional<platform::Json> Bonus;

    [[nodiscard]] static VerifiedPurchase Parse(const platform::Json& payload);

    // 1 to 64 ASCII letters, digits, '_' or '-'; otherwise "Invalid purchase identity.".
    static void ValidateClientId(std::string_view id);

private:
    VerifiedPurchase() = default;
};

} // namespace TarvoIntegration
