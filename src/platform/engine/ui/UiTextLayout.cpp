/*
 * Turns a string into placed glyphs in three passes. The text is first split at line feeds and
 * each paragraph is broken greedily into spans, which are index ranges into the text. Then lines
 * that don't fit the height are cut, with the last kept line perhaps rewritten to end in an
 * ellipsis. Last, each line is measured, shifted by its alignment and filled with glyphs.
 * Breaking, measuring and placing all add up the same advances and kerning, and must go on doing
 * so, or lines would overrun the width they were broken for.
 */
#include "platform/engine/ui/UiTextLayout.h"

#include "platform/engine/ui/Font.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// A line as a range of the text, before glyphs are placed.
struct Span {
    // Half open: end is one past the last character, and begin equal to end is a blank line.
    std::size_t begin = 0;
    std::size_t end = 0;
};

bool IsSpace(char32_t codepoint)
{
    // Carriage return counts as a space, so text with \r\n line ends gets no glyph for it and no
    // extra width.
    return codepoint == U' ' || codepoint == U'\t' || codepoint == 0x00A0 || codepoint == U'\r';
}

// Greedy breaking of one paragraph (no line feeds inside) into spans.
void BreakParagraph(Font& font, std::u32string_view text, std::size_t begin, std::size_t end, float wrapWidth,
    std::vector<Span>& spans)
{
    // An empty paragraph still gives a span, so "a\n\nb" makes three lines with a blank one
    // between.
    if (begin == end) {
        spans.push_back({begin, end});
        return;
    }
    std::size_t lineStart = begin;
    while (lineStart < end) {
        float pen = 0;
        char32_t previous = 0;
        // The value end can mean "none" because a real space index is below it.
        std::size_t lastSpace = end; // none yet
        std::size_t at = lineStart;
        std::size_t lineEnd = end;
        std::size_t next = end;
        for (; at < end; ++at) {
            const char32_t codepoint = text[at];
            const float advance = static_cast<float>(
                font.Advance(codepoint) + (previous != 0 ? font.Kerning(previous, codepoint) : 0));
            // Spaces never cause a break; they hang past the edge. Requiring at > lineStart puts
            // at least one character on each line, so the outer loop moves on even when a single
            // letter is wider than the wrap width. With letters and spaces 10 wide, no kerning and
            // a wrap width of 50, "aaa bbb" overflows at index 5 (50 + 10). The last space is at
            // 3, so the line is 0 to 3 and the next starts at 4. "aaaaaaa" has no space and splits
            // at index 5 itself.
            if (wrapWidth > 0 && !IsSpace(codepoint) && at > lineStart && pen + advance > wrapWidth) {
                if (lastSpace != end) {
                    lineEnd = lastSpace;
                    next = lastSpace;
                    while (next < end && IsSpace(text[next])) {
                        ++next;
                    }
                } else {
                    lineEnd = at;
                    next = at;
                }
                break;
            }
            if (IsSpace(codepoint)) {
                lastSpace = at;
                // The first space of a run is where the line would end.
                while (lastSpace > lineStart && IsSpace(text[lastSpace - 1])) {
                    --lastSpace;
                }
                // Spaces that open the line are no place to break: that would leave it blank.
                if (lastSpace == lineStart) {
                    lastSpace = end;
                }
            }
            pen += advance;
            previous = codepoint;
        }
        // The scan reached the end without a break, so all that is left goes on this line.
        if (at == end) {
            lineEnd = end;
            next = end;
        }
        spans.push_back({lineStart, lineEnd});
        // A break at a space run may leave the rest empty ("word   " at the wrap width).
        if (next >= end) {
            break;
        }
        lineStart = next;
    }
}

float SpanWidth(Font& font, std::u32string_view text, Span span)
{
    float pen = 0;
    float width = 0;
    char32_t previous = 0;
    for (std::size_t i = span.begin; i < span.end; ++i) {
        const char32_t codepoint = text[i];
        pen += static_cast<float>(
            font.Advance(codepoint) + (previous != 0 ? font.Kerning(previous, codepoint) : 0));
        // The width follows the pen only at visible characters, so trailing spaces don't count and
        // can't push centered or right-aligned text aside. Leading spaces do count.
        if (!IsSpace(codepoint)) {
            width = pen;
        }
        previous = codepoint;
    }
    return width;
}

float AlignFactor(UiTextAlign align)
{
    // The share of a line's free width that goes to its left.
    switch (align) {
    case UiTextAlign::Center:
        return 0.5f;
    case UiTextAlign::Right:
        return 1.0f;
    case UiTextAlign::Left:
        break;
    }
    return 0.0f;
}

} // namespace

TextLayout UiTextLayout::Build(Font& font, std::u32string_view text, const TextSettings& settings)
{
    TextLayout layout;
    layout.ascent = static_cast<float>(font.Ascent());
    layout.lineStep = static_cast<float>(font.LineSkip()) * settings.lineSpacing;
    if (text.empty()) {
        return layout;
    }

    std::vector<Span> spans;
    std::size_t paragraph = 0;
    // Runs one step past the text to close the last paragraph; text that ends in a line feed
    // therefore gets a blank last line.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            BreakParagraph(font, text, paragraph, i, settings.wrapWidth, spans);
            paragraph = i + 1;
        }
    }

    // Lines whose full height fits the bound; the small slack keeps a label sized to its own
    // preferred height from losing its last line to rounding.
    const float fullHeight = static_cast<float>(font.Height());
    // A vector rather than a u32string: g++ 12 at -O3 warns falsely about string copies here.
    std::vector<char32_t> lastLine;
    bool useLastLine = false;
    if (settings.overflow != UiTextOverflow::Overflow && settings.maxHeight > 0) {
        std::size_t fitting = 0;
        // The last line needs its full height, the ones before it just a step. With a height of
        // 20, a step of 24 and a bound of 50, two lines fit (24 + 20 = 44) and a third doesn't (48
        // + 20 = 68).
        while (fitting < spans.size()
            && static_cast<float>(fitting) * layout.lineStep + fullHeight <= settings.maxHeight + 0.01f) {
            ++fitting;
        }
        if (fitting < spans.size()) {
            layout.cut = true;
            spans.resize(fitting);
            // When not even one line fits, there is none to carry an ellipsis and the layout has
            // no lines.
            if (settings.overflow == UiTextOverflow::Ellipsis && fitting > 0) {
                // The last kept line gives up letters until it and the ellipsis fit the width.
                const Span last = spans.back();
                lastLine.assign(text.begin() + static_cast<std::ptrdiff_t>(last.begin),
                    text.begin() + static_cast<std::ptrdiff_t>(last.end));
                // Negative stands for no width limit; the ellipsis is then added without removing
                // letters.
                const float limit = settings.wrapWidth > 0 ? settings.wrapWidth : -1.0f;
                while (true) {
                    while (!lastLine.empty() && IsSpace(lastLine.back())) {
                        lastLine.pop_back();
                    }
                    lastLine.push_back(ellipsis);
                    const std::u32string_view probe(lastLine.data(), lastLine.size());
                    // An ellipsis on its own is kept even if it is too wide, which also ends the
                    // loop. With all characters 10 wide and a limit of 50, "aaa b" plus the
                    // ellipsis is 60; dropping b and then the space before it leaves "aaa" and the
                    // ellipsis at 40.
                    if (limit < 0 || lastLine.size() == 1
                        || SpanWidth(font, probe, {0, probe.size()}) <= limit) {
                        break;
                    }
                    // The first pop takes off the ellipsis, the second the letter before it.
                    lastLine.pop_back();
                    lastLine.pop_back();
                }
                useLastLine = true;
            }
        }
    }

    std::vector<float> widths;
    widths.reserve(spans.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const bool replaced = useLastLine && i + 1 == spans.size();
        widths.push_back(replaced ? SpanWidth(font, {lastLine.data(), lastLine.size()}, {0, lastLine.size()})
                                  : SpanWidth(font, text, spans[i]));
    }
    const float widest = widths.empty() ? 0.0f : *std::max_element(widths.begin(), widths.end());
    // With wrapping on, the block is as wide as the wrap width even if its lines are shorter, so
    // alignment works against the full width. Otherwise the widest line sets it.
    layout.width = settings.wrapWidth > 0 ? settings.wrapWidth : widest;
    layout.height
        = spans.empty() ? 0.0f : fullHeight + static_cast<float>(spans.size() - 1) * layout.lineStep;

    const float factor = AlignFactor(settings.align);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const bool replaced = useLastLine && i + 1 == spans.size();
        const std::u32string_view source
            = replaced ? std::u32string_view(lastLine.data(), lastLine.size()) : text;
        const Span span = replaced ? Span{0, lastLine.size()} : spans[i];
        TextLine line;
        line.firstGlyph = layout.glyphs.size();
        line.width = widths[i];
        // In a block of 100, a line of 60 starts at 20 when centered and at 40 when aligned right.
        line.offsetX = (layout.width - line.width) * factor;
        line.baseline = layout.ascent + static_cast<float>(i) * layout.lineStep;
        float pen = line.offsetX;
        char32_t previous = 0;
        for (std::size_t c = span.begin; c < span.end; ++c) {
            const char32_t codepoint = source[c];
            if (previous != 0) {
                pen += static_cast<float>(font.Kerning(previous, codepoint));
            }
            // Spaces move the pen but place no glyph, so a line's glyphCount can be lower than its
            // character count, or 0.
            if (!IsSpace(codepoint)) {
                layout.glyphs.push_back({font.Resolve(codepoint), pen, line.baseline});
            }
            pen += static_cast<float>(font.Advance(codepoint));
            previous = codepoint;
        }
        line.glyphCount = layout.glyphs.size() - line.firstGlyph;
        layout.lines.push_back(line);
    }
    return layout;
}

} // namespace platform
