#pragma once

// The preference store of older builds, which kept progress as one value per key with the
// profile's counter names and no account.

#include <cstdint>
#include <string>
#include <string_view>

namespace TarvoIntegration {

class ILegacyProfileReader {
public:
    virtual ~ILegacyProfileReader() = default;
    [[nodiscard]] virtual bool HasKey(std::string_view key) = 0;
    // 0 for a missing key.
    [[nodiscard]] virtual std::int32_t GetInt(std::string_view key) = 0;
    // Empty for a missing key.
    [[nodiscard]] virtual std::string GetString(std::string_view key) = 0;
};

} // namespace TarvoIntegration
