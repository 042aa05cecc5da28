#pragma once

// The purchase fields of a host payload, read leniently: part of the SDK's public surface. The
// game itself reads purchase payloads with the stricter reader of its purchase flow.

#include <optional>
#include <string>
#include <string_view>

namespace NorvexSDK {

struct PurchaseResult {
    std::string TransactionKey;
    // "purchase" when absent or not a text.
    std::string Source = "purchase";
    std::string AuthorityMode;
    std::string ProductId;
    std::optional<std::string> RewardJson;
    std::optional<std::string> GrantId;
    // The compact JSON text of "projection".
    std::optional<std::string> ProjectionJson;

    // Raises JsonSyntaxError for text that is not a JSON object.
    [[nodiscard]] static PurchaseResult Parse(std::string_view payloadJson);
};

} // namespace NorvexSDK
