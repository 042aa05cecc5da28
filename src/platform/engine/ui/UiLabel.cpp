/*
 * Lays text out in device pixels and turns it into one text command. AppendDraw and PixelSize go
 * through LayoutFor, which keeps the last layout and, when an input changes, picks a size with
 * FittedPixelSize before asking the shared font library. The measuring methods use neither that
 * cache nor the shrinking, and convert their pixels back to canvas units.
 */
#include "platform/engine/ui/UiLabel.h"

#include "platform/engine/ui/FontLibrary.h"
#include "platform/engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// LayoutFor keeps the old layout when this holds, so a setting left out here could change without
// the text being laid out again.
bool SameSettings(const TextSettings& a, const TextSettings& b)
{
    return a.face == b.face && a.pixelSize == b.pixelSize && a.wrapWidth == b.wrapWidth && a.align == b.align
        && a.lineSpacing == b.lineSpacing && a.maxHeight == b.maxHeight && a.overflow == b.overflow;
}

// The share of the spare width that goes left of the text: of 60 spare pixels, 0, 30 or 60.
float AlignFactor(UiTextAlign align)
{
    return align == UiTextAlign::Center ? 0.5f : align == UiTextAlign::Right ? 1.0f : 0.0f;
}

} // namespace

UiLabel::UiLabel()
{
    SetTapTarget(false);
}

void UiLabel::SetShrinkToFit(bool shrink, float minimum) noexcept
{
    shrinkToFit = shrink;
    minimumSize = minimum;
}

int UiLabel::PixelSizeFor(float size, float pixelScale) const
{
    const float pixels = std::round(size * pixelScale);
    // Clamped while still a float, so a huge size is within range before the cast to int.
    return static_cast<int>(std::clamp(pixels, static_cast<float>(FontLibrary::minPixelSize),
        static_cast<float>(FontLibrary::maxPixelSize)));
}

TextSettings UiLabel::SettingsAt(int pixelSize, float wrapPixels, float heightPixels) const
{
    TextSettings settings;
    settings.face = face;
    settings.pixelSize = pixelSize;
    // Zero means unbounded lines, so a wrapping label in a rectangle of no width still gets 1;
    // LayoutFor also reads wrap back from this being above zero.
    settings.wrapWidth = wrap ? std::max(wrapPixels, 1.0f) : 0.0f;
    settings.align = align;
    settings.lineSpacing = lineSpacing;
    settings.maxHeight = heightPixels;
    settings.overflow = overflow;
    return settings;
}

int UiLabel::FittedPixelSize(float pixelScale, glm::vec2 rectPixels)
{
    if (!shrinkToFit) {
        return PixelSizeFor(fontSize, pixelScale);
    }
    FontLibrary& fonts = FontLibrary::Shared();
    // Whole points down from the set size. Counting the steps in an int, not in the float itself,
    // keeps the loop moving for a size so large that subtracting one no longer changes it.
    for (int step = 0; fontSize - static_cast<float>(step) > minimumSize; ++step) {
        const float size = fontSize - static_cast<float>(step);
        const int pixels = PixelSizeFor(size, pixelScale);
        TextSettings settings = SettingsAt(pixels, rectPixels.x, 0);
        // Probed with nothing cut off, since text already truncated to the rectangle would seem to
        // fit.
        settings.overflow = UiTextOverflow::Overflow;
        const TextLayout probe = fonts.Layout(text, settings);
        float widest = 0;
        for (const auto& line : probe.lines) {
            widest = std::max(widest, line.width);
        }
        if (probe.height <= rectPixels.y + 0.01f && widest <= rectPixels.x + 0.01f) {
            return pixels;
        }
    }
    // Nothing larger fitted. With size 26 and minimum 16 the loop tries 26 down to 17, and 16 is
    // used without a probe. The min keeps a label set smaller than its minimum from growing.
    return PixelSizeFor(std::min(minimumSize, fontSize), pixelScale);
}

// The reference is to the cached member, so a later call can change what it shows.
const TextLayout& UiLabel::LayoutFor(float pixelScale, glm::vec2 rectPixels)
{
    // Compares the raw inputs rather than the fitted size, so an unchanged label skips the
    // probing, which can cost one layout per step.
    const bool sameInputs = cacheValid && cacheKey.text == text && cacheKey.rectPixels == rectPixels
        && cacheKey.shrink == shrinkToFit && cacheKey.minimum == minimumSize && cacheKey.size == fontSize
        && cacheKey.pixelScale == pixelScale && cacheKey.settings.face == face
        && cacheKey.settings.align == align && cacheKey.settings.lineSpacing == lineSpacing
        && cacheKey.settings.overflow == overflow && (cacheKey.settings.wrapWidth > 0) == wrap;
    if (sameInputs) {
        return cached;
    }
    const int pixels = FittedPixelSize(pixelScale, rectPixels);
    const TextSettings settings = SettingsAt(pixels, rectPixels.x, rectPixels.y);
    // Changed inputs can still lead to the same settings: without wrapping, a new rectangle width
    // alone leaves them equal if the fitted size stays, and the layout is kept.
    if (!cacheValid || !SameSettings(settings, cacheKey.settings) || cacheKey.text != text) {
        cached = FontLibrary::Shared().Layout(text, settings);
    }
    cacheKey = {text, settings, rectPixels, shrinkToFit, minimumSize, fontSize, pixelScale};
    cacheValid = true;
    return cached;
}

int UiLabel::PixelSize()
{
    // Called for its effect on cacheKey, which then holds the size after shrinking.
    const UiFrame frame = Rect().Frame();
    (void)LayoutFor(frame.scale.y, frame.World().Size());
    return cacheKey.settings.pixelSize;
}

float UiLabel::PreferredWidth()
{
    return MeasureText(text, 0).width;
}

float UiLabel::PreferredHeight()
{
    const UiFrame frame = Rect().Frame();
    return MeasureText(text, wrap ? frame.local.Width() : 0).height;
}

TextSize UiLabel::MeasureText(std::string_view sample, float width)
{
    const UiFrame frame = Rect().Frame();
    const float scale = frame.scale.y > 0 ? frame.scale.y : 1.0f;
    TextSettings settings = SettingsAt(PixelSizeFor(fontSize, scale), 0, 0);
    // Widths go by the x scale, heights and font size by y. At scale 1.5 a width of 200 wraps at
    // 300 pixels, and a measured 150 pixels returns as 100 units.
    settings.wrapWidth = width > 0 ? std::max(width * frame.scale.x, 1.0f) : 0.0f;
    settings.overflow = UiTextOverflow::Overflow;
    const TextSize pixels = FontLibrary::Shared().Measure(sample, settings);
    return {pixels.width / (frame.scale.x > 0 ? frame.scale.x : 1.0f), pixels.height / scale};
}

void UiLabel::AppendDraw(const UiDrawContext& context, std::vector<UiDrawCommand>& out)
{
    const Color drawn = DrawColor(context.opacity);
    if (text.empty() || drawn.a <= 0.0f) {
        return;
    }
    const ScreenRect area = ScreenAreaOf(context);
    const TextLayout& layout = LayoutFor(context.frame.scale.y, {area.width, area.height});
    if (layout.glyphs.empty()) {
        return;
    }
    // A wrapped layout was made for the rectangle's full width, so it starts at the left edge. An
    // unwrapped one is shifted as a block: 40 pixels centred in 100 start 30 in, and 140 start 20
    // before the edge.
    const float blockX = wrap ? area.x : area.x + (area.width - layout.width) * AlignFactor(align);
    float blockY = area.y;
    if (verticalAlign == UiVerticalAlign::Middle) {
        blockY += (area.height - layout.height) * 0.5f;
    } else if (verticalAlign == UiVerticalAlign::Bottom) {
        blockY += area.height - layout.height;
    }
    // Whole pixels, so glyphs land on the pixel grid their bitmaps were rendered for.
    const float x0 = std::round(blockX);
    const float y0 = std::round(blockY);

    UiDrawCommand& command = AddCommand(context, out);
    command.kind = UiDrawCommand::Kind::Text;
    command.rect = {x0, y0, layout.width, layout.height};
    command.color = drawn;
    command.clip = context.clip;
    // Face and size come from the key LayoutFor has just brought up to date, because the glyph
    // positions belong to that size, not to the unshrunk fontSize.
    command.fontFace = static_cast<int>(cacheKey.settings.face);
    command.fontPixelSize = cacheKey.settings.pixelSize;
    command.glyphs.reserve(layout.glyphs.size());
    for (const TextGlyph& glyph : layout.glyphs) {
        command.glyphs.push_back({glyph.codepoint, x0 + glyph.x, y0 + glyph.y});
    }
}

} // namespace platform
