/*
 * Handles UTF-8 text and numbers without consulting the locale. DecodeUtf8 is the one place that
 * judges byte sequences: validation, repair, counting and trimming all step through the text by
 * the length it returns, which is at least 1, so their loops end even on ill-formed input.
 * Integers go straight through std::from_chars and std::to_chars. FormatDouble takes its digits
 * from std::to_chars too, but lays them out itself.
 */
#include "platform/Text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace platform {

namespace {

constexpr bool InRange(unsigned char byte, unsigned char low, unsigned char high) noexcept
{
    return byte >= low && byte <= high;
}

template <typename Integer> std::optional<Integer> ParseDecimal(std::string_view text) noexcept
{
    // from_chars already refuses '+' and spaces; a lone "-" or "" is refused by it as well.
    Integer value{};
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    // Comparing stop with end refuses trailing text such as "12a", where parsing halts at the
    // letter. A value out of range sets error, as "2147483648" does for a 32-bit integer.
    if (error != std::errc() || stop != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// The lead byte gives the number of further bytes and the top bits; each further byte adds six
// bits. For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC, and the length is 3.
Utf8CodePoint DecodeUtf8(std::string_view text, std::size_t offset) noexcept
{
    const auto byteAt = [&](std::size_t index) { return static_cast<unsigned char>(text[offset + index]); };
    const unsigned char lead = byteAt(0);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    std::size_t needed = 0;
    char32_t value = 0;
    // The allowed range of the second byte carries the rules against overlong forms, surrogates
    // and values past U+10FFFF; later bytes are plain continuation bytes.
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII; leads above F4
    // would pass U+10FFFF. Both fall to the last branch together with stray continuation bytes.
    if (InRange(lead, 0xC2, 0xDF)) {
        needed = 1;
        value = lead & 0x1Fu;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        needed = 2;
        value = lead & 0x0Fu;
        // After E0, a second byte below A0 would encode a value under 0x800, which fits in two
        // bytes. After ED, one above 9F would give a surrogate: ED A0 80 would be U+D800.
        if (lead == 0xE0) {
            secondLow = 0xA0;
        } else if (lead == 0xED) {
            secondHigh = 0x9F;
        }
    } else if (InRange(lead, 0xF0, 0xF4)) {
        needed = 3;
        value = lead & 0x07u;
        // After F0, a second byte below 90 would encode a value under 0x10000, which fits in three
        // bytes. After F4, one above 8F would pass U+10FFFF.
        if (lead == 0xF0) {
            secondLow = 0x90;
        } else if (lead == 0xF4) {
            secondHigh = 0x8F;
        }
    } else {
        return {kReplacementCharacter, 1, false};
    }
    for (std::size_t index = 1; index <= needed; ++index) {
        const bool present = offset + index < text.size();
        const unsigned char low = index == 1 ? secondLow : static_cast<unsigned char>(0x80);
        const unsigned char high = index == 1 ? secondHigh : static_cast<unsigned char>(0xBF);
        // Presence is tested first so that byteAt does not read past the end of a cut-off
        // sequence. The length returned leaves out the offending byte, which is then decoded
        // afresh: E2 82 41 gives one replacement of length 2, followed by "A".
        if (!present || !InRange(byteAt(index), low, high)) {
            return {kReplacementCharacter, index, false};
        }
        value = (value << 6) | (byteAt(index) & 0x3Fu);
    }
    return {value, needed + 1, true};
}

std::optional<std::size_t> FindInvalidUtf8(std::string_view text) noexcept
{
    for (std::size_t offset = 0; offset < text.size();) {
        // Stored and outside texts are nearly all ASCII: those bytes need no decoding.
        if (static_cast<unsigned char>(text[offset]) < 0x80) {
            ++offset;
            continue;
        }
        const Utf8CodePoint point = DecodeUtf8(text, offset);
        if (!point.valid) {
            return offset;
        }
        offset += point.length;
    }
    return std::nullopt;
}

bool IsValidUtf8(std::string_view text) noexcept
{
    return !FindInvalidUtf8(text).has_value();
}

std::string ToValidUtf8(std::string_view text)
{
    if (IsValidUtf8(text)) {
        return std::string(text);
    }
    std::string out;
    // U+FFFD takes three bytes, so replacing a single bad byte grows the text by two. The extra
    // room only saves a reallocation in light cases; the string still grows as needed.
    out.reserve(text.size() + 8);
    ForEachCodePoint(text, [&](char32_t codePoint) { AppendUtf8(out, codePoint); });
    return out;
}

void AppendUtf8(std::string& out, char32_t codePoint)
{
    // Replacing these values first means that what is appended is well-formed and DecodeUtf8
    // accepts it.
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
        codePoint = kReplacementCharacter;
    }
    const auto put = [&](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // U+20AC splits into 0x2, 0x02 and 0x2C, which gives the bytes E2 82 AC.
        put(0xE0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | (codePoint >> 18));
        put(0x80 | ((codePoint >> 12) & 0x3F));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
}

// "a" followed by U+1F600 counts 1 + 2 = 3. An ill-formed part counts as one unit, since it is
// visited as U+FFFD.
std::size_t Utf16Length(std::string_view text) noexcept
{
    std::size_t units = 0;
    ForEachCodePoint(text, [&](char32_t codePoint) { units += codePoint > 0xFFFF ? 2 : 1; });
    return units;
}

// Tests code points, not bytes: a lone byte 0x85 is ill-formed, reads as U+FFFD and does not count
// as the control U+0085.
bool ContainsControl(std::string_view text) noexcept
{
    bool found = false;
    ForEachCodePoint(text, [&](char32_t codePoint) { found = found || IsControl(codePoint); });
    return found;
}

bool IsWhiteSpace(char32_t codePoint) noexcept
{
    switch (codePoint) {
    case 0x0009:
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0020:
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        // The zero-width space U+200B lies just past this range and is not white space here.
        return codePoint >= 0x2000 && codePoint <= 0x200A;
    }
}

std::string_view TrimStart(std::string_view text) noexcept
{
    std::size_t offset = 0;
    while (offset < text.size()) {
        const Utf8CodePoint point = DecodeUtf8(text, offset);
        if (!point.valid || !IsWhiteSpace(point.value)) {
            break;
        }
        offset += point.length;
    }
    // If the whole text is white space, offset equals its size and the view is empty.
    return text.substr(offset);
}

std::string_view TrimEnd(std::string_view text) noexcept
{
    // Walk forward (UTF-8 cannot be decoded backwards safely when it may be ill-formed) and keep
    // the end of the last code point that is not white space.
    std::size_t keep = 0;
    // For "a b " keep becomes 1 after "a", stays there over the inner space, becomes 3 after "b"
    // and stays 3 over the last space, so the inner space survives. Ill-formed bytes count as text
    // and are kept.
    for (std::size_t offset = 0; offset < text.size();) {
        const Utf8CodePoint point = DecodeUtf8(text, offset);
        offset += point.length;
        if (!point.valid || !IsWhiteSpace(point.value)) {
            keep = offset;
        }
    }
    return text.substr(0, keep);
}

std::string_view Trim(std::string_view text) noexcept
{
    return TrimEnd(TrimStart(text));
}

std::optional<std::int32_t> ParseInt32(std::string_view text) noexcept
{
    return ParseDecimal<std::int32_t>(text);
}

std::optional<std::int64_t> ParseInt64(std::string_view text) noexcept
{
    return ParseDecimal<std::int64_t>(text);
}

std::string FormatInt(std::int64_t value)
{
    // The longest value, the minimum of a 64-bit integer, takes 20 characters, so the conversion
    // cannot run out of room.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string FormatDouble(double value)
{
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    // Shortest round-trip digits in scientific form ("-1.2345e+20"), then laid out again.
    std::array<char, 40> buffer{};
    const auto result
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    const std::string_view scientific(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t ePos = scientific.find('e');
    const bool negative = scientific.front() == '-';
    std::string digits;
    // Keeps the bare digits, dropping the sign and the point: "-1.2345e+20" leaves "12345". Where
    // the point goes is decided below from the exponent alone.
    for (const char c : scientific.substr(0, ePos)) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        }
    }
    // The exponent is the encoder's own text ("+05", "-07"); from_chars takes no leading '+'.
    std::string_view exponentText = scientific.substr(ePos + 1);
    if (!exponentText.empty() && exponentText.front() == '+') {
        exponentText.remove_prefix(1);
    }
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    // The sign comes from the text rather than from a comparison with zero, so negative zero is
    // written as "-0".
    std::string out = negative ? "-" : "";
    if (exponent > -5 && exponent < 15) {
        if (exponent >= 0) {
            const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
            // 1200 has digits "12" and exponent 3, so four integer digits are needed and two zeros
            // are added. 123.45 has five digits and exponent 2, so the point goes after the third.
            if (digits.size() <= integerDigits) {
                out += digits;
                out.append(integerDigits - digits.size(), '0');
            } else {
                out += digits.substr(0, integerDigits);
                out += '.';
                out += digits.substr(integerDigits);
            }
        } else {
            // 0.00012 has digits "12" and exponent -4, so 4 - 1 = 3 zeros follow the point.
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        }
        return out;
    }
    // Scientific layout starts at exponent 15, so 1e15 becomes "1E+15", without a point because
    // there is only one digit.
    out += digits.front();
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    // Pads the exponent to two digits; one of three digits is written in full, as in "2.5E-300".
    if (magnitude < 10) {
        out += '0';
    }
    out += std::to_string(magnitude);
    return out;
}

} // namespace platform
