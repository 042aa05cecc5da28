/*
 * Draws a frame into an offscreen framebuffer, then resolves its samples into a second,
 * single-sample one that can be shown or read back. For each frame the order is Begin, the
 * drawing, Resolve, then Present or Read, as both of those take the resolved copy. The GL names
 * and the size belong together: a size of zero means that nothing is allocated. The GL work, the
 * destructor's included, needs the context to be current.
 */
#include "platform/desktop/GlFrameTarget.h"

#include "platform/Errors.h"
#include "platform/desktop/GlHeaders.h"

#include <algorithm>
#include <cstring>

namespace platform {

GlFrameTarget::GlFrameTarget(int sampleCount)
    : samples(std::max(0, sampleCount))
{
}

GlFrameTarget::~GlFrameTarget()
{
    Release();
}

// GL ignores the name 0 when deleting, so this also works on a target that is half built or was
// never built. Zeroing the size makes the next Begin allocate again.
void GlFrameTarget::Release()
{
    glDeleteFramebuffers(1, &drawFramebuffer);
    glDeleteFramebuffers(1, &resolveFramebuffer);
    glDeleteRenderbuffers(1, &colorBuffer);
    glDeleteRenderbuffers(1, &depthBuffer);
    glDeleteRenderbuffers(1, &resolveColor);
    drawFramebuffer = resolveFramebuffer = colorBuffer = depthBuffer = resolveColor = 0;
    width = height = 0;
}

void GlFrameTarget::Begin(int newWidth, int newHeight)
{
    // At least 1x1, so a new size never equals the 0x0 of an empty target and the first call
    // allocates.
    newWidth = std::max(1, newWidth);
    newHeight = std::max(1, newHeight);
    if (newWidth != width || newHeight != height) {
        Release();
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // Capped at what the driver offers: 8 asked for with a limit of 4 gives 4. Colour and
        // depth must use the same count or the framebuffer is incomplete.
        const int useSamples = std::min(samples, maxSamples);

        glGenFramebuffers(1, &drawFramebuffer);
        glGenRenderbuffers(1, &colorBuffer);
        glGenRenderbuffers(1, &depthBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, useSamples, GL_RGBA8, newWidth, newHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        glRenderbufferStorageMultisample(
            GL_RENDERBUFFER, useSamples, GL_DEPTH_COMPONENT24, newWidth, newHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Release();
            throw InvalidOperationError("The frame buffer could not be made complete");
        }

        glGenFramebuffers(1, &resolveFramebuffer);
        glGenRenderbuffers(1, &resolveColor);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, newWidth, newHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Release();
            throw InvalidOperationError("The resolve frame buffer could not be made complete");
        }
        // Stored once both framebuffers are complete, so a failed attempt is not taken for a
        // finished target.
        width = newWidth;
        height = newHeight;
    }
    // Bound again on each call, since Present leaves the window's framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer);
    glViewport(0, 0, width, height);
}

void GlFrameTarget::Resolve()
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer);
    // Resolving multisampled pixels needs source and target rectangles of equal size, so scaling
    // waits until Present.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void GlFrameTarget::Present(const ViewportLayout& layout)
{
    const PixelBox box = layout.GlViewport();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor would clip both the black clear and the copy.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, layout.DrawableSize().x, layout.DrawableSize().y);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer);
    // Sizes match unless the window changed since this frame was laid out; then it is scaled.
    glBlitFramebuffer(0, 0, width, height, box.x, box.y, box.x + box.width, box.y + box.height,
        GL_COLOR_BUFFER_BIT, box.width == width && box.height == height ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// GL returns the bottom row first, so the copy reverses the rows: with a height of 4, row 0 of the
// image comes from row 3. It still works after Present, which leaves the resolved copy alone.
RgbaImage GlFrameTarget::Read() const
{
    RgbaImage image;
    image.width = width;
    image.height = height;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.pixels.resize(bottomUp.size());
    for (int row = 0; row < height; ++row) {
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(row) * rowBytes,
            bottomUp.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes, rowBytes);
    }
    return image;
}

} // namespace platform
