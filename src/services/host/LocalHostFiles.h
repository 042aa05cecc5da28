#pragma once

// The two files LocalHost's store side reads from the assets (or from the files named on the
// command line): the catalog response it serves and the gift codes it redeems.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"

namespace tarvo {

struct HostGiftCode {
    // As written; matched trimmed, ignoring ASCII case.
    std::string code;
    // Any bonus shape; sent as the result's "rewardJson".
    platform::Json rewards;
    std::int32_t perAccount = 1;
    std::optional<std::int32_t> total;
    bool closed = false;
    // UTC ticks.
    std::optional<std::int64_t> expiresAt;
};

class LocalHostFiles {
public:
    LocalHostFiles() = delete;

    // {"codes":[{"code","rewards","perAccount"}]}, each with an optional "total", "state"
    // ("closed" or "open") and "expiresAtUtc" (ISO 8601). FormatError or JsonSyntaxError naming
    // the broken rule otherwise.
    [[nodiscard]] static std::vector<HostGiftCode> ReadGiftCodes(std::string_view text);
    // The code as the host compares it: trimmed, ASCII upper case.
    [[nodiscard]] static std::string NormalCode(std::string_view code);
    // The catalog text is one JSON object (served either way; a warning names it otherwise).
    [[nodiscard]] static bool IsOneObject(std::string_view text) noexcept;
    // The "bonus" of the offer named productId in a catalog text, if the text has one.
    [[nodiscard]] static std::optional<platform::Json> OfferBonus(
        std::string_view catalog, std::string_view productId);
    // Whether the catalog text offers productId (an "iap" element with that "productId").
    [[nodiscard]] static bool Offers(std::string_view catalog, std::string_view productId);
    // The "priceUsd" text of an offer, or empty.
    [[nodiscard]] static std::string OfferPrice(std::string_view catalog, std::string_view productId);
    // The coins an offer's rewards give, for the audit.
    [[nodiscard]] static std::int64_t OfferCoins(std::string_view catalog, std::string_view productId);
    // "2024-05-01T08:30:00Z", with optional fraction and offset, as UTC ticks; none when malformed.
    [[nodiscard]] static std::optional<std::int64_t> ParseUtc(std::string_view text) noexcept;
};

} // namespace tarvo
