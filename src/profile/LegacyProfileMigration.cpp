/*
 * Builds a profile document by laying legacy values over a newly created default one. The key list
 * decides which integers are looked up, and keys missing from the reader keep their defaults.
 * After the values are adjusted, they are compared with the defaults to decide whether the player
 * had made progress, and the finished document is validated before it is returned.
 */
#include "profile/LegacyProfileMigration.h"

#include "platform/Errors.h"
#include "profile/ILegacyProfileReader.h"
#include "profile/PlayerProfile.h"

#include <algorithm>

namespace TarvoIntegration {

// A collectible key that repeats a fixed counter or an earlier collectible is skipped and keeps
// its first place.
std::vector<std::string> LegacyProfileMigration::IntegerKeys(std::span<const std::string> collectibleKeys)
{
    std::vector<std::string> keys;
    const auto add = [&keys](std::string_view key) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.emplace_back(key);
        }
    };
    for (const std::string_view key : PlayerProfile::IntegerKeys) {
        add(key);
    }
    for (const std::string& key : collectibleKeys) {
        add(key);
    }
    return keys;
}

platform::Json LegacyProfileMigration::Convert(
    std::string_view ownerId, ILegacyProfileReader& legacy, std::span<const std::string> collectibleKeys)
{
    platform::Json profile = PlayerProfile::Create(ownerId);
    // A copy, not a reference: the integers are edited below and the progress check needs the
    // values they started from.
    const platform::Json defaults = profile["integers"];
    platform::Json& integers = profile["integers"];
    for (const std::string& key : IntegerKeys(collectibleKeys)) {
        if (!PlayerProfile::IsIntegerKey(key)) {
            throw platform::FormatError("Unknown legacy field.");
        }
        if (legacy.HasKey(key)) {
            integers[key] = legacy.GetInt(key);
        }
    }
    // Done before the progress check, so a legacy level of 0 is compared there as 1.
    if (integers.contains("Level") && integers["Level"].get<std::int64_t>() == 0) {
        integers["Level"] = 1;
    }
    integers["FirstOpen"] = 1;
    for (const std::string_view key : PlayerProfile::TimestampKeys) {
        if (legacy.HasKey(key)) {
            profile["timestamps"][std::string(key)] = legacy.GetString(key);
        }
    }
    profile["legacyMigrated"] = true;
    bool progress = false;
    for (const auto& [key, value] : integers.items()) {
        if (key == "FirstOpen" || key == "Heart") {
            continue;
        }
        const auto known = defaults.find(key);
        // A counter with a default counts as progress when it differs in either direction; one
        // without a default has to be above 0.
        if (known != defaults.end() ? value != *known : value.get<std::int64_t>() > 0) {
            progress = true;
        }
    }
    profile["hasProgress"] = progress;
    PlayerProfile::Validate(profile, ownerId);
    return profile;
}

} // namespace TarvoIntegration
