#include "engine/platform/Window.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <dlfcn.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <fstream>
#include <set>
#include <string>

namespace Engine {

// The GL libraries and the driver they loaded stay loaded until the process ends. Closing the
// last window would unload them, and what they still hold in their own statics then looks
// leaked to leak checkers. Marks every such library mapped now; loads nothing new.
static void KeepGlLibrariesLoaded() {
    // Linux lists the process's mappings here, one per line, with the file's path at the end.
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> seen;
    for (std::string line; std::getline(maps, line);) {
        auto slash = line.find('/');
        // Lines without a slash are anonymous memory, the stack and the like, not library files.
        if (slash == std::string::npos) continue;
        std::string path = line.substr(slash);
        bool gl = path.find("/dri/") != std::string::npos ||
                  path.find("libEGL") != std::string::npos ||
                  path.find("libGLES") != std::string::npos ||
                  path.find("libgallium") != std::string::npos ||
                  path.find("libglapi") != std::string::npos;
        // A library is mapped in several pieces, each with its own line, so a path already seen is
        // skipped.
        if (!gl || !seen.insert(path).second) continue;
        // RTLD_NOLOAD yields a handle only for a library already loaded, and RTLD_NODELETE marks
        // it to stay. The mark outlasts the dlclose, which just gives back the reference taken
        // here.
        if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(handle);
    }
}

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string& outError) {
    // EGL for GLES everywhere; it is also what the offscreen driver offers.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (settings.offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        outError = std::string("cannot start the video driver: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    window->_window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.width, settings.height, flags);
    if (!window->_window) {
        outError = std::string("cannot make the window: ") + SDL_GetError();
        return nullptr;  // the destructor releases the video driver
    }
    window->_context = SDL_GL_CreateContext(window->_window);
    if (!window->_context) {
        outError = std::string("cannot make an OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    KeepGlLibrariesLoaded();
    return window;
}

Window::~Window() {
    // The context goes before its window, and the window before the video driver. Either pointer
    // is null when Create stopped early.
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::SwapBuffers() {
    // Mesa ignores the swap of the offscreen driver's pbuffer, so nothing else would hand the
    // frame's commands to the driver: unflushed, they pile up frame after frame (hundreds of MB
    // over a long headless run).
    glFlush();
    SDL_GL_SwapWindow(_window);
}

glm::ivec2 Window::Size() const {
    glm::ivec2 size;
    SDL_GetWindowSize(_window, &size.x, &size.y);
    return size;
}

glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 size;
    SDL_GL_GetDrawableSize(_window, &size.x, &size.y);
    return size;
}

float Window::Dpi() const {
#ifdef __EMSCRIPTEN__
    // A browser reports no density, only device pixels per CSS pixel. That pixel is 1/96 inch on
    // a desk's screen, but phones and tablets (a coarse pointer), seen from nearer, make it about
    // 1/160 inch: with 96 there, touch controls would come out at three fifths of their size.
    const bool touchScreen =
        EM_ASM_INT({ return matchMedia('(pointer: coarse)').matches ? 1 : 0; });
    return static_cast<float>((touchScreen ? 160.0 : 96.0) * emscripten_get_device_pixel_ratio());
#endif
    float dpi = 0.0f;
    int display = SDL_GetWindowDisplayIndex(_window);
    if (display >= 0 && SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0 && dpi > 0.0f)
        return dpi;
    return 96.0f;
}

void Window::SetPointerLock(bool locked) {
    // Relative mode belongs to SDL as a whole, not to one window, so PointerLocked gives the same
    // answer for every Window.
    SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
}
bool Window::PointerLocked() const { return SDL_GetRelativeMouseMode() == SDL_TRUE; }

void Window::SetFullscreen(bool fullscreen) {
    SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::Fullscreen() const {
    // The desktop flag contains the bit of plain full screen, so a non-zero result covers both
    // kinds.
    return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

std::string Window::VideoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

std::string Window::GlDescription() const {
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        // glGetString returns null when it fails, for instance with no current context, and a
        // std::string can't be built from null.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + " on " + text(GL_RENDERER);
}

}  // namespace Engine
