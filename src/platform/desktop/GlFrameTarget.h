#pragma once

// The framebuffer a frame is drawn into: colour and depth at the game's display size, with
// multisampling when asked. Drawing into our own target keeps the picture the same whatever the
// window system offers (the offscreen driver's surface has no depth buffer) and makes reading a
// frame back for a screenshot independent of the window.

#include "platform/desktop/RgbaImage.h"
#include "platform/desktop/ViewportLayout.h"

namespace platform {

class GlFrameTarget {
public:
    explicit GlFrameTarget(int samples);
    ~GlFrameTarget();
    GlFrameTarget(const GlFrameTarget&) = delete;
    GlFrameTarget& operator=(const GlFrameTarget&) = delete;

    // Makes the target `width` x `height` (reallocating only on change) and binds it for drawing.
    void Begin(int width, int height);
    // Resolves the samples so the frame can be read or shown.
    void Resolve();
    // Copies the resolved frame into `viewport` of the window's framebuffer, bars cleared black.
    void Present(const ViewportLayout& layout);
    // The resolved frame, top row first.
    [[nodiscard]] RgbaImage Read() const;

    [[nodiscard]] int Width() const noexcept { return width; }
    [[nodiscard]] int Height() const noexcept { return height; }

private:
    void Release();

    int samples;
    int width = 0;
    int height = 0;
    unsigned drawFramebuffer = 0;
    unsigned colorBuffer = 0;
    unsigned depthBuffer = 0;
    unsigned resolveFramebuffer = 0;
    unsigned resolveColor = 0;
};

} // namespace platform
