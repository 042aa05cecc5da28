#pragma once

// PNG (and the other formats stb_image reads) to RGBA8. A file that does not decode raises a
// FormatError naming it.

#include "platform/engine/assets/AssetTypes.h"

#include <string>
#include <string_view>

namespace platform {

[[nodiscard]] Picture DecodePicture(const std::string& bytes, std::string_view label);

} // namespace platform
