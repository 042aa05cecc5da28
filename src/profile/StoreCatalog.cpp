/*
 * Turns the text of a store response into a catalog, or throws. ParseResponse first reads the text
 * as one JSON object, then checks the status members, and then walks the products in order, adding
 * an offer only after its id, price and rewards have passed. The catalog is a local value until
 * the end, so a failure in the last product discards the earlier ones too. The small readers for
 * strings, integers and prices carry the checks on single values.
 */
#include "profile/StoreCatalog.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "platform/Errors.h"
#include "platform/Text.h"

namespace TarvoIntegration {

namespace {

using platform::Json;

// Being noreturn, it lets the code after a null check use the pointer without another branch.
[[noreturn]] void Refuse(const char* message)
{
    throw platform::FormatError(message);
}

const Json* Member(const Json& object, std::string_view name) noexcept
{
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// The largest value a 96-bit decimal holds, the range the store's prices are read in.
constexpr std::string_view kDecimalMax = "79228162514264337593543950335";

} // namespace

// For "4.99" the point is at 1 and 4 - 1 = 3, the point plus two digits. "4.9" gives 2 and ".99"
// has its point at 0, so both fail. A second point is caught by the digit checks.
bool StoreCatalog::ValidPrice(std::string_view price) noexcept
{
    const std::size_t point = price.find('.');
    if (point == std::string_view::npos || point == 0 || price.size() - point != 3) {
        return false;
    }
    std::string_view whole = price.substr(0, point);
    const std::string_view cents = price.substr(point + 1);
    for (const char c : whole) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    // The length check above guarantees exactly two characters here, so both indexes are in range.
    if (!IsDigit(cents[0]) || !IsDigit(cents[1])) {
        return false;
    }
    // Leading zeros go first because the limit is compared as text, which matches numeric order
    // only for digit strings of equal length. One digit stays, so "000" becomes "0" and the zero
    // test at the end still works: "000.00" is refused, "0.01" passes.
    while (whole.size() > 1 && whole.front() == '0') {
        whole.remove_prefix(1);
    }
    // A price past the decimal range cannot be read as a number at all.
    if (whole.size() > kDecimalMax.size() || (whole.size() == kDecimalMax.size() && whole > kDecimalMax)) {
        return false;
    }
    return whole != "0" || cents != "00";
}

const std::string& StoreCatalog::String(const Json* token)
{
    if (token == nullptr || !token->is_string()) {
        Refuse("String required.");
    }
    return token->get_ref<const std::string&>();
}

StoreCatalog StoreCatalog::ParseResponse(std::string_view json)
{
    const Json response = ReadObject(json);
    // Integer refuses a missing or negative value by itself, so a code of -1 fails here and never
    // reaches the status check.
    const std::int32_t status = Integer(Member(response, "httpStatus"));
    const std::int32_t code = Integer(Member(response, "code"));
    const Json* errorCode = Member(response, "error_code");
    // Absent, null and the empty string all mean no error; a value of another type, even the
    // number 0, counts as an error.
    const bool noErrorCode = errorCode == nullptr || errorCode->is_null()
        || (errorCode->is_string() && errorCode->get_ref<const std::string&>().empty());
    if (status < 200 || status > 299 || code != 0 || !noErrorCode) {
        Refuse("Store request failed.");
    }
    const Json* data = Member(response, "data");
    if (data == nullptr || !data->is_object()) {
        Refuse("Store data is missing.");
    }
    StoreCatalog catalog;
    catalog.Revision = Integer(Member(*data, "revision"));
    const Json* iap = Member(*data, "iap");
    if (iap == nullptr || !iap->is_array()) {
        Refuse("Store products are missing.");
    }
    catalog.Offers.reserve(iap->size());
    std::set<std::string, std::less<>> seen;
    for (const Json& element : *iap) {
        if (!element.is_object()) {
            Refuse("Invalid product.");
        }
        const std::string& productId = String(Member(element, "productId"));
        const std::string& price = String(Member(element, "priceUsd"));
        // An id with white space around it is refused rather than trimmed, so the stored id is the
        // exact text the server sent.
        if (productId.empty() || platform::Trim(productId) != productId || seen.contains(productId)
            || !ValidPrice(price)) {
            Refuse("Invalid product identity or price.");
        }
        seen.insert(productId);
        const Json* rewards = Member(element, "rewards");
        if (rewards == nullptr || !rewards->is_object() || rewards->empty()) {
            Refuse("Empty reward.");
        }
        StoreOffer offer{.ProductId = productId, .PriceUsd = price, .Rewards = {}};
        offer.Rewards.reserve(rewards->size());
        for (const auto& [id, value] : rewards->items()) {
            // Item "1" is COIN; the others are 100 plus the RewardType value, so "103" is FREEZE
            // (3). A new reward type needs its id added here, or the whole catalog is refused.
            if (id != "1" && id != "101" && id != "102" && id != "103") {
                Refuse("Unknown reward item.");
            }
            const std::int32_t quantity = Integer(&value);
            // Integer has already excluded negative values, so ruling out zero leaves only
            // positive quantities.
            if (quantity == 0) {
                Refuse("Invalid reward quantity.");
            }
            offer.Rewards.emplace_back(id, quantity);
        }
        catalog.Offers.push_back(std::move(offer));
    }
    return catalog;
}

platform::Json StoreCatalog::ReadObject(std::string_view json)
{
    platform::JsonReadResult read = platform::ReadJson(json);
    // The type is checked before the trailing text, so an array followed by stray text reports the
    // wrong type, not the trailing content.
    if (!read.value.is_object()) {
        throw platform::JsonSyntaxError("A JSON object was expected.");
    }
    if (read.trailing) {
        throw platform::FormatError("Trailing JSON content.");
    }
    // A member of a local is not moved implicitly on return; without the move the whole document
    // would be copied.
    return std::move(read.value);
}

std::int32_t StoreCatalog::Integer(const platform::Json* value)
{
    if (value == nullptr || !platform::IsIntegerToken(*value)) {
        throw platform::FormatError("Integer required.");
    }
    // The token kind was checked above, so a failure here concerns size or sign: 2147483648 and -1
    // are both integers but out of range.
    const auto number = platform::Int32Value(*value);
    if (!number || *number < 0) {
        throw platform::FormatError("Integer out of range.");
    }
    return *number;
}

} // namespace TarvoIntegration
