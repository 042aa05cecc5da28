/*
 * Turns a purchase payload into a PurchaseResult, refusing only text that is not a JSON object; a
 * missing or mistyped text field falls back to its default.
 */
#include "services/sdk/PurchaseResult.h"

#include "platform/Errors.h"
#include "platform/Json.h"

namespace NorvexSDK {

namespace {

// Only a missing or non-text value takes the fallback: "source":5 gives "purchase", but
// "source":"" stays empty.
std::string StringOr(const platform::Json& object, const char* key, std::string fallback)
{
    const auto found = object.find(key);
    if (found != object.end() && found->is_string()) {
        return found->get<std::string>();
    }
    return fallback;
}

std::optional<std::string> OptionalString(const platform::Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found != object.end() && found->is_string()) {
        return found->get<std::string>();
    }
    return std::nullopt;
}

} // namespace

PurchaseResult PurchaseResult::Parse(std::string_view payloadJson)
{
    // The last argument turns parse exceptions off, so bad text comes back as a discarded value
    // and is refused below together with arrays and plain values.
    const platform::Json object = platform::Json::parse(payloadJson, nullptr, false);
    if (object.is_discarded() || !object.is_object()) {
        throw platform::JsonSyntaxError("Purchase payload is not a JSON object.");
    }
    PurchaseResult result;
    result.TransactionKey = StringOr(object, "transactionKey", "");
    result.Source = StringOr(object, "source", "purchase");
    result.AuthorityMode = StringOr(object, "authorityMode", "");
    result.ProductId = StringOr(object, "productId", "");
    result.RewardJson = OptionalString(object, "rewardJson");
    result.GrantId = OptionalString(object, "grantId");
    const auto projection = object.find("projection");
    // Any JSON type is accepted, so an explicit null is stored as a text and only a missing key
    // leaves the field unset.
    if (projection != object.end()) {
        result.ProjectionJson = platform::WriteCompact(*projection);
    }
    return result;
}

} // namespace NorvexSDK
