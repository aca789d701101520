// duskroom-check [DIR]: validates every level in DIR (default: the levels/ folder found the
// same way the game finds it), and that every level name a level refers to has a file there.
// Exits 1 and prints one line per fault when any level is bad.

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Runner.h"
#include "engine/EngineComponents.h"
#include "engine/audio/AudioClip.h"
#include "engine/level/AssetCache.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/log/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "game/LevelReferences.h"

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && std::string(argv[1]).rfind("--", 0) == 0)) {
        std::fprintf(stderr, "usage: duskroom-check [LEVELS_DIR]\n");
        return 2;
    }
    std::string dataDir = argc == 2 ? "" : App::FindDataDir("", App::ExecutablePath(argv[0]));
    if (argc < 2 && dataDir.empty()) {
        std::fprintf(
            stderr,
            "duskroom-check: no levels folder next to the executable or in the source tree\n");
        return 2;
    }
    std::string dir = argc == 2 ? argv[1] : (std::filesystem::path(dataDir) / "levels").string();
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "duskroom-check: %s is not a folder\n", dir.c_str());
        return 2;
    }
    // One set of services for every level checked: each material and mesh is read once.
    Engine::Services services;
    auto& registry = Engine::ComponentRegistry::Global();
    Engine::RegisterEngineComponents(registry);
    Game::RegisterComponents(registry);
    // Assets sit beside the levels folder; every clip, material and mesh a level names is read
    // and checked as the game would.
    std::filesystem::path levels = std::filesystem::absolute(dir);
    if (!levels.has_filename()) levels = levels.parent_path();
    std::string assetsDir = (levels.parent_path() / "assets").string();
    Engine::AssetCache assets(assetsDir);
    Engine::AudioClip::RegisterKind(assets);
    Game::RegisterAssetKinds(assets);
    Engine::RenderAssets::SetRoot(assetsDir);
    Engine::LevelLoader loader(registry, dir);
    loader.SetAssets(&assets);
    auto names = loader.LevelNames();
    int bad = 0;
    if (names.empty()) {
        // An empty or mistyped folder must not pass as "every level is fine".
        std::printf("%s: no level files (*.json)\n", dir.c_str());
        return 1;
    }
    for (const auto& name : names) {
        if (!Engine::LevelLoader::IsValidLevelName(name)) {
            std::printf("%s: \"%s\" is not a valid level name\n",
                        (std::filesystem::path(dir) / (name + ".json")).string().c_str(),
                        name.c_str());
            ++bad;
            continue;
        }
        Engine::World world(services);
        auto result = loader.Build(world, name);
        if (!result.error.empty()) {
            std::printf("%s\n", result.error.c_str());
            ++bad;
            continue;
        }
        // A level name that has no file only fails when the game gets there: find it now.
        bool missing = false;
        for (const Game::LevelReference& ref : Game::FindLevelReferences(result.roots)) {
            if (loader.HasLevel(ref.level)) continue;
            std::printf(
                "%s: object \"%s\", component %s, field \"%s\": level \"%s\" has no level file\n",
                (std::filesystem::path(dir) / (name + ".json")).string().c_str(),
                ref.object.c_str(), ref.component.c_str(), ref.field.c_str(), ref.level.c_str());
            missing = true;
        }
        if (missing) ++bad;
    }
    std::printf("%zu level(s) checked, %d bad\n", names.size(), bad);
    return bad == 0 ? 0 : 1;
}
