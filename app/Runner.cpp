#include "app/Runner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/TraceSink.h"
#include "core/Language.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/EngineComponents.h"
#include "engine/input/InputSystem.h"
#include "engine/level/AssetCache.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/random/Random.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/PointerComponents.h"
#include "engine/ui/UiPointerSystem.h"
#include "game/GameComponents.h"

namespace App {

namespace fs = std::filesystem;

static bool HasLevels(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "levels", ec);
}

std::string FindDataDir(const std::string& requested, const std::string& executablePath) {
    if (!requested.empty()) return requested;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(executablePath, ec);
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (HasLevels(dir)) return dir.string();
        if (dir == dir.parent_path()) break;
    }
#ifdef DUSKROOM_SOURCE_DIR
    if (HasLevels(DUSKROOM_SOURCE_DIR)) return DUSKROOM_SOURCE_DIR;
#endif
    return fs::current_path(ec).string();
}

std::string FindUserDir(const std::string& requested) {
    if (!requested.empty()) return requested;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "duskroom").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "duskroom").string();
    return (fs::temp_directory_path() / "duskroom").string();
}

int Run(const Options& options, const std::string& executablePath) {
    Engine::Log::ClearSinks();
    Engine::Log::AddSink(std::make_shared<Engine::ConsoleSink>(Engine::LogLevel::Warning));

    std::string dataDir = FindDataDir(options.dataDir, executablePath);
    std::string userDir = FindUserDir(options.userDir);
    std::error_code ec;
    fs::create_directories(userDir, ec);

    Engine::World world;
    std::shared_ptr<TraceSink> trace;
    try {
        if (!options.logFile.empty()) Engine::Log::AddSink(std::make_shared<Engine::FileSink>(options.logFile));
        if (!options.traceFile.empty()) {
            trace = std::make_shared<TraceSink>(options.traceFile, world);
            Engine::Log::AddSink(trace);
            world.levelLoaded.push_back([trace](const std::string& level) { trace->LevelLoaded(level); });
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "duskroom: %s\n", e.what());
        return 1;
    }

    // Systems before the level, so its components find them when they are created.
    Engine::InputSystem input;
    Engine::PhysicsWorld physics;
    world.AddSystem(&input);
    world.AddSystem(&physics);
    if (!options.replayFile.empty()) {
        if (std::string error = input.StartReplay(options.replayFile); !error.empty()) {
            std::fprintf(stderr, "duskroom: --replay: %s\n", error.c_str());
            return 1;
        }
    }
    if (!options.recordFile.empty()) {
        if (std::string error = input.StartRecording(options.recordFile); !error.empty()) {
            std::fprintf(stderr, "duskroom: --record: %s\n", error.c_str());
            return 1;
        }
    }

    Engine::Random::Seed(options.seed.value_or(static_cast<uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count())));

    if (!options.lang.empty()) Core::Language::Override(options.lang == "ru");
    // The headless run mixes to a loopback device in step with the frames, like the tests.
    Engine::AudioSystem audio(options.headless ? Engine::AudioSystem::Output::Loopback
                                               : Engine::AudioSystem::Output::Device);
    world.AddSystem(&audio);
    // The platform layer reports pointer presses here.
    Engine::UiPointerSystem pointer;
    world.AddSystem(&pointer);
    if (trace) audio.soundStarted.push_back([trace](const Engine::SoundStarted& sound) { trace->SoundStarted(sound); });

    auto& registry = Engine::ComponentRegistry::Global();
    Engine::RegisterEngineComponents(registry);
    Game::RegisterComponents(registry);
    Engine::AssetCache assets((fs::path(dataDir) / "assets").string());
    Engine::AudioClip::RegisterKind(assets);
    Engine::RenderAssets::SetRoot((fs::path(dataDir) / "assets").string());
    // Visibility drives game logic, so even a headless run renders (to nothing).
    Engine::NullRenderBackend nullBackend;
    Engine::RenderSystem render(nullBackend);
    world.AddSystem(&render);
    Engine::LevelLoader loader(registry, (fs::path(dataDir) / "levels").string());
    loader.SetAssets(&assets);
    world.SetLevelSource(&loader);

    std::string level = options.level;
    if (level.empty()) {
        level = FirstLevel;
        auto names = loader.LevelNames();
        if (std::find(names.begin(), names.end(), level) == names.end() && !names.empty()) level = names.front();
    }
    if (!options.headless)
        std::fprintf(stderr, "duskroom: there is no renderer yet; running the headless world on level \"%s\"\n",
                     level.c_str());
    if (std::string error = world.LoadLevelNow(level); !error.empty()) {
        std::fprintf(stderr, "duskroom: %s\n", error.c_str());
        return 1;
    }

    const double dt = options.fixedDt.value_or(1.0 / 60.0);
    long long frames = options.frames.value_or(options.headless ? -1 : 600);
    auto last = std::chrono::steady_clock::now();
    for (long long frame = 0; frames < 0 || frame < frames; ++frame) {
        double delta = dt;
        if (!options.fixedDt) {
            auto now = std::chrono::steady_clock::now();
            delta = frame == 0 ? dt : std::chrono::duration<double>(now - last).count();
            last = now;
        }
        world.Step(delta);
        if (!options.headless && !options.fixedDt) std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    world.RemoveSystem(&pointer);
    world.RemoveSystem(&audio);
    world.RemoveSystem(&render);
    Engine::Log::ClearSinks();
    return 0;
}

}  // namespace App
