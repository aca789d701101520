#include "app/Runner.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "analytics/Client.h"
#include "app/PlatformInput.h"
#include "app/TraceSink.h"
#include "app/Walkthrough.h"
#include "app/WalkthroughBot.h"
#include "core/Language.h"
#include "engine/EngineComponents.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Cursor.h"
#include "engine/input/InputSystem.h"
#include "engine/level/AssetCache.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/EventPump.h"
#include "engine/platform/FrameLimiter.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/SystemLocale.h"
#include "engine/platform/Window.h"
#include "engine/random/Random.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/gles/GlesRenderBackend.h"
#include "engine/render/gles/GlesUiRenderer.h"
#include "engine/scene/World.h"
#include "engine/settings/Settings.h"
#include "engine/text/Utf8.h"
#include "engine/ui/PointerComponents.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiPointerSystem.h"
#include "game/GameComponents.h"
#include "game/analytics/AmplitudeProvider.h"
#include "game/analytics/AnalyticsConfig.h"
#include "game/menu/GameSettings.h"
#include "game/menu/LoadingLine.h"
#include "game/menu/PauseMenu.h"
#include "game/menu/PlayerSettings.h"
#include "game/story/Subtitles.h"

namespace App {

namespace fs = std::filesystem;

static bool HasLevels(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "levels", ec);
}

std::string FindDataDir(const std::string& requested, const std::string& executablePath) {
    if (!requested.empty()) return requested;
    // Next to the executable (installed: bin/duskroom beside levels/, or one folder up), then
    // the source tree it was built from. Walking further up could pick a stranger's levels/.
    std::error_code ec;
    fs::path exeDir = fs::weakly_canonical(executablePath, ec).parent_path();
    for (const fs::path& dir : {exeDir, exeDir.parent_path()})
        if (!dir.empty() && HasLevels(dir)) return dir.string();
#ifdef DUSKROOM_SOURCE_DIR
    if (HasLevels(DUSKROOM_SOURCE_DIR)) return DUSKROOM_SOURCE_DIR;
#endif
    return "";
}

std::string ExecutablePath(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self.string();
    return argv0 ? argv0 : "";
}

std::string FindUserDir(const std::string& requested) {
    if (!requested.empty()) return requested;
    // A relative XDG_DATA_HOME is invalid and is ignored, as the base-directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return (fs::path(xdg) / "duskroom").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "duskroom").string();
    return (fs::temp_directory_path() / "duskroom").string();
}

namespace {
// Sinks hold the world by reference; none may outlive the run, whichever way it ends.
struct SinksCleared {
    ~SinksCleared() { Engine::Log::ClearSinks(); }
};
}  // namespace

// The analytics project key and server are configuration values: the build's
// DUSKROOM_ANALYTICS_KEY and DUSKROOM_ANALYTICS_URL (CMake cache, empty by default), each
// overridden by the environment variable of the same name at deployment. Without both, events
// are queued in the user folder and not uploaded. The key is never logged.
#ifndef DUSKROOM_ANALYTICS_KEY
#define DUSKROOM_ANALYTICS_KEY ""
#endif
#ifndef DUSKROOM_ANALYTICS_URL
#define DUSKROOM_ANALYTICS_URL ""
#endif

static std::string Configured(const char* variable, const char* built) {
    const char* value = std::getenv(variable);
    return value && *value ? value : built;
}

static Game::Service::Analytics::AnalyticsConfig AnalyticsFor(const std::string& userDir) {
    Game::Service::Analytics::AnalyticsConfig config;
    config.storageFolder = userDir;
    config.serverUrl = Configured("DUSKROOM_ANALYTICS_URL", DUSKROOM_ANALYTICS_URL);
    config.apiKey =
        Analytics::ProjectKey(Configured("DUSKROOM_ANALYTICS_KEY", DUSKROOM_ANALYTICS_KEY));
    // Events per request: the service advises small batches for small projects.
    if (const char* batch = std::getenv("DUSKROOM_ANALYTICS_BATCH")) {
        char* end = nullptr;
        unsigned long events = std::strtoul(batch, &end, 10);
        config.batchSize = end != batch && *end == '\0' ? events : 0;  // 0: refused with a warning
    }
    return config;
}

// One line naming the flag, like a parse error, and exit code 2.
static int FlagError(const std::string& flag, const std::string& message) {
    // Paths come from the user and may hold anything: shown escaped, on one line.
    std::string line = Engine::Utf8::Escape(message);
    std::fprintf(stderr, "duskroom: %s: %s\n", flag.c_str(), line.c_str());
    return 2;
}

bool DisplayAvailable() {
#if defined(__linux__) && !defined(__ANDROID__)
    // A driver chosen by name (kmsdrm, offscreen) is the user's call; otherwise SDL would settle
    // for a window nobody can see.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* value = std::getenv(variable); value && *value) return true;
    return false;
#else
    return true;
#endif
}

// A picture of the frame just drawn, into the user folder, named by the local date and time.
// The window opens before the first level is built, and a slow build would leave it blank: one
// frame with only the loading line says the game is busy. The line's object goes with the load.
static void ShowFirstLoadingFrame(Engine::World& world, Engine::Window& window) {
    glm::ivec2 pixels = window.DrawableSize();
    Engine::UiCanvas::SetScreenPixels(glm::vec2(pixels));
    Engine::SceneObject& object = world.CreateObject("FirstLoading");
    object.AddComponent<Engine::ScreenElement>().SetReceivesPointer(false);
    object.GetComponent<Engine::ScreenElement>()->SetSize(Engine::UiCanvas::Size());
    object.AddComponent<Game::MainMenu::LoadingLine>().ShowUntilLoaded();
    world.Step(1.0 / 60.0);
    window.SwapBuffers();
}

static std::string ScreenshotPath(const std::string& userDir) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "duskroom-%Y-%m-%d-%H%M%S", &local);
    fs::path path = fs::path(userDir) / (std::string(name) + ".png");
    for (int n = 2; fs::exists(path); ++n)
        path = fs::path(userDir) / (std::string(name) + "-" + std::to_string(n) + ".png");
    return path.string();
}

int Run(const Options& options, const std::string& executablePath, const RunHooks& hooks) {
    if (options.frames && *options.frames == 0 && !options.screenshotFile.empty())
        return FlagError("--screenshot", "needs at least one frame to draw, not --frames 0");
    if (!options.headless && !DisplayAvailable()) {
        std::fputs(NoDisplayMessage, stderr);
        return 1;
    }
    std::string dataDir = FindDataDir(options.dataDir, executablePath);
    if (dataDir.empty() || !HasLevels(dataDir)) {
        if (!options.dataDir.empty())
            return FlagError("--data", "no levels folder in \"" + options.dataDir + "\"");
        std::fprintf(stderr,
                     "duskroom: no levels folder next to the executable or in the source tree; use "
                     "--data DIR\n");
        return 1;
    }
    Walkthrough walkthrough;
    if (!options.walkthroughFile.empty()) {
        std::string error;
        if (!Walkthrough::Read(options.walkthroughFile, walkthrough, error))
            return FlagError("--walkthrough", error);
    }
    std::string userDir = FindUserDir(options.userDir);
    std::error_code ec;
    fs::create_directories(userDir, ec);
    if (!fs::is_directory(userDir, ec) && !options.userDir.empty())
        return FlagError("--user-dir", "cannot create folder \"" + userDir + "\"");

    // The run's settings store and analytics configuration, declared before the world so that
    // they outlive every component. The store is opened once the sinks are in: a damaged file's
    // warning must reach the console, the log file and the trace.
    std::optional<Engine::Settings> settings;
    std::optional<Game::GameSettings::Scope> settingsScope;
    Game::Service::Analytics::AnalyticsConfig::Scope analyticsScope(AnalyticsFor(userDir));

    // The engine's process-wide pieces (screen, canvas, cursor, caches, registry, random source,
    // language, analytics clients), owned by this run and reached through the world. They end
    // after the world (whose bootstrap object holds the analytics provider): the uploaders stop
    // then, and unsent records stay queued in the user folder for the next run.
    Engine::Services services;
    Engine::World world(services);
    SinksCleared sinksCleared;
    Engine::Log::ClearSinks();
    Engine::Log::AddSink(std::make_shared<Engine::ConsoleSink>(Engine::LogLevel::Warning));
    try {
        if (!options.logFile.empty())
            Engine::Log::AddSink(std::make_shared<Engine::FileSink>(options.logFile));
    } catch (const std::exception& e) {
        return FlagError("--log", e.what());
    }
    std::shared_ptr<TraceSink> trace;
    try {
        if (!options.traceFile.empty())
            trace = std::make_shared<TraceSink>(options.traceFile, world);
    } catch (const std::exception& e) {
        return FlagError("--trace", e.what());
    }
    if (trace) {
        Engine::Log::AddSink(trace);
        world.levelLoaded.push_back(
            [trace](const std::string& level) { trace->LevelLoaded(level); });
    }
    settings.emplace(Engine::Settings::PathIn(userDir));
    settingsScope.emplace(&*settings);

    // Systems before the level, so its components find them when they are created.
    Engine::InputSystem input;
    Engine::PhysicsWorld physics;
    world.AddSystem(&input);
    world.AddSystem(&physics);
    if (!options.replayFile.empty()) {
        // A replay that cannot be read is a bad value of the flag, like any other (exit 2).
        if (std::string error = input.StartReplay(options.replayFile); !error.empty())
            return FlagError("--replay", error);
    }
    if (!options.recordFile.empty()) {
        if (std::string error = input.StartRecording(options.recordFile); !error.empty())
            return FlagError("--record", error);
    }

    Engine::Random::Seed(options.seed.value_or(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));

    if (options.RequestedLanguage() != LanguageRequest::System) {
        Core::Language::Override(options.RequestedLanguage() == LanguageRequest::Russian);
    } else if (auto chosen = Game::MainMenu::PlayerSettings::Load(*settings).LanguageChoice()) {
        Core::Language::Override(*chosen);  // the player's choice on the settings screen
    } else if (auto preferred = Engine::SystemLocale::Preferred(); !preferred.empty()) {
        // The platform's list of preferred languages; without one Core reads the locale itself.
        Core::Language::Override(Core::Language::IsRussianLocale(preferred.front()));
    }
    // The headless run mixes to a loopback device in step with the frames, like the tests.
    Engine::AudioSystem audio(options.headless ? Engine::AudioSystem::Output::Loopback
                                               : Engine::AudioSystem::Output::Device);
    world.AddSystem(&audio);
    // The settings screen writes the volumes there; the mix follows from the next frame.
    audio.FollowSettings(&*settings);
    // The platform layer reports pointer presses here.
    Engine::UiPointerSystem pointer;
    world.AddSystem(&pointer);
    if (trace)
        audio.soundStarted.push_back(
            [trace](const Engine::SoundStarted& sound) { trace->SoundStarted(sound); });

    auto& registry = Engine::ComponentRegistry::Global();
    Engine::RegisterEngineComponents(registry);
    Game::RegisterComponents(registry);
    Engine::AssetCache assets((fs::path(dataDir) / "assets").string());
    Engine::AudioClip::RegisterKind(assets);
    Game::RegisterAssetKinds(assets);
    Engine::RenderAssets::SetRoot((fs::path(dataDir) / "assets").string());
    // Visibility drives game logic, so even a headless run renders (to nothing).
    const bool draws = !options.headless || !options.screenshotFile.empty();
    std::unique_ptr<Engine::Window> window;
    std::unique_ptr<Engine::GlesRenderBackend> gles;
    std::unique_ptr<Engine::GlesUiRenderer> overlay;
    if (draws) {
        // A headless picture needs no display: the offscreen driver draws through EGL.
        if (options.headless) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Engine::WindowSettings settings;
        settings.hidden = options.headless;
        settings.vsync = !options.headless;
        std::string error;
        window = Engine::Window::Create(settings, error);
        if (window) {
            auto size = [w = window.get()] { return w->DrawableSize(); };
            gles = Engine::GlesRenderBackend::Create(size, error);
            if (gles) overlay = Engine::GlesUiRenderer::Create(size, error);
        }
        if (!overlay) {
            std::fprintf(stderr, "duskroom: cannot draw: %s\n", error.c_str());
            return 1;
        }
        Engine::Log::Information("drawing with " + window->GlDescription() + " (" +
                                 window->VideoDriver() + ")");
    }
    Engine::NullRenderBackend nullBackend;
    Engine::RenderSystem render(gles ? static_cast<Engine::RenderBackend&>(*gles) : nullBackend);
    world.AddSystem(&render);
    if (overlay) world.AddSystem(overlay.get());
    if (!options.levelsDir.empty() && !fs::is_directory(options.levelsDir, ec))
        return FlagError("--levels", "no folder \"" + options.levelsDir + "\"");
    Engine::LevelLoader loader(registry, options.levelsDir.empty()
                                             ? (fs::path(dataDir) / "levels").string()
                                             : options.levelsDir);
    loader.SetAssets(&assets);
    world.SetLevelSource(&loader);

    auto names = loader.LevelNames();
    // A walkthrough says where it starts; --level still has the last word.
    std::string level = options.level.empty() ? walkthrough.level : options.level;
    if (!level.empty()) {
        if (std::find(names.begin(), names.end(), level) == names.end())
            return FlagError(options.level.empty() ? "--walkthrough" : "--level",
                             "no level \"" + level + "\" in " + loader.LevelsDir());
    } else if (std::find(names.begin(), names.end(), FirstLevel) != names.end()) {
        level = FirstLevel;
        Engine::Log::Information("starting with level \"" + level + "\"");
    } else if (!names.empty()) {
        // Until the game's first level is authored, any level is better than none.
        level = names.front();
        Engine::Log::Information(std::string("no level \"") + FirstLevel + "\"; starting with \"" +
                                 level + "\", the first level file in " + loader.LevelsDir());
    } else {
        std::fprintf(stderr, "duskroom: no level files in %s\n", loader.LevelsDir().c_str());
        return 1;
    }
    // The loader has logged the reason (file, object, field) through the console sink.
    if (window && !options.headless) ShowFirstLoadingFrame(world, *window);
    if (hooks.levelLoading) hooks.levelLoading();
    if (std::string error = world.LoadLevelNow(level); !error.empty()) return 1;

    // The platform's events; a headless run has none and its input comes from replays only.
    std::unique_ptr<Engine::EventPump> pump;
    std::unique_ptr<PlatformInput> platform;
    bool paused = false;
    if (window) {
        glm::ivec2 pixels = window->DrawableSize();
        Engine::Screen::SetDpi(window->Dpi());
        platform = std::make_unique<PlatformInput>(world, input, pointer);
        platform->dotsPerInch = window->Dpi();
        platform->SetScreen(pixels.x, pixels.y);
        if (!options.headless) {
            pump = std::make_unique<Engine::EventPump>();
            pump->SetWindowSize(window->Size(), pixels);
            Engine::Window* w = window.get();
            platform->toggleFullscreen = [w] { w->SetFullscreen(!w->Fullscreen()); };
            platform->setPointerLock = [w](bool locked) { w->SetPointerLock(locked); };
            platform->focusChanged = [&paused, &audio](bool focused) {
                paused = !focused;
                audio.SetMuted(!focused);
                // Away long enough, the player starts a new analytics session on return.
                Analytics::Client& analytics = Analytics::Client::Instance(
                    Game::Service::Analytics::AmplitudeProvider::InstanceName);
                if (focused)
                    analytics.EnterForeground();
                else
                    analytics.EnterBackground();
                // Coming back, the player finds the game paused rather than already running.
                if (auto* menu = Game::MainMenu::PauseMenu::Instance(); menu && !focused)
                    menu->Open();
            };
            // Components ask for the pointer's lock through the engine's cursor; the window applies
            // it.
            PlatformInput* p = platform.get();
            Engine::Cursor::SetApplier([p](Engine::CursorLockMode mode) {
                p->SetPointerLocked(mode != Engine::CursorLockMode::None);
            });
        }
    }
    // The menus' Quit ends the loop like closing the window; phones end apps themselves.
    bool quitRequested = false;
#if defined(__ANDROID__) || defined(__APPLE__) && defined(TARGET_OS_IPHONE)
    constexpr bool desktop = false;
#else
    constexpr bool desktop = true;
#endif
    Engine::Application::SetQuitHandler([&quitRequested] { quitRequested = true; },
                                        desktop && pump);
    struct QuitHandlerCleared {
        ~QuitHandlerCleared() { Engine::Application::SetQuitHandler(nullptr, false); }
    } quitHandlerCleared;
    bool screenshotWanted = false;
    if (platform) {
        PlatformInput* p = platform.get();
        world.levelLoaded.push_back([p](const std::string&) { p->LevelChanged(); });
    }
    // The frame drawn just before a level is replaced (with its "Loading…" line) is shown at
    // once, so that the screen says what the game is busy with while it builds the level.
    bool presentedEarly = false;
    if (window && pump) {
        world.levelRequested.push_back([&presentedEarly, w = window.get()](const std::string&) {
            if (presentedEarly) return;
            w->SwapBuffers();
            presentedEarly = true;
        });
        platform->screenshot = [&screenshotWanted] { screenshotWanted = true; };
    }

    // The bot's thumbs land on the same platform glue as a phone's; headless, that glue gets a
    // screen of its own.
    std::unique_ptr<WalkthroughBot> bot;
    if (!options.walkthroughFile.empty()) {
        if (!platform) {
            platform = std::make_unique<PlatformInput>(world, input, pointer);
            platform->dotsPerInch = 160.0f;
            platform->SetScreen(1280, 720);
        }
        bot = std::make_unique<WalkthroughBot>(std::move(walkthrough), world, *platform, input);
    }

    const double dt = options.fixedDt.value_or(1.0 / 60.0);
    long long frames = options.frames.value_or(!options.screenshotFile.empty() ? 1 : -1);
    Engine::FrameLimiter limiter;
    int exitCode = 0;
    auto last = std::chrono::steady_clock::now();
    long long frame = 0;
    // One frame per call: a browser calls it from its frame callback (see MainLoop).
    Engine::MainLoop::Run([&]() -> bool {
        if (frames >= 0 && frame >= frames) return false;
        if (pump) {
            if (!pump->Pump(*platform) || quitRequested) return false;
            if (paused) {
                // Time stops: nothing steps, and the pause does not count as a long frame.
                Engine::MainLoop::Idle(100);
                last = std::chrono::steady_clock::now();
                return true;
            }
        }
        double delta = dt;
        if (double recorded = input.NextReplayDelta(); recorded > 0.0) {
            // A replay steps each frame as long as it lasted when it was recorded.
            delta = recorded;
            last = std::chrono::steady_clock::now();
        } else if (!options.fixedDt) {
            auto now = std::chrono::steady_clock::now();
            delta = frame == 0 ? dt : std::chrono::duration<double>(now - last).count();
            last = now;
        }
        if (bot) bot->BeforeFrame(delta);
        world.Step(delta);
        if (bot) {
            bot->AfterFrame();
            if (bot->Failed()) {
                bot->ReportFrameTimes();
                // The console sink shows it on stderr; the trace and --log keep it too.
                Engine::Log::Error(bot->Failure());
                exitCode = 1;
                return false;
            }
            if (bot->Finished()) {
                bot->ReportFrameTimes();
                Engine::Log::Information("walkthrough " + options.walkthroughFile +
                                         " finished at frame " + std::to_string(frame));
                return false;
            }
        }
        if (hooks.frameDrawn) hooks.frameDrawn(frame);
        ++frame;
        if (window) {
            if (frame == frames && !options.screenshotFile.empty()) {
                if (std::string error = render.Screenshot(options.screenshotFile); !error.empty()) {
                    exitCode = FlagError("--screenshot", error);
                    return false;
                }
            }
            if (screenshotWanted) {
                screenshotWanted = false;
                std::string path = ScreenshotPath(userDir);
                std::string error = render.Screenshot(path);
                if (!error.empty()) Engine::Log::Error("screenshot: " + error);
                Game::Story::Subtitles::Show(
                    Game::MainMenu::PauseMenu::ScreenshotNotice(error.empty() ? path : ""));
            }
            if (!presentedEarly) window->SwapBuffers();
            presentedEarly = false;
        }
        if (pump) {
            int target = world.Clock().TargetFrameRate();
            limiter.SetTargetFrameRate(target > 0 ? target : 0);
            limiter.Wait();
        }
        return true;
    });
    if (bot && !bot->Finished() && !bot->Failed()) {
        std::fprintf(stderr, "duskroom: walkthrough %s: the frames ran out at step %zu of %zu\n",
                     options.walkthroughFile.c_str(), bot->StepIndex() + 1, bot->StepCount());
        exitCode = 1;
    }
    bot.reset();
    Engine::Cursor::SetApplier(nullptr);
    if (overlay) world.RemoveSystem(overlay.get());
    world.RemoveSystem(&pointer);
    world.RemoveSystem(&audio);
    world.RemoveSystem(&render);
    return exitCode;
}

}  // namespace App
