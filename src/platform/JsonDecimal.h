#pragma once

// How a decimal token is held inside a Json value, shared by the reader, the writers and the
// token helpers and by nothing else: callers go through the helpers of Json.h.

#include <cstdint>
#include <string_view>

#include "platform/Json.h"

namespace platform::jsondecimal {

// Binary subtype that marks the bytes of a decimal literal. The reader never makes binary
// values for anything else, so any binary with this subtype is one of ours.
inline constexpr std::uint64_t kSubtype = 0x44;

// Wraps literal bytes that are already known to be a JSON number with fraction or exponent.
[[nodiscard]] inline Json FromLiteral(std::string_view literal)
{
    return Json::binary(Json::binary_t::container_type(literal.begin(), literal.end()), kSubtype);
}

// The literal of a decimal token held as bytes, or nullptr for any other value.
[[nodiscard]] inline const Json::binary_t* Bytes(const Json& value) noexcept
{
    if (!value.is_binary()) {
        return nullptr;
    }
    const auto& bytes = value.get_binary();
    return bytes.has_subtype() && bytes.subtype() == kSubtype ? &bytes : nullptr;
}

[[nodiscard]] inline std::string_view Text(const Json::binary_t& bytes) noexcept
{
    // The bytes came from a std::string (or were checked ASCII), so viewing them as chars is the
    // same storage read back.
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace platform::jsondecimal
