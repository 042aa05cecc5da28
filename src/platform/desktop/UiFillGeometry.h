#pragma once

// Turns a UI image into triangles: the whole rectangle, or the part a horizontal or radial fill
// leaves visible. Texture coordinates follow the positions, so a partly filled picture is cut,
// not squeezed. Pure geometry, no GL, so the shapes are checked in tests.

#include "platform/desktop/UiBatchTypes.h"
#include "platform/engine/render/RenderTypes.h"

namespace platform {

struct UiFillSpec {
    UiFill fill = UiFill::None;
    float amount = 1.0f;  // 0..1, clamped
    int origin = 0;       // Horizontal: 0 left, 1 right; Radial360: 0 bottom, 1 right, 2 top, 3 left
    bool clockwise = true; // as seen on screen
};

class UiFillGeometry {
public:
    // Appends the visible part of `rect` to `out`.
    static void AppendFilledRect(const ScreenRect& rect, const UvRect& uv, const Color& color,
        const UiFillSpec& fill, UiGeometry& out);
    // Appends the full rectangle as two triangles.
    static void AppendRect(const ScreenRect& rect, const UvRect& uv, const Color& color, UiGeometry& out);

private:
    static void AppendHorizontal(const ScreenRect& rect, const UvRect& uv, const Color& color,
        float amount, int origin, UiGeometry& out);
    static void AppendRadial(const ScreenRect& rect, const UvRect& uv, const Color& color,
        float amount, int origin, bool clockwise, UiGeometry& out);
};

} // namespace platform
