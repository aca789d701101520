#include "app/Runner.h"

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
#include "engine/render/MeshSource.h"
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
#include "engine/time/FrameTimer.h"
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

// A picture of the frame just drawn, into the user folder, named by the local date and time.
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

namespace {

// One run of the game, started step by step: logging, systems, display, first level, platform,
// then the loop. Each step returns an exit code when the run cannot go on. Members are declared in
// the order they are made, so that they go in the reverse: components (freed with the world) still
// find the settings, the services and the systems.
class Session {
public:
    Session(const Options& options, const RunHooks& hooks, std::string dataDir, std::string userDir,
            Walkthrough walkthrough)
        : _options(options),
          _hooks(hooks),
          _dataDir(std::move(dataDir)),
          _userDir(std::move(userDir)),
          _walkthrough(std::move(walkthrough)),
          _analyticsScope(AnalyticsFor(_userDir)),
          _world(_services) {}
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    std::optional<int> StartLogging();
    std::optional<int> StartSystems();
    std::optional<int> OpenDisplay();
    std::optional<int> LoadFirstLevel();
    void ConnectPlatform();
    int Loop();

private:
    // One frame; false ends the loop.
    bool Frame();

    const Options& _options;
    const RunHooks& _hooks;
    const std::string _dataDir;
    const std::string _userDir;
    Walkthrough _walkthrough;

    // The run's settings store and analytics configuration outlive every component. The store is
    // opened once the sinks are in: a damaged file's warning must reach the console, the log file
    // and the trace.
    std::optional<Engine::Settings> _settings;
    std::optional<Game::GameSettings::Scope> _settingsScope;
    Game::Service::Analytics::AnalyticsConfig::Scope _analyticsScope;
    // The engine's process-wide pieces (screen, canvas, cursor, caches, registry, random source,
    // language, analytics clients), owned by this run and reached through the world. They end
    // after the world (whose bootstrap object holds the analytics provider): the uploaders stop
    // then, and unsent records stay queued in the user folder for the next run.
    Engine::Services _services;
    Engine::World _world;
    SinksCleared _sinksCleared;
    std::shared_ptr<TraceSink> _trace;

    // Systems before the level, so its components find them when they are created.
    Engine::InputSystem _input;
    Engine::PhysicsWorld _physics;
    std::optional<Engine::AudioSystem> _audio;
    Engine::UiPointerSystem _pointer;
    std::optional<Engine::AssetCache> _assets;

    std::unique_ptr<Engine::Window> _window;
    std::unique_ptr<Engine::GlesRenderBackend> _gles;
    std::unique_ptr<Engine::GlesUiRenderer> _overlay;
    Engine::NullRenderBackend _nullBackend;
    std::optional<Engine::RenderSystem> _render;
    std::optional<Engine::LevelLoader> _loader;

    // The platform's events; a headless run has none and its input comes from replays only.
    std::unique_ptr<Engine::EventPump> _pump;
    std::unique_ptr<PlatformInput> _platform;
    std::unique_ptr<WalkthroughBot> _bot;
    bool _paused = false;
    bool _quitRequested = false;
    bool _quitHandlerSet = false;
    bool _screenshotWanted = false;
    bool _presentedEarly = false;

    long long _frames = -1;
    long long _frame = 0;
    Engine::FrameTimer _timer{1.0 / 60.0};
    Engine::FrameLimiter _limiter;
    int _exitCode = 0;
};

Session::~Session() {
    _bot.reset();
    if (_quitHandlerSet) Engine::Application::SetQuitHandler(nullptr, false);
    Engine::Cursor::SetApplier(nullptr);
    if (_overlay) _world.RemoveSystem(_overlay.get());
    _world.RemoveSystem(&_pointer);
    if (_audio) _world.RemoveSystem(&*_audio);
    if (_render) _world.RemoveSystem(&*_render);
}

std::optional<int> Session::StartLogging() {
    Engine::Log::ClearSinks();
    Engine::Log::AddSink(std::make_shared<Engine::ConsoleSink>(Engine::LogLevel::Warning));
    try {
        if (!_options.logFile.empty())
            Engine::Log::AddSink(std::make_shared<Engine::FileSink>(_options.logFile));
    } catch (const std::exception& e) {
        return FlagError("--log", e.what());
    }
    try {
        if (!_options.traceFile.empty())
            _trace = std::make_shared<TraceSink>(_options.traceFile, _world);
    } catch (const std::exception& e) {
        return FlagError("--trace", e.what());
    }
    if (_trace) {
        Engine::Log::AddSink(_trace);
        _world.levelLoaded.push_back(
            [trace = _trace](const std::string& level) { trace->LevelLoaded(level); });
    }
    _settings.emplace(Engine::Settings::PathIn(_userDir));
    _settingsScope.emplace(&*_settings);
    return std::nullopt;
}

std::optional<int> Session::StartSystems() {
    _world.AddSystem(&_input);
    _world.AddSystem(&_physics);
    if (!_options.replayFile.empty()) {
        // A replay that cannot be read is a bad value of the flag, like any other (exit 2).
        if (std::string error = _input.StartReplay(_options.replayFile); !error.empty())
            return FlagError("--replay", error);
    }
    if (!_options.recordFile.empty()) {
        if (std::string error = _input.StartRecording(_options.recordFile); !error.empty())
            return FlagError("--record", error);
    }

    Engine::Random::Seed(_options.seed.value_or(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));

    std::string languageFrom = "the system's locale";
    if (_options.RequestedLanguage() != LanguageRequest::System) {
        Core::Language::Override(_options.RequestedLanguage() == LanguageRequest::Russian);
        languageFrom = "--lang";
    } else if (auto chosen = Game::MainMenu::PlayerSettings::Load(*_settings).LanguageChoice()) {
        Core::Language::Override(*chosen);
        languageFrom = "the settings";
    } else if (auto preferred = Engine::SystemLocale::Preferred(); !preferred.empty()) {
        // The platform's list of preferred languages; without one Core reads the locale itself.
        Core::Language::Override(Core::Language::IsRussianLocale(preferred.front()));
        languageFrom = "the preferred language " + preferred.front();
    }
    Engine::Log::Information(std::string("language: ") +
                             (Core::Language::IsRussian() ? "Russian" : "English") + ", from " +
                             languageFrom);
    // The headless run mixes to a loopback device in step with the frames, like the tests.
    _audio.emplace(_options.headless ? Engine::AudioSystem::Output::Loopback
                                     : Engine::AudioSystem::Output::Device);
    _world.AddSystem(&*_audio);
    // The settings screen writes the volumes there; the mix follows from the next frame.
    _audio->FollowSettings(&*_settings);
    // The platform layer reports pointer presses here.
    _world.AddSystem(&_pointer);
    if (_trace)
        _audio->soundStarted.push_back(
            [trace = _trace](const Engine::SoundStarted& sound) { trace->SoundStarted(sound); });

    auto& registry = Engine::ComponentRegistry::Global();
    Engine::RegisterEngineComponents(registry);
    Game::RegisterComponents(registry);
    const std::string assetsDir = (fs::path(_dataDir) / "assets").string();
    _assets.emplace(assetsDir);
    Engine::AudioClip::RegisterKind(*_assets);
    Game::RegisterAssetKinds(*_assets);
    Engine::RenderAssets::SetRoot(assetsDir);
    return std::nullopt;
}

std::optional<int> Session::OpenDisplay() {
    // Visibility drives game logic, so even a headless run renders (to nothing).
    const bool draws = !_options.headless || !_options.screenshotFile.empty();
    if (draws) {
        Engine::WindowSettings settings;
        settings.hidden = _options.headless;
        // A headless picture needs no display: the offscreen driver draws through EGL.
        settings.offscreen = _options.headless;
        settings.vsync = !_options.headless;
        std::string error;
        _window = Engine::Window::Create(settings, error);
        if (_window) {
            auto size = [w = _window.get()] { return w->DrawableSize(); };
            _gles = Engine::GlesRenderBackend::Create(size, error);
            if (_gles) _overlay = Engine::GlesUiRenderer::Create(size, error);
        }
        if (!_overlay) {
            std::fprintf(stderr, "duskroom: cannot draw: %s\n", error.c_str());
            return 1;
        }
        Engine::Log::Information("drawing with " + _window->GlDescription() + " (" +
                                 _window->VideoDriver() + ")");
        // The first level lays its touch controls out as it loads, by the screen's size and
        // density: they are known before it.
        const glm::vec2 pixels(_window->DrawableSize());
        Engine::Screen::SetDpi(_window->Dpi());
        Engine::UiCanvas::SetScreenPixels(pixels);
        _input.SetScreen(pixels, _window->Dpi());
    }
    _render.emplace(_gles ? static_cast<Engine::RenderBackend&>(*_gles) : _nullBackend);
    if (_options.renderScale) _render->HoldRenderScale(float(*_options.renderScale));
    _world.AddSystem(&*_render);
    if (_overlay) _world.AddSystem(_overlay.get());
    return std::nullopt;
}

std::optional<int> Session::LoadFirstLevel() {
    std::error_code ec;
    if (!_options.levelsDir.empty() && !fs::is_directory(_options.levelsDir, ec))
        return FlagError("--levels", "no folder \"" + _options.levelsDir + "\"");
    _loader.emplace(
        Engine::ComponentRegistry::Global(),
        _options.levelsDir.empty() ? (fs::path(_dataDir) / "levels").string() : _options.levelsDir);
    _loader->SetAssets(&*_assets);
    _loader->SetPrefetch(Engine::MeshLibrary::PrefetchNamedIn);
    _world.SetLevelSource(&*_loader);

    auto names = _loader->LevelNames();
    // A walkthrough says where it starts; --level still has the last word.
    std::string level = _options.level.empty() ? _walkthrough.level : _options.level;
    if (!level.empty()) {
        if (std::find(names.begin(), names.end(), level) == names.end())
            return FlagError(_options.level.empty() ? "--walkthrough" : "--level",
                             "no level \"" + level + "\" in " + _loader->LevelsDir());
    } else if (std::find(names.begin(), names.end(), FirstLevel) != names.end()) {
        level = FirstLevel;
        Engine::Log::Information("starting with level \"" + level + "\"");
    } else if (!names.empty()) {
        // Until the game's first level is authored, any level is better than none.
        level = names.front();
        Engine::Log::Information(std::string("no level \"") + FirstLevel + "\"; starting with \"" +
                                 level + "\", the first level file in " + _loader->LevelsDir());
    } else {
        std::fprintf(stderr, "duskroom: no level files in %s\n", _loader->LevelsDir().c_str());
        return 1;
    }
    // The loader has logged the reason (file, object, field) through the console sink.
    if (_window && !_options.headless) ShowFirstLoadingFrame(_world, *_window);
    if (_hooks.levelLoading) _hooks.levelLoading();
    if (std::string error = _world.LoadLevelNow(level); !error.empty()) return 1;
    return std::nullopt;
}

void Session::ConnectPlatform() {
    if (_window) {
        glm::ivec2 pixels = _window->DrawableSize();
        Engine::Screen::SetDpi(_window->Dpi());
        _platform = std::make_unique<PlatformInput>(_world, _input, _pointer);
        _platform->dotsPerInch = _window->Dpi();
        _platform->SetScreen(pixels.x, pixels.y);
        if (!_options.headless) {
            _pump = std::make_unique<Engine::EventPump>();
            _pump->SetWindowSize(_window->Size(), pixels);
            Engine::Window* w = _window.get();
            _platform->toggleFullscreen = [w] { w->SetFullscreen(!w->Fullscreen()); };
            _platform->setPointerLock = [w](bool locked) { w->SetPointerLock(locked); };
            _platform->focusChanged = [this](bool focused) {
                _paused = !focused;
                _audio->SetMuted(!focused);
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
            PlatformInput* p = _platform.get();
            Engine::Cursor::SetApplier([p](Engine::CursorLockMode mode) {
                p->SetPointerLocked(mode != Engine::CursorLockMode::None);
            });
        }
    }
    // The menus' Quit ends the loop like closing the window; phones end apps themselves, and a
    // browser's player closes the tab.
#if defined(__ANDROID__) || defined(__APPLE__) && defined(TARGET_OS_IPHONE) || \
    defined(__EMSCRIPTEN__)
    constexpr bool desktop = false;
#else
    constexpr bool desktop = true;
#endif
    Engine::Application::SetQuitHandler([this] { _quitRequested = true; }, desktop && _pump);
    _quitHandlerSet = true;
    if (_platform) {
        PlatformInput* p = _platform.get();
        _world.levelLoaded.push_back([p](const std::string&) { p->LevelChanged(); });
    }
    // A level built inside a frame is not part of the next frame's length.
    _world.levelLoaded.push_back(
        [this](const std::string&) { _timer.Skip(std::chrono::steady_clock::now()); });
    // The frame drawn just before a level is replaced (with its "Loading…" line) is shown at
    // once, so that the screen says what the game is busy with while it builds the level.
    if (_window && _pump) {
        _world.levelRequested.push_back([this](const std::string&) {
            if (_presentedEarly) return;
            _window->SwapBuffers();
            _presentedEarly = true;
        });
        _platform->screenshot = [this] { _screenshotWanted = true; };
    }

    // The bot's thumbs land on the same platform glue as a phone's; headless, that glue gets a
    // screen of its own.
    if (!_options.walkthroughFile.empty()) {
        if (!_platform) {
            _platform = std::make_unique<PlatformInput>(_world, _input, _pointer);
            _platform->dotsPerInch = 160.0f;
            _platform->SetScreen(1280, 720);
        }
        _bot =
            std::make_unique<WalkthroughBot>(std::move(_walkthrough), _world, *_platform, _input);
    }
}

int Session::Loop() {
    _frames = _options.frames.value_or(!_options.screenshotFile.empty() ? 1 : -1);
    // One frame per call: a browser calls it from its frame callback (see MainLoop).
    Engine::MainLoop::Run([this] { return Frame(); });
    if (_bot && !_bot->Finished() && !_bot->Failed()) {
        std::fprintf(stderr, "duskroom: walkthrough %s: the frames ran out at step %zu of %zu\n",
                     _options.walkthroughFile.c_str(), _bot->StepIndex() + 1, _bot->StepCount());
        _exitCode = 1;
    }
    return _exitCode;
}

bool Session::Frame() {
    if (_frames >= 0 && _frame >= _frames) return false;
    if (_pump) {
        if (!_pump->Pump(*_platform) || _quitRequested) return false;
        if (_paused) {
            // Time stops: nothing steps, and the pause does not count as a long frame.
            Engine::MainLoop::Idle(100);
            _timer.Skip(std::chrono::steady_clock::now());
            return true;
        }
    }
    double delta = _options.fixedDt.value_or(1.0 / 60.0);
    if (double recorded = _input.NextReplayDelta(); recorded > 0.0) {
        // A replay steps each frame as long as it lasted when it was recorded.
        delta = recorded;
        _timer.Skip(std::chrono::steady_clock::now());
    } else if (!_options.fixedDt) {
        delta = _timer.Next(std::chrono::steady_clock::now());
    }
    if (_bot) _bot->BeforeFrame(delta);
    _world.Step(delta);
    if (_bot) {
        _bot->AfterFrame();
        if (_bot->Failed()) {
            _bot->ReportFrameTimes();
            // The console sink shows it on stderr; the trace and --log keep it too.
            Engine::Log::Error(_bot->Failure());
            _exitCode = 1;
            return false;
        }
        if (_bot->Finished()) {
            _bot->ReportFrameTimes();
            Engine::Log::Information("walkthrough " + _options.walkthroughFile +
                                     " finished at frame " + std::to_string(_frame));
            return false;
        }
    }
    if (_hooks.frameDrawn) _hooks.frameDrawn(_frame);
    ++_frame;
    if (_window) {
        if (_frame == _frames && !_options.screenshotFile.empty()) {
            if (std::string error = _render->Screenshot(_options.screenshotFile); !error.empty()) {
                _exitCode = FlagError("--screenshot", error);
                return false;
            }
        }
        if (_screenshotWanted) {
            _screenshotWanted = false;
            std::string path = ScreenshotPath(_userDir);
            std::string error = _render->Screenshot(path);
            if (!error.empty()) Engine::Log::Error("screenshot: " + error);
            Game::Story::Subtitles::Show(
                Game::MainMenu::PauseMenu::ScreenshotNotice(error.empty() ? path : ""));
        }
        if (!_presentedEarly) _window->SwapBuffers();
        _presentedEarly = false;
    }
    if (_pump) {
        int target = _world.Clock().TargetFrameRate();
        _limiter.SetTargetFrameRate(target > 0 ? target : 0);
        _limiter.Wait();
    }
    return true;
}

}  // namespace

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

    Session session(options, hooks, dataDir, userDir, std::move(walkthrough));
    if (auto failed = session.StartLogging()) return *failed;
    if (auto failed = session.StartSystems()) return *failed;
    if (auto failed = session.OpenDisplay()) return *failed;
    if (auto failed = session.LoadFirstLevel()) return *failed;
    session.ConnectPlatform();
    return session.Loop();
}

}  // namespace App
