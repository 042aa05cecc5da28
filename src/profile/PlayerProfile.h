#pragma once

// The rules of the profile document: one JSON object per account holding all progress, the
// economy and the ledger that makes every grant happen at most once. All operations are static;
// a document is validated after every read and before every write, so a document that breaks a
// rule is never stored and never used.
//
// Token readers take `const platform::Json*`: nullptr stands for an absent member, so a reader
// can be applied straight to Member(object, name).

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/Json.h"

namespace TarvoIntegration {

class PlayerProfile {
public:
    static constexpr int SchemaVersion = 3;

    // The fixed counters of "integers", in the order Create writes them.
    static constexpr std::array<std::string_view, 14> IntegerKeys{"FirstOpen", "Level", "Coin", "Star",
        "Heart", "Hint", "Shuffle", "Freeze", "Spin", "VictoryReward", "XPRank", "MaxLives", "Lives",
        "InfiniteLivesMinutes"};

    // The two clock values of "timestamps".
    static constexpr std::array<std::string_view, 2> TimestampKeys{
        "LivesRecoveryTime", "InfiniteLivesStartTime"};

    // Collectible counters, matched as a whole (ASCII digits, case-sensitive). IsIntegerKey
    // matches this pattern without a regular-expression engine, since it runs for every member
    // of "integers" on every validation.
    static constexpr std::string_view DynamicKey
        = "^(Stamp[0-9]+_[0-9]+|StampState[0-9]+|StampProgress[0-9]+|IsStampClaim[0-9]+|GotReward[0-9]+)$";

    // Default document of a new account (valid by construction; nothing is written to disk).
    [[nodiscard]] static platform::Json Create(std::string_view ownerId);

    // Reads text, upgrades versions 1 and 2 to the current one, and validates it for ownerId.
    [[nodiscard]] static platform::Json Parse(std::string_view json, std::string_view ownerId);

    // Validates against the document's own owner id and writes the compact text that is stored
    // and hashed.
    [[nodiscard]] static std::string Encode(const platform::Json& profile);

    // Raises at the first broken rule; never changes the document.
    static void Validate(const platform::Json& profile, std::string_view ownerId);

    // One reward object: item id -> count from 1 to 2147483647, at least one member.
    static void ValidateRewards(const platform::Json& rewards);

    // Counter key ("Coin", "Hint", "Shuffle", "Freeze") of a reward item id.
    [[nodiscard]] static std::string_view RewardField(std::string_view id);

    // Adds a reward's counts to the counters; a sum above 2147483647 is an OverflowError. Either
    // every counter changes or none does.
    static void Grant(platform::Json& profile, const platform::Json& rewards);

    // The key may stand in "integers": a fixed counter or a collectible key.
    [[nodiscard]] static bool IsIntegerKey(std::string_view key) noexcept;

    // The text holds a valid profile worth keeping: progress, a purchase intent or a redemption.
    // "{}" is not; a text that is not a valid profile raises.
    [[nodiscard]] static bool HasPersistableData(std::string_view json);

    // Token readers. Each raises a FormatError with its fixed message when refused.
    [[nodiscard]] static const platform::Json& Object(const platform::Json* token);
    [[nodiscard]] static platform::Json& Object(platform::Json* token);
    [[nodiscard]] static const std::string& Text(const platform::Json* token);
    [[nodiscard]] static std::int64_t NonNegativeLong(const platform::Json* token);
    // Returns the boolean's value.
    static bool Boolean(const platform::Json* token);
    // Returns the tick count the timestamp string stands for.
    static std::int64_t Ticks(const platform::Json* token);

    // Identifier rule: not empty, no leading or trailing white space, at most 1024 UTF-16 code
    // units, no control character (and well-formed UTF-8).
    static void Identity(std::string_view value);

    // The object has exactly the named members.
    static void Fields(const platform::Json& value, std::span<const std::string_view> fields);
    static void Fields(const platform::Json& value, std::initializer_list<std::string_view> fields);

    // The member of that name, or nullptr when it is absent or value is not an object. A linear
    // scan, like every lookup in an ordered object: index big objects before looking up in a loop.
    [[nodiscard]] static const platform::Json* Member(
        const platform::Json& value, std::string_view name) noexcept;
    [[nodiscard]] static platform::Json* Member(platform::Json& value, std::string_view name) noexcept;
};

} // namespace TarvoIntegration
