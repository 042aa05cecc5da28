#include "profile/StoreCatalog.h"

#include <cstdint>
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
    const auto number = platform::Int32Value(*value);
    if (!number || *number < 0) {
        throw platform::FormatError("Integer out of range.");
    }
    return *number;
}

} // namespace TarvoIntegration
