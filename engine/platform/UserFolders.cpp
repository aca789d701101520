/*
 * Gets the folder from SDL with an empty organisation name, and copies the path because SDL's
 * buffer has to be freed here.
 */
#include "engine/platform/UserFolders.h"

#include <SDL2/SDL.h>

#include "engine/log/Log.h"

namespace Engine {

std::string UserFolders::DataFolder(const std::string& application) {
    char* path = SDL_GetPrefPath("", application.c_str());
    if (!path) {
        Log::Error("no per-user data folder for " + application + ": " + SDL_GetError());
        return {};
    }
    std::string folder = path;
    SDL_free(path);
    return folder;
}

}  // namespace Engine
