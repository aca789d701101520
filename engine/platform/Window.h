#pragma once
// The game's window with an OpenGL ES 3.0 context current on the main thread. With the
// platform's offscreen video driver (SDL_VIDEODRIVER=offscreen, EGL on Mesa) the same code draws
// without a display, which is how the drawing tests run.

#include <glm/glm.hpp>
#include <memory>
#include <string>

struct SDL_Window;

namespace Engine {

struct WindowSettings {
    std::string title = "duskroom";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;
    // Draws without a display, through the platform's offscreen driver (a headless picture).
    bool offscreen = false;
};

class Window {
public:
    // Null with `outError` saying which step failed (video driver, window, GLES 3.0 context).
    static std::unique_ptr<Window> Create(const WindowSettings& settings, std::string& outError);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void SwapBuffers();
    // Window units (what the platform's mouse positions count in).
    glm::ivec2 Size() const;
    // Pixels of the drawing surface.
    glm::ivec2 DrawableSize() const;
    // Dots per inch of the window's display; 96 when unknown.
    float Dpi() const;
    // Hides the pointer and reports relative motion only (camera turning on desktop).
    void SetPointerLock(bool locked);
    bool PointerLocked() const;
    // Borderless full screen on the window's display, or back to the window it was.
    void SetFullscreen(bool fullscreen);
    bool Fullscreen() const;
    // "x11", "wayland", "offscreen", ...
    std::string VideoDriver() const;
    // The context's GL_VERSION and GL_RENDERER, for logs.
    std::string GlDescription() const;

private:
    Window() = default;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
};

}  // namespace Engine
