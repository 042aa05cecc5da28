/*
 * Converts between UTF-8 bytes and code points, and counts or cuts text by code point. Decoding,
 * counting and cutting all step through one forward reader, so they agree on where each code point
 * starts even in broken text. Encoding goes through a single append routine that replaces values
 * UTF-8 cannot carry.
 */
#include "platform/engine/ui/UiUtf8.h"

namespace platform {

namespace {

// Reads one code point at `pos` and moves `pos` past it. Overlong forms, surrogates and values
// past U+10FFFF are refused like any other broken sequence: one replacement per bad lead byte.
char32_t Next(std::string_view text, std::size_t& pos)
{
    // Needs pos below the text size. Plain char may be signed, and without the cast a byte from
    // 0x80 up could pass as ASCII.
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t extra = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1Fu;
        // The smallest value that needs this length: C0 80 decodes to 0, below 0x80, and is
        // refused as overlong.
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0Fu;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07u;
        minimum = 0x10000;
    } else {
        ++pos;
        return UiUtf8::replacement;
    }
    // pos + extra is the index of the last byte needed. A text ending in E2 82 gives two
    // replacements, one for each byte.
    if (pos + extra >= text.size()) {
        ++pos;
        return UiUtf8::replacement;
    }
    for (std::size_t i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            // Only the lead is skipped, so the byte that broke the sequence is read again: C3 41
            // gives U+FFFD, then 'A'.
            ++pos;
            return UiUtf8::replacement;
        }
        // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
        value = (value << 6) | (next & 0x3Fu);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return UiUtf8::replacement;
    }
    pos += extra + 1;
    return value;
}

} // namespace

std::u32string UiUtf8::Decode(std::string_view text)
{
    std::u32string out;
    // Each read consumes at least one byte, so the byte count is enough room for the result.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        out.push_back(Next(text, pos));
    }
    return out;
}

void UiUtf8::Append(std::string& out, char32_t codepoint)
{
    if (codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF)) {
        codepoint = replacement;
    }
    if (codepoint < 0x80) {
        out.push_back(static_cast<char>(codepoint));
    } else if (codepoint < 0x800) {
        // U+00E9 becomes C3 A9.
        out.push_back(static_cast<char>(0xC0 | (codepoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codepoint & 0x3F)));
    } else if (codepoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codepoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codepoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codepoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codepoint & 0x3F)));
    }
}

std::string UiUtf8::Encode(std::u32string_view codepoints)
{
    std::string out;
    out.reserve(codepoints.size());
    for (const char32_t codepoint : codepoints) {
        Append(out, codepoint);
    }
    return out;
}

std::size_t UiUtf8::Length(std::string_view text)
{
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        Next(text, pos);
        ++count;
    }
    return count;
}

std::string UiUtf8::Prefix(std::string_view text, std::size_t count)
{
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count && pos < text.size(); ++i) {
        Next(text, pos);
    }
    // The bytes are copied as they stand, so broken ones are counted but not replaced; a count
    // past the end returns the whole text.
    return std::string(text.substr(0, pos));
}

// Scans from the front because only a forward read tells where broken bytes split: E2 82 loses
// just the 82.
std::string UiUtf8::DropLast(std::string_view text)
{
    std::size_t pos = 0;
    std::size_t lastStart = 0;
    while (pos < text.size()) {
        lastStart = pos;
        Next(text, pos);
    }
    return std::string(text.substr(0, lastStart));
}

} // namespace platform
