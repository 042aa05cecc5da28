// The compact and indented writers. Both are one walk over the value; the compact text is what
// the profile store hashes, so every choice here (no spaces, member order, escapes, integer and
// decimal forms) is part of the stored format and must not change.

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/JsonDecimal.h"

namespace platform {
namespace {

// Length of the well-formed UTF-8 sequence that starts at text[at] (a byte of 0x80 or above),
// or 0 when it is not one: overlong forms, surrogates and code points past U+10FFFF are refused
// like the reader refuses them, so that every written text reads back.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) noexcept
{
    // An index past the end yields 0, which lies in no continuation range, so a sequence cut short
    // by the end of the text is refused without reading beyond it.
    const auto byte = [&](std::size_t i) -> unsigned {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0U;
    };
    const auto continuation = [&](std::size_t i, unsigned low, unsigned high) {
        const unsigned b = byte(i);
        return b >= low && b <= high;
    };
    const unsigned lead = byte(0);
    // Leads 0x80 to 0xBF are stray continuation bytes, and 0xC0 and 0xC1 could only begin overlong
    // ASCII; they match no branch and end at the final 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return continuation(1, 0x80, 0xBF) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // ED A0 80 would be the surrogate U+D800: after 0xED the second byte may reach only 0x9F,
        // so the result is 0.
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return continuation(1, low, high) && continuation(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // F4 90 80 80 would be U+110000, one past the last code point, hence the upper bound 0x8F
        // after 0xF4.
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        const bool tail = continuation(2, 0x80, 0xBF) && continuation(3, 0x80, 0xBF);
        return continuation(1, low, high) && tail ? 4 : 0;
    }
    return 0;
}

// Appends to a string held by reference, which must outlive the writer. Value picks the form by
// type and recurses through Array and Object; level is the nesting depth of the value being
// written and matters only to the line breaks. An exception leaves the text written so far in the
// string.
class Writer {
public:
    // indent 0 writes the compact form.
    Writer(std::string& output, std::size_t indentWidth)
        : out(output)
        , indent(indentWidth)
    {
    }

    void Value(const Json& value, std::size_t level)
    {
        switch (value.type()) {
        case Json::value_t::null:
            out += "null";
            return;
        case Json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            return;
        case Json::value_t::number_integer:
            Integer(value.get<std::int64_t>());
            return;
        case Json::value_t::number_unsigned:
            Integer(value.get<std::uint64_t>());
            return;
        case Json::value_t::number_float:
            if (!std::isfinite(value.get<double>())) {
                throw ArgumentError("A non-finite number has no JSON text.");
            }
            out += DecimalText(value);
            return;
        case Json::value_t::binary:
            // When Bytes returns a pointer, the text made from it goes out without quotes or
            // escapes; a binary value for which it returns null is refused.
            if (const auto* literal = jsondecimal::Bytes(value)) {
                out += jsondecimal::Text(*literal);
                return;
            }
            throw ArgumentError("A binary value has no JSON text.");
        case Json::value_t::string:
            String(value.get_ref<const std::string&>());
            return;
        case Json::value_t::array:
            Array(value.get_ref<const Json::array_t&>(), level);
            return;
        case Json::value_t::object:
            Object(value.get_ref<const Json::object_t&>(), level);
            return;
        case Json::value_t::discarded:
            // Leaves the switch for the throw below, which also catches a type outside the
            // enumeration.
            break;
        }
        throw ArgumentError("A discarded value has no JSON text.");
    }

private:
    template <typename Number> void Integer(Number number)
    {
        // The longest 64-bit texts, -9223372036854775808 and 18446744073709551615, take 20
        // characters, so to_chars cannot run out of room and its error code needs no check.
        std::array<char, 24> digits{};
        const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), number);
        out.append(digits.data(), written.ptr);
    }

    // Copies unescaped text in runs: runStart is the first byte not yet written, and flush appends
    // from there up to i. For a, line feed, b, the run "a" is flushed, the escape is written, and
    // runStart moves on to b.
    void String(std::string_view text)
    {
        static constexpr char kHex[] = "0123456789abcdef";
        out += '"';
        std::size_t runStart = 0;
        std::size_t i = 0;
        const auto flush = [&] { out.append(text.data() + runStart, i - runStart); };
        while (i < text.size()) {
            const auto c = static_cast<unsigned char>(text[i]);
            // A slash and 0x7F pass through unescaped; in ASCII only the quote, the backslash and
            // bytes under 0x20 leave the run.
            if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
                ++i;
                continue;
            }
            if (c >= 0x80) {
                const std::size_t length = Utf8SequenceLength(text, i);
                if (length == 0) {
                    throw FormatError("Text is not valid UTF-8.");
                }
                i += length;
                continue;
            }
            flush();
            out += '\\';
            switch (c) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '\b':
                out += 'b';
                break;
            case '\f':
                out += 'f';
                break;
            case '\n':
                out += 'n';
                break;
            case '\r':
                out += 'r';
                break;
            case '\t':
                out += 't';
                break;
            default:
                out += "u00";
                out += kHex[c >> 4U];
                out += kHex[c & 0x0FU];
                break;
            }
            // Steps over the escaped byte, or the next flush would write it a second time in raw
            // form.
            runStart = ++i;
        }
        flush();
        out += '"';
    }

    void Array(const Json::array_t& items, std::size_t level)
    {
        out += '[';
        bool first = true;
        for (const Json& item : items) {
            Separator(first, level + 1);
            Value(item, level + 1);
        }
        // The closing bracket lines up with the level of the array itself, not of its items; an
        // empty array stays "[]" in both forms.
        Close(items.empty(), level);
        out += ']';
    }

    void Object(const Json::object_t& members, std::size_t level)
    {
        out += '{';
        bool first = true;
        // Members come out in the container's own iteration order; nothing is sorted here.
        for (const auto& [name, member] : members) {
            Separator(first, level + 1);
            String(name);
            out += indent == 0 ? ":" : ": ";
            Value(member, level + 1);
        }
        Close(members.empty(), level);
        out += '}';
    }

    // Puts the comma before each item except the first, so none trails. The flag belongs to the
    // caller's loop and is cleared here.
    void Separator(bool& first, std::size_t level)
    {
        if (!first) {
            out += ',';
        }
        first = false;
        Break(level);
    }

    void Close(bool empty, std::size_t level)
    {
        if (!empty) {
            Break(level);
        }
    }

    // Does nothing in the compact form, which lets one walk serve both. With indent 2, level 3
    // gives a line feed and six spaces.
    void Break(std::size_t level)
    {
        if (indent != 0) {
            out += '\n';
            out.append(level * indent, ' ');
        }
    }

    std::string& out;
    std::size_t indent;
};

} // namespace

std::string WriteCompact(const Json& value)
{
    std::string out;
    Writer(out, 0).Value(value, 0);
    return out;
}

// The text ends at the last character of the value, with no line feed after it.
std::string WriteIndented(const Json& value)
{
    std::string out;
    Writer(out, 2).Value(value, 0);
    return out;
}

} // namespace platform
