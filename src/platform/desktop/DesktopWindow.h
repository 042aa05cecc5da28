#pragma once

// The SDL window with its OpenGL 3.3 core context (or, asked for, the OpenGL ES 3.0 context a
// phone gives). Windowed: a resizable portrait window sized
// to fit the desktop. Offscreen: SDL's offscreen video driver, which draws through EGL into a
// surface no one sees, so screenshots and rendering tests run without a display. Creating the
// window makes its context current; everything GL lives inside this object's lifetime.

#include <glm/glm.hpp>

#include <string>

struct SDL_Window;

namespace platform {

enum class WindowMode { Windowed, Offscreen };

struct WindowSettings {
    std::string title = "Tarvo shelf sort";
    glm::ivec2 size{720, 1280}; // logical size; windowed mode shrinks it to fit the desktop
    WindowMode mode = WindowMode::Windowed;
    bool vsync = true;
    bool gles = false; // an OpenGL ES 3.0 context instead of OpenGL 3.3 core
};

class DesktopWindow {
public:
    // Raises InvalidOperationError, with SDL's reason, when no window or no 3.3 core context can
    // be made.
    explicit DesktopWindow(const WindowSettings& settings);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    [[nodiscard]] WindowMode Mode() const noexcept { return mode; }
    // In points, as pointer events report positions.
    [[nodiscard]] glm::ivec2 WindowSize() const;
    // The framebuffer in pixels.
    [[nodiscard]] glm::ivec2 DrawableSize() const;
    [[nodiscard]] const std::string& GlVersion() const noexcept { return glVersion; }
    [[nodiscard]] const std::string& VideoDriver() const noexcept { return videoDriver; }
    [[nodiscard]] bool VsyncOn() const noexcept { return vsyncOn; }
    [[nodiscard]] bool IsGles() const noexcept { return gles; }
    [[nodiscard]] SDL_Window* Handle() const noexcept { return window; }

    void Swap();

    // The size a logical window gets on a desktop whose usable area is `usable`: the same
    // aspect, shrunk (never grown) to fit.
    [[nodiscard]] static glm::ivec2 FitToDesktop(glm::ivec2 logical, glm::ivec2 usable);

private:
    SDL_Window* window = nullptr;
    void* context = nullptr;
    WindowMode mode;
    std::string glVersion;
    std::string videoDriver;
    bool vsyncOn = false;
    bool gles = false;
};

} // namespace platform
