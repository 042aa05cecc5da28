#pragma once

// Turns the progress an older build kept in the preference store into a profile document.

#include "platform/Json.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoIntegration {

class ILegacyProfileReader;

class LegacyProfileMigration {
public:
    LegacyProfileMigration() = delete;

    // A new document for ownerId filled from the legacy values of the fixed counters and the
    // collectible keys. FormatError "Unknown legacy field." for a key the profile cannot hold;
    // the profile's own rules for values out of range.
    [[nodiscard]] static platform::Json Convert(
        std::string_view ownerId, ILegacyProfileReader& legacy, std::span<const std::string> collectibleKeys);

    // The fixed counters followed by the collectible keys, each once, in order of first appearance.
    [[nodiscard]] static std::vector<std::string> IntegerKeys(std::span<const std::string> collectibleKeys);
};

} // namespace TarvoIntegration
