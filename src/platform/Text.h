#pragma once

// Text helpers that every layer shares. Game text is UTF-8 in std::string; lengths that players
// and stored limits count are UTF-16 code units. Numbers are written and read the same way on
// every device, whatever its language settings.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// One code point read from UTF-8. An ill-formed sequence reads as U+FFFD with valid false and
// length the bytes that form its maximal ill-formed part (at least one), so decoding always moves
// on and never swallows a well-formed character that follows.
struct Utf8CodePoint {
    char32_t value = 0;
    std::size_t length = 0;
    bool valid = false;
};

// Decodes the code point that starts at offset (offset < text.size()).
[[nodiscard]] Utf8CodePoint DecodeUtf8(std::string_view text, std::size_t offset) noexcept;

// Calls visit(char32_t) for each code point, U+FFFD for each ill-formed part.
template <typename Visit> void ForEachCodePoint(std::string_view text, Visit&& visit)
{
    for (std::size_t offset = 0; offset < text.size();) {
        const Utf8CodePoint point = DecodeUtf8(text, offset);
        visit(point.value);
        offset += point.length;
    }
}

[[nodiscard]] bool IsValidUtf8(std::string_view text) noexcept;
// Byte offset of the first ill-formed sequence, nullopt when the text is valid UTF-8.
[[nodiscard]] std::optional<std::size_t> FindInvalidUtf8(std::string_view text) noexcept;
// The text with every ill-formed part replaced by U+FFFD.
[[nodiscard]] std::string ToValidUtf8(std::string_view text);
// Appends the UTF-8 form of a code point (a surrogate or a value past U+10FFFF as U+FFFD).
void AppendUtf8(std::string& out, char32_t codePoint);

// Number of UTF-16 code units the text takes: two for a code point past U+FFFF, one otherwise.
[[nodiscard]] std::size_t Utf16Length(std::string_view text) noexcept;

// Unicode general category Cc: U+0000 to U+001F and U+007F to U+009F.
[[nodiscard]] constexpr bool IsControl(char32_t codePoint) noexcept
{
    return codePoint <= 0x1F || (codePoint >= 0x7F && codePoint <= 0x9F);
}
[[nodiscard]] bool ContainsControl(std::string_view text) noexcept;

// The Unicode White_Space property (tabs, line breaks, spaces of every width, U+0085, U+3000...).
[[nodiscard]] bool IsWhiteSpace(char32_t codePoint) noexcept;
// The text without leading and trailing white space, as a view into text.
[[nodiscard]] std::string_view Trim(std::string_view text) noexcept;
[[nodiscard]] std::string_view TrimStart(std::string_view text) noexcept;
[[nodiscard]] std::string_view TrimEnd(std::string_view text) noexcept;

// Decimal integers: an optional '-' then ASCII digits, nothing else (no '+', no spaces, no
// group separators). Nullopt when the text is not that or the value does not fit.
[[nodiscard]] std::optional<std::int32_t> ParseInt32(std::string_view text) noexcept;
[[nodiscard]] std::optional<std::int64_t> ParseInt64(std::string_view text) noexcept;
[[nodiscard]] std::string FormatInt(std::int64_t value);

// Shortest text that reads back as the same double: plain digits for decimal exponents -4 to
// 14, otherwise "1.5E+20" / "1E-07" with a signed exponent of at least two digits; "NaN",
// "Infinity", "-Infinity".
[[nodiscard]] std::string FormatDouble(double value);

} // namespace platform
