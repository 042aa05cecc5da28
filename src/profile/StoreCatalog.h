#pragma once

// The server store catalog as the game accepted it, and the strict readers that every reader of
// outside JSON text in the profile and the services shares.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"
#include "profile/StoreOffer.h"

namespace TarvoIntegration {

class StoreCatalog {
public:
    // The server's catalog revision.
    std::int32_t Revision = 0;
    // The offers, in response order.
    std::vector<StoreOffer> Offers;

    // Reads a whole catalog response of the server and accepts it only when every rule holds: a
    // successful status, a revision, and offers with a unique product id, a price of the form
    // "4.99" above zero and at least one known reward. Any broken rule is a FormatError naming
    // it; no partial catalog is ever returned.
    [[nodiscard]] static StoreCatalog ParseResponse(std::string_view json);

    // The value of a JSON text token (nullptr = an absent member); "String required." otherwise.
    [[nodiscard]] static const std::string& String(const platform::Json* token);

    // A price as the store writes it: digits, a decimal point, exactly two digits, the whole
    // text and nothing around it, and more than zero.
    [[nodiscard]] static bool ValidPrice(std::string_view price) noexcept;

    // Exactly one JSON object: malformed text, a repeated member name or a top-level value that
    // is not an object is a JsonSyntaxError; anything but white space after the object is a
    // FormatError "Trailing JSON content.".
    [[nodiscard]] static platform::Json ReadObject(std::string_view json);

    // An integer token from 0 to 2147483647 (nullptr = an absent member). "Integer required."
    // for anything that is not an integer token, "Integer out of range." outside the range.
    [[nodiscard]] static std::int32_t Integer(const platform::Json* value);
};

} // namespace TarvoIntegration
