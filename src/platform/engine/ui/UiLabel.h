#pragma once

// Text on a rectangle, laid out with the real font. Sizes are canvas units; the label renders at
// the pixel size they come to on this screen (font size times the canvas scale), so text stays
// crisp on every phone, and its preferred width and height are measured the same way and given
// back in canvas units. Does not catch taps unless asked.

#include "platform/engine/ui/FontTypes.h"
#include "platform/engine/ui/UiGraphic.h"

#include <string>
#include <string_view>

namespace platform {

class UiLabel final : public UiGraphic {
public:
    UiLabel();

    [[nodiscard]] const std::string& Text() const noexcept { return text; }
    void SetText(std::string value) { text = std::move(value); }
    [[nodiscard]] FontFace Face() const noexcept { return face; }
    void SetFace(FontFace value) noexcept { face = value; }
    [[nodiscard]] float FontSize() const noexcept { return fontSize; }
    void SetFontSize(float value) noexcept { fontSize = value; }
    [[nodiscard]] UiTextAlign Align() const noexcept { return align; }
    void SetAlign(UiTextAlign value) noexcept { align = value; }
    [[nodiscard]] UiVerticalAlign VerticalAlign() const noexcept { return verticalAlign; }
    void SetVerticalAlign(UiVerticalAlign value) noexcept { verticalAlign = value; }
    // Wrapping breaks lines at the rectangle's width; without it lines run past the sides.
    [[nodiscard]] bool Wrap() const noexcept { return wrap; }
    void SetWrap(bool value) noexcept { wrap = value; }
    // What happens to lines below the rectangle's bottom.
    [[nodiscard]] UiTextOverflow Overflow() const noexcept { return overflow; }
    void SetOverflow(UiTextOverflow value) noexcept { overflow = value; }
    [[nodiscard]] float LineSpacing() const noexcept { return lineSpacing; }
    void SetLineSpacing(float value) noexcept { lineSpacing = value; }
    // Shrink the size one unit at a time, down to `minimum`, until the text fits the rectangle.
    void SetShrinkToFit(bool shrink, float minimum = 16) noexcept;
    [[nodiscard]] bool ShrinkToFit() const noexcept { return shrinkToFit; }

    // The pixel size the text renders at now (after shrinking to fit).
    [[nodiscard]] int PixelSize();
    // The whole text on unbounded lines (line feeds still break), in canvas units.
    [[nodiscard]] float PreferredWidth();
    // Wrapped at the rectangle's width when wrapping, else on unbounded lines; canvas units.
    [[nodiscard]] float PreferredHeight();
    // Any text with this label's settings, wrapped at `width` canvas units (0 or less:
    // unbounded), height unbounded.
    [[nodiscard]] TextSize MeasureText(std::string_view sample, float width);

    void AppendDraw(const UiDrawContext& context, std::vector<UiDrawCommand>& out) override;

private:
    [[nodiscard]] TextSettings SettingsAt(int pixelSize, float wrapPixels, float heightPixels) const;
    [[nodiscard]] int PixelSizeFor(float size, float pixelScale) const;
    [[nodiscard]] int FittedPixelSize(float pixelScale, glm::vec2 rectPixels);
    const TextLayout& LayoutFor(float pixelScale, glm::vec2 rectPixels);

    std::string text;
    FontFace face = FontFace::Regular;
    float fontSize = 26;
    UiTextAlign align = UiTextAlign::Left;
    UiVerticalAlign verticalAlign = UiVerticalAlign::Top;
    bool wrap = false;
    UiTextOverflow overflow = UiTextOverflow::Overflow;
    float lineSpacing = 1.0f;
    bool shrinkToFit = false;
    float minimumSize = 16;

    // The last layout and what it was made from: a label redraws every frame and lays out again
    // only when something changed.
    struct CacheKey {
        std::string text;
        TextSettings settings;
        glm::vec2 rectPixels{0.0f};
        bool shrink = false;
        float minimum = 0;
        float size = 0;
        float pixelScale = 0;
    };
    CacheKey cacheKey;
    TextLayout cached;
    bool cacheValid = false;
};

} // namespace platform
