#pragma once

// The game's JSON layer: one strict reader for every outside or stored text, one compact writer
// for every text that is stored or hashed, an indented writer for people, and the token helpers
// the profile and service readers are built on.
//
// Values are nlohmann ordered objects, so members keep the order they were read or added in and
// the compact text of a profile is the same every time it is written.
//
// Numbers are kept in two kinds that never mix:
// - integer tokens: literals without fraction or exponent, held as signed 64-bit integers;
//   a literal outside that range is refused when read, never rounded or wrapped;
// - decimal tokens: literals with a fraction or an exponent ("1.0", "1e0"). They keep their exact
//   text, because a double would turn "0.10" into "0.1" and change the compact text (and so the
//   hash) of whatever holds them. A decimal token is stored as a binary value with a private
//   subtype holding the literal's bytes: is_number() and is_string() are false for it, so no
//   reader can take it for an integer or a text by mistake. Always write values with WriteCompact
//   or WriteIndented; the library's own dump() does not know decimal tokens.
//
// Copies and comparisons: the library's copy constructor copies a decimal token's bytes, so
// DeepCopy is a plain copy. DeepEqual compares like the written text: same types, arrays and
// object members in the same order, decimals by exact text (1.0 and 1.00 differ).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

using Json = nlohmann::ordered_json;

// The nesting every stored or outside text may have at most, unless a reader says otherwise.
inline constexpr std::size_t kJsonMaxDepth = 64;

struct JsonReadOptions {
    // Objects and arrays may nest this deep; one more level is a syntax error. A scalar text has
    // depth 0, "{}" depth 1.
    std::size_t maxDepth = kJsonMaxDepth;
};

struct JsonReadResult {
    Json value;
    // Something other than whitespace follows the first complete value. The value is still
    // returned; each caller raises its own error for it.
    bool trailing = false;
};

// Reads the first JSON value of text, strictly: a member name repeated in one object, nesting
// beyond options.maxDepth, an integer literal outside signed 64-bit, invalid UTF-8, a lone
// surrogate escape, a raw control character in a string, comments, or any other malformed text
// raises JsonSyntaxError (with the parser's own message for malformed text). Strings are never
// read as dates or anything else. -0 is the integer 0. A UTF-8 byte order mark is skipped when it
// is the very first thing in the text (files saved by some editors start with one).
[[nodiscard]] JsonReadResult ReadJson(std::string_view text, const JsonReadOptions& options = {});

// The one writer of stored and hashed text: no whitespace, members in document order, integers
// in plain decimal, decimal tokens verbatim, strings as UTF-8 with '"', '\\' and control
// characters escaped. A string that is not valid UTF-8 raises FormatError (the text could not be
// read back); a value that has no JSON text (a non-decimal binary, a non-finite double) raises
// ArgumentError.
[[nodiscard]] std::string WriteCompact(const Json& value);

// The same text laid out for people: one member or element per line, indented by two spaces,
// "name": value, empty containers as {} and [].
[[nodiscard]] std::string WriteIndented(const Json& value);

// An integer token (never a decimal token).
[[nodiscard]] bool IsIntegerToken(const Json& value) noexcept;

// The number an integer token holds when it fits a signed 32-bit integer; nothing when it lies
// past that range. Anything but an integer token raises TypeConversionError, so readers check
// IsIntegerToken first and say in their own words what was wrong.
[[nodiscard]] std::optional<std::int32_t> Int32Value(const Json& value);

// A decimal token: one read from a literal with fraction or exponent, one made by MakeDecimal,
// or a double built in code.
[[nodiscard]] bool IsDecimalToken(const Json& value) noexcept;

// The exact literal text of a decimal token ("1.0" stays "1.0"; a double built in code gives its
// shortest round-trip text). Anything else raises TypeConversionError.
[[nodiscard]] std::string DecimalText(const Json& value);

// The nearest double to a decimal token. Anything else raises TypeConversionError.
[[nodiscard]] double DecimalValue(const Json& value);

// A decimal token with exactly this literal text, which must be a JSON number with a fraction or
// an exponent and nothing else ("2.50", "1e-3"); anything else raises ArgumentError.
[[nodiscard]] Json MakeDecimal(std::string_view literal);

[[nodiscard]] Json DeepCopy(const Json& value);

// How deep objects and arrays nest in value, counted as ReadJson counts: a scalar 0, "{}" 1,
// {"a":[1]} 2. A writer checks it against the limit its reader will apply, so that nothing is
// stored that cannot be read back.
[[nodiscard]] std::size_t JsonDepth(const Json& value);

[[nodiscard]] bool DeepEqual(const Json& a, const Json& b);

// The writers and DeepEqual walk nested values recursively; anything read under a depth limit of
// a few hundred levels is far from the stack's limit.

} // namespace platform
