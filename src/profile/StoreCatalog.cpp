#include "profile/StoreCatalog.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "platform/Errors.h"

namespace TarvoIntegration {

platform::Json StoreCatalog::ReadObject(std::string_view json)
{
    platform::JsonReadResult read = platform::ReadJson(json);
    if (!read.value.is_object()) {
        throw platform::JsonSyntaxError("A JSON object was expected.");
    }
    if (read.trailing) {
        throw platform::FormatError("Trailing JSON content.");
    }
    return std::move(read.value);
}

std::int32_t StoreCatalog::Integer(const platform::Json* value)
{
    if (value == nullptr || !platform::IsIntegerToken(*value)) {
        throw platform::FormatError("Integer required.");
    }
    constexpr std::int64_t max = std::numeric_limits<std::int32_t>::max();
    // Values built in code may be held unsigned; the reader only ever makes signed ones.
    if (value->is_number_unsigned()) {
        const auto unsignedValue = value->get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(max)) {
            throw platform::FormatError("Integer out of range.");
        }
        return static_cast<std::int32_t>(unsignedValue);
    }
    const auto signedValue = value->get<std::int64_t>();
    if (signedValue < 0 || signedValue > max) {
        throw platform::FormatError("Integer out of range.");
    }
    return static_cast<std::int32_t>(signedValue);
}

} // namespace TarvoIntegration
