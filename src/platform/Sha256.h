#pragma once

// SHA-256 as the game writes it everywhere: profile file names, profile checksums, quarantine
// record names.

#include <string>
#include <string_view>

namespace platform {

// The digest of the bytes of utf8 as 64 lowercase hexadecimal digits.
[[nodiscard]] std::string Sha256Hex(std::string_view utf8);

} // namespace platform
