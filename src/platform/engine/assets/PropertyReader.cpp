/*
 * Looks up properties by key in one JSON object and converts them to engine types. The typed
 * readers share a pattern: Raw finds the value, a missing one gives the fallback, and a present
 * one of the wrong kind goes to Fail, which throws with file and location. ReadVec3 and ReadColor
 * are static and know no location, so they report failure to their caller instead.
 */
#include "platform/engine/assets/PropertyReader.h"

#include "platform/Errors.h"
#include "platform/engine/Node.h"

#include <cmath>
#include <limits>
#include <utility>

namespace platform {

// Only the two texts are kept as copies. The JSON values and both nodes are held by pointer and
// must outlive the reader.
PropertyReader::PropertyReader(
    const Json& values, std::string fileLabel, std::string where, Node& target, Node& templateRoot)
    : properties(&values)
    , file(std::move(fileLabel))
    , location(std::move(where))
    , node(&target)
    , root(&templateRoot)
{
}

void PropertyReader::Fail(std::string_view key, std::string_view fault) const
{
    std::string message = file + ": " + location;
    // An empty key blames the component as a whole: the message is then just file, location and
    // fault.
    if (!key.empty()) {
        message += ".";
        message += key;
    }
    message += ": ";
    message += fault;
    throw FormatError(message);
}

bool PropertyReader::IsNumber(const Json& value) noexcept
{
    return IsIntegerToken(value) || IsDecimalToken(value);
}

// For values that passed IsNumber. Integers beyond 2^53 may be rounded, as a double cannot hold
// them all.
double PropertyReader::NumberOf(const Json& value)
{
    // Unsigned values go first because the upper half of their range does not fit a signed 64-bit
    // integer: 18446744073709551615 would turn into -1.
    if (value.is_number_unsigned()) {
        return static_cast<double>(value.get<std::uint64_t>());
    }
    if (IsIntegerToken(value)) {
        return static_cast<double>(value.get<std::int64_t>());
    }
    return DecimalValue(value);
}

// The pointer leads into the JSON itself and lasts only as long as that does. A key set to null
// still counts as present, so Bool or String faults it rather than using the fallback.
const Json* PropertyReader::Raw(std::string_view key) const
{
    const auto found = properties->find(key);
    return found != properties->end() ? &*found : nullptr;
}

bool PropertyReader::Has(std::string_view key) const
{
    return Raw(key) != nullptr;
}

float PropertyReader::Float(std::string_view key, float fallback) const
{
    const auto* value = Raw(key);
    if (value == nullptr) {
        return fallback;
    }
    if (!IsNumber(*value)) {
        Fail(key, "expected a number");
    }
    const double number = NumberOf(*value);
    // Tested as a double, before narrowing: 1e39 is finite here but above the largest float, about
    // 3.4e38, and converting it would be undefined.
    if (!std::isfinite(number) || std::abs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
        Fail(key, "the number is out of range");
    }
    return static_cast<float>(number);
}

int PropertyReader::Int(std::string_view key, int fallback) const
{
    const auto* value = Raw(key);
    if (value == nullptr) {
        return fallback;
    }
    if (!IsIntegerToken(*value)) {
        Fail(key, "expected an integer");
    }
    // A value too large for an int becomes a fault of its own instead of wrapping around.
    const auto number = Int32Value(*value);
    if (!number) {
        Fail(key, "the integer is out of range");
    }
    return *number;
}

bool PropertyReader::Bool(std::string_view key, bool fallback) const
{
    const auto* value = Raw(key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_boolean()) {
        Fail(key, "expected true or false");
    }
    return value->get<bool>();
}

std::string PropertyReader::String(std::string_view key, std::string_view fallback) const
{
    const auto* value = Raw(key);
    if (value == nullptr) {
        return std::string(fallback);
    }
    if (!value->is_string()) {
        Fail(key, "expected a text");
    }
    return value->get<std::string>();
}

// Callers must look at ok, since the zero vector returned on failure is also a valid result. With
// allowScalar a single number fills all three axes: 2 gives (2, 2, 2).
glm::vec3 PropertyReader::ReadVec3(const Json& value, bool allowScalar, bool& ok)
{
    // Cleared first, so every early return below counts as a failure.
    ok = false;
    if (allowScalar && IsNumber(value)) {
        const double number = NumberOf(value);
        ok = std::isfinite(number);
        return glm::vec3(static_cast<float>(number));
    }
    if (!value.is_array() || value.size() != 3) {
        return glm::vec3(0.0f);
    }
    glm::vec3 result(0.0f);
    for (int i = 0; i < 3; ++i) {
        const auto& element = value[static_cast<std::size_t>(i)];
        if (!IsNumber(element) || !std::isfinite(NumberOf(element))) {
            return glm::vec3(0.0f);
        }
        result[i] = static_cast<float>(NumberOf(element));
    }
    ok = true;
    return result;
}

glm::vec2 PropertyReader::Vec2(std::string_view key, glm::vec2 fallback) const
{
    const auto* value = Raw(key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_array() || value->size() != 2 || !IsNumber((*value)[0]) || !IsNumber((*value)[1])) {
        Fail(key, "expected 2 numbers");
    }
    return {static_cast<float>(NumberOf((*value)[0])), static_cast<float>(NumberOf((*value)[1]))};
}

glm::vec3 PropertyReader::Vec3(std::string_view key, glm::vec3 fallback) const
{
    const auto* value = Raw(key);
    if (value == nullptr) {
        return fallback;
    }
    bool ok = false;
    // No scalar here: a component property has to spell out all three numbers.
    const glm::vec3 result = ReadVec3(*value, false, ok);
    if (!ok) {
        Fail(key, "expected 3 numbers");
    }
    return result;
}

// Returns false on a malformed value and leaves color untouched, because the channels are gathered
// in parts first.
bool PropertyReader::ReadColor(const Json& value, Color& color)
{
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        // Alpha starts at 1, so a colour with three channels is opaque.
        float parts[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!IsNumber(value[i])) {
                return false;
            }
            parts[i] = static_cast<float>(NumberOf(value[i]));
        }
        color = Color{parts[0], parts[1], parts[2], parts[3]};
        return true;
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
            return false;
        }
        float parts[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        // One round for each pair of digits after the #: 7 characters give three rounds, 9 give
        // four. "#FF8000" becomes 1, 128/255 (about 0.5) and 0, with alpha left at 1.
        for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
            unsigned byte = 0;
            for (std::size_t d = 0; d < 2; ++d) {
                const char c = text[1 + i * 2 + d];
                unsigned digit = 0;
                if (c >= '0' && c <= '9') {
                    digit = static_cast<unsigned>(c - '0');
                } else if (c >= 'a' && c <= 'f') {
                    digit = static_cast<unsigned>(c - 'a' + 10);
                } else if (c >= 'A' && c <= 'F') {
                    digit = static_cast<unsigned>(c - 'A' + 10);
                } else {
                    return false;
                }
                // The first digit is the high one: "80" gives 8, then 8 * 16 + 0 = 128.
                byte = byte * 16u + digit;
            }
            parts[i] = static_cast<float>(byte) / 255.0f;
        }
        color = Color{parts[0], parts[1], parts[2], parts[3]};
        return true;
    }
    return false;
}

Color PropertyReader::ColorValue(std::string_view key, Color fallback) const
{
    const auto* value = Raw(key);
    if (value == nullptr) {
        return fallback;
    }
    Color color;
    if (!ReadColor(*value, color)) {
        Fail(key, "expected a colour: [r, g, b(, a)] or \"#RRGGBB(AA)\"");
    }
    return color;
}

// A missing key reads as an empty path and so yields the root as well.
Node& PropertyReader::NodeAt(std::string_view key) const
{
    const std::string path = String(key);
    Node* found = path.empty() ? root : root->FindChild(path);
    if (found == nullptr) {
        Fail(key, "no node \"" + path + "\" in this template");
    }
    return *found;
}

} // namespace platform
