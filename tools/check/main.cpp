// duskroom-check [DIR]: validates every level in DIR (default: the levels/ folder found the
// same way the game finds it). Exits 1 and prints one line per fault when any level is bad.

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Runner.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/log/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && std::string(argv[1]).rfind("--", 0) == 0)) {
        std::fprintf(stderr, "usage: duskroom-check [LEVELS_DIR]\n");
        return 2;
    }
    std::string dir = argc == 2 ? argv[1]
                                : (std::filesystem::path(App::FindDataDir("", argv[0])) / "levels").string();
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "duskroom-check: %s is not a folder\n", dir.c_str());
        return 2;
    }
    auto& registry = Engine::ComponentRegistry::Global();
    Engine::RegisterRenderComponents(registry);
    Game::RegisterComponents(registry);
    // Materials and meshes named by levels are read (and checked) from the assets beside them.
    std::filesystem::path levels = std::filesystem::absolute(dir);
    if (!levels.has_filename()) levels = levels.parent_path();
    Engine::RenderAssets::SetRoot((levels.parent_path() / "assets").string());
    Engine::LevelLoader loader(registry, dir);
    auto names = loader.LevelNames();
    int bad = 0;
    for (const auto& name : names) {
        Engine::World world;
        auto result = loader.Build(world, name);
        if (!result.error.empty()) {
            std::printf("%s\n", result.error.c_str());
            ++bad;
        }
    }
    std::printf("%zu level(s) checked, %d bad\n", names.size(), bad);
    return bad == 0 ? 0 : 1;
}
