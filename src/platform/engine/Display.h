#pragma once

// The screen the game draws on: its size in pixels and the safe area (the part not covered by
// notches or system bars), both set by the front end (or by tests). Screen coordinates have
// their origin top-left with y down.

#include "platform/engine/render/RenderTypes.h"

#include <optional>

namespace platform {

class Display {
public:
    [[nodiscard]] int Width() const noexcept { return width; }
    [[nodiscard]] int Height() const noexcept { return height; }
    [[nodiscard]] float Aspect() const noexcept
    {
        return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    }
    void SetSize(int newWidth, int newHeight) noexcept
    {
        width = newWidth > 0 ? newWidth : 1;
        height = newHeight > 0 ? newHeight : 1;
    }

    // The whole screen unless a safe area was set.
    [[nodiscard]] ScreenRect SafeArea() const noexcept
    {
        return safeArea.value_or(
            ScreenRect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)});
    }
    void SetSafeArea(ScreenRect area) noexcept { safeArea = area; }
    void ClearSafeArea() noexcept { safeArea.reset(); }

private:
    int width = 720;
    int height = 1280;
    std::optional<ScreenRect> safeArea;
};

} // namespace platform
