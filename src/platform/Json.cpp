// Token helpers, copy and comparison of JSON values.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/Errors.h"
#include "platform/Json.h"

#include "platform/JsonDecimal.h"
#include <algorithm>

namespace platform {
namespace {

// Shortest text that reads back as the same double, always with a fraction or an exponent so
// that it reads back as a decimal token and not as an integer.
std::string ShortestDecimal(double number)
{
    std::array<char, 32> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    std::string text(digits.data(), written.ptr);
    if (text.find_first_of(".eE") == std::string::npos) {
        text += ".0";
    }
    return text;
}

bool SameInteger(const Json& a, const Json& b) noexcept
{
    // The library compares a signed with an unsigned integer after a cast that wraps, which
    // would make -1 equal to 2^64 - 1; compare the values themselves.
    const bool aSigned = a.type() == Json::value_t::number_integer;
    const bool bSigned = b.type() == Json::value_t::number_integer;
    if (aSigned && bSigned) {
        return a.get<std::int64_t>() == b.get<std::int64_t>();
    }
    if (!aSigned && !bSigned) {
        return a.get<std::uint64_t>() == b.get<std::uint64_t>();
    }
    const std::int64_t signedValue = aSigned ? a.get<std::int64_t>() : b.get<std::int64_t>();
    const std::uint64_t unsignedValue = aSigned ? b.get<std::uint64_t>() : a.get<std::uint64_t>();
    return signedValue >= 0 && static_cast<std::uint64_t>(signedValue) == unsignedValue;
}

} // namespace

bool IsIntegerToken(const Json& value) noexcept
{
    return value.is_number_integer();
}

std::optional<std::int32_t> Int32Value(const Json& value)
{
    if (!IsIntegerToken(value)) {
        throw TypeConversionError("Integer required.");
    }
    // A value built in code may hold an unsigned number past the signed range; read as signed
    // it would wrap round to a small one.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(number);
    }
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<std::int32_t>::min()
        || number > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(number);
}

bool IsDecimalToken(const Json& value) noexcept
{
    if (value.is_number_float()) {
        return std::isfinite(value.get<double>());
    }
    return jsondecimal::Bytes(value) != nullptr;
}

std::string DecimalText(const Json& value)
{
    if (const auto* literal = jsondecimal::Bytes(value)) {
        return std::string(jsondecimal::Text(*literal));
    }
    if (IsDecimalToken(value)) {
        return ShortestDecimal(value.get<double>());
    }
    throw TypeConversionError("Decimal required.");
}

double DecimalValue(const Json& value)
{
    if (const auto* literal = jsondecimal::Bytes(value)) {
        // The library's own conversion, the one the reader already checked the literal with
        // (it is finite), and one that does not depend on the C library's decimal point.
        const std::string_view text = jsondecimal::Text(*literal);
        return Json::parse(text.begin(), text.end()).get<double>();
    }
    if (IsDecimalToken(value)) {
        return value.get<double>();
    }
    throw TypeConversionError("Decimal required.");
}

Json MakeDecimal(std::string_view literal)
{
    // Read with the reader itself, so a made token is exactly one that a text could hold.
    try {
        JsonReadResult read = ReadJson(literal, JsonReadOptions{.maxDepth = 0});
        if (!read.trailing && jsondecimal::Bytes(read.value) != nullptr
            && jsondecimal::Text(*jsondecimal::Bytes(read.value)) == literal) {
            return std::move(read.value);
        }
    } catch (const JsonSyntaxError&) {
        // Refused below with the kind this helper promises.
    }
    throw ArgumentError("Not a decimal literal.");
}

Json DeepCopy(const Json& value)
{
    return value;
}

std::size_t JsonDepth(const Json& value)
{
    std::size_t deepest = 0;
    if (value.is_array()) {
        for (const Json& element : value.get_ref<const Json::array_t&>()) {
            deepest = std::max(deepest, JsonDepth(element));
        }
    } else if (value.is_object()) {
        for (const auto& member : value.get_ref<const Json::object_t&>()) {
            deepest = std::max(deepest, JsonDepth(member.second));
        }
    } else {
        return 0;
    }
    return deepest + 1;
}

bool DeepEqual(const Json& a, const Json& b)
{
    if (IsDecimalToken(a) || IsDecimalToken(b)) {
        return IsDecimalToken(a) && IsDecimalToken(b) && DecimalText(a) == DecimalText(b);
    }
    if (a.is_number_integer() || b.is_number_integer()) {
        return a.is_number_integer() && b.is_number_integer() && SameInteger(a, b);
    }
    if (a.type() != b.type()) {
        return false;
    }
    if (a.is_array()) {
        const auto& left = a.get_ref<const Json::array_t&>();
        const auto& right = b.get_ref<const Json::array_t&>();
        if (left.size() != right.size()) {
            return false;
        }
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (!DeepEqual(left[i], right[i])) {
                return false;
            }
        }
        return true;
    }
    if (a.is_object()) {
        const auto& left = a.get_ref<const Json::object_t&>();
        const auto& right = b.get_ref<const Json::object_t&>();
        if (left.size() != right.size()) {
            return false;
        }
        // Indexing an ordered map looks a name up, so walk both member lists side by side.
        for (auto l = left.begin(), r = right.begin(); l != left.end(); ++l, ++r) {
            if (l->first != r->first || !DeepEqual(l->second, r->second)) {
                return false;
            }
        }
        return true;
    }
    // null, boolean, string, and binary values that are not decimal tokens.
    return a == b;
}

} // namespace platform
