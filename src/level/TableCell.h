#pragma once

// Integer cells of the authoring tables, read the same way by every importer.

#include <cstdint>
#include <string_view>

namespace tarvo {

// A decimal integer, optionally surrounded by white space (sheets often pad cells). Anything else,
// an empty cell too, raises FormatError; a number past the 32-bit range raises OverflowError.
[[nodiscard]] std::int32_t ParseTableInt(std::string_view cell);

} // namespace tarvo
