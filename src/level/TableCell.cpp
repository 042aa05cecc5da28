#include "level/TableCell.h"

#include <algorithm>
#include <cctype>

#include "platform/Errors.h"
#include "platform/Text.h"

namespace tarvo {

std::int32_t ParseTableInt(std::string_view cell)
{
    const std::string_view text = platform::Trim(cell);
    if (const auto value = platform::ParseInt32(text)) {
        return *value;
    }
    // Tell a number that is merely too large apart from text that is no number at all.
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    const bool isNumber = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
    if (isNumber) {
        throw platform::OverflowError("A table cell is outside the 32-bit range.");
    }
    throw platform::FormatError("A table cell is not a decimal integer.");
}

} // namespace tarvo
