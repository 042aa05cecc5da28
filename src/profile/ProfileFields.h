#pragma once

// Reading and writing the counters ("integers") and clock values ("timestamps") of a working
// copy, for the edits of the facade and the lives rules. Reads are strict: a counter that is not
// an integer from 0 to 2147483647, or a clock value that is not decimal ticks, raises the
// profile's own format error.

#include <cstdint>
#include <string_view>

#include "platform/Json.h"

namespace TarvoIntegration {

class ProfileFields {
public:
    ProfileFields() = delete;

    // The counter; "Integer required." when it is absent.
    [[nodiscard]] static std::int32_t Integer(const platform::Json& profile, std::string_view key);
    static void SetInteger(platform::Json& profile, std::string_view key, std::int32_t value);
    // The clock value as ticks ("0" reads as 0).
    [[nodiscard]] static std::int64_t Timestamp(const platform::Json& profile, std::string_view key);
    // Stored as plain decimal digits; a negative reading is left for validation to refuse.
    static void SetTimestamp(platform::Json& profile, std::string_view key, std::int64_t ticks);
};

} // namespace TarvoIntegration
