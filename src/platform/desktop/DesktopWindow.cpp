/*
 * Starts SDL's video system, opens a window and makes an OpenGL context current on it, all in the
 * constructor, then offers size queries and the buffer swap. The steps build on each other: driver
 * hint, video start, context attributes, window, context, version check, swap interval. A failure
 * after the video start undoes the earlier steps by hand before throwing, because a destructor
 * does not run for an object whose constructor threw. The destructor takes the same things down in
 * reverse order.
 */
#include "platform/desktop/DesktopWindow.h"

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/desktop/GlHeaders.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    throw InvalidOperationError(what + ": " + SDL_GetError());
}

} // namespace

// The smaller of the two ratios decides, so both sides fit: 720x1280 in a usable 1920x1040 scales
// by 1040/1280 = 0.8125 to 585x1040. The 1.0 keeps a window that already fits at its own size. A
// size or desktop with a side of zero or less skips the scaling, and sides below 1 are raised to
// 1.
glm::ivec2 DesktopWindow::FitToDesktop(glm::ivec2 logical, glm::ivec2 usable)
{
    if (logical.x <= 0 || logical.y <= 0 || usable.x <= 0 || usable.y <= 0) {
        return glm::max(logical, glm::ivec2(1));
    }
    const double scale = std::min(
        {1.0, static_cast<double>(usable.x) / logical.x, static_cast<double>(usable.y) / logical.y});
    return {std::max(1, static_cast<int>(std::floor(logical.x * scale))),
        std::max(1, static_cast<int>(std::floor(logical.y * scale)))};
}

DesktopWindow::DesktopWindow(const WindowSettings& settings)
    : mode(settings.mode)
{
    if (mode == WindowMode::Offscreen) {
        // The offscreen driver needs no display server; overriding also beats a stray
        // SDL_VIDEODRIVER from the environment.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Fail("The video system did not start");
    }
    // The driver name can be null, which a std::string must not be built from.
    videoDriver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    if (mode == WindowMode::Windowed && videoDriver == "offscreen") {
        // No display to open a window on, so SDL fell back to drawing offscreen: there is no
        // desktop to fit and no one to wait for.
        Log::Warning("No display: drawing offscreen");
        mode = WindowMode::Offscreen;
    }

    gles = settings.gles;
    // SDL uses these attributes when it creates the window and the context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(
        SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws into its own framebuffer object, so the window's needs no depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    glm::ivec2 size = glm::max(settings.size, glm::ivec2(1));
    Uint32 flags = SDL_WINDOW_OPENGL;
    // The member counts here and not settings.mode, since the fallback above may have changed it.
    if (mode == WindowMode::Windowed) {
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        SDL_Rect usable{};
        // If the bounds cannot be read, the requested size stays. A usable height of 1080 leaves
        // 1040 for the window.
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            // Leave room for the title bar the window manager adds.
            size = FitToDesktop(size, {usable.w, std::max(1, usable.h - 40)});
        }
    }
    window = SDL_CreateWindow(
        settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
    if (window == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Fail("The window could not be created (video driver " + videoDriver + ")");
    }
    context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Fail(std::string(gles ? "No OpenGL ES 3.0 context" : "No OpenGL 3.3 core context") + " (video driver "
            + videoDriver + ")");
    }
    SDL_GL_MakeCurrent(window, context);
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Major and minor become one number to compare, so 3.3 is 33 and 4.6 is 46. If the queries
    // fail, both stay 0 and the context is refused.
    if (major * 10 + minor < (gles ? 30 : 33)) {
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw InvalidOperationError("The OpenGL context is version " + std::to_string(major) + "."
            + std::to_string(minor) + (gles ? "; the game needs ES 3.0" : "; the game needs 3.3 core"));
    }
    const auto* version = glGetString(GL_VERSION);
    const auto* rendererName = glGetString(GL_RENDERER);
    glVersion = std::string(version != nullptr ? reinterpret_cast<const char*>(version) : "?") + " on "
        + (rendererName != nullptr ? reinterpret_cast<const char*>(rendererName) : "?");

    // Offscreen frames are never shown, so waiting for a refresh would only slow them down.
    if (mode == WindowMode::Windowed && settings.vsync) {
        // True when SDL accepts the interval, so it can stay false although vsync was asked for.
        vsyncOn = SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    Log::Info("Window {}x{} on the {} video driver, OpenGL {}", size.x, size.y, videoDriver, glVersion);
}

DesktopWindow::~DesktopWindow()
{
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 DesktopWindow::WindowSize() const
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return {width, height};
}

glm::ivec2 DesktopWindow::DrawableSize() const
{
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    return {width, height};
}

void DesktopWindow::Swap()
{
    SDL_GL_SwapWindow(window);
}

} // namespace platform
