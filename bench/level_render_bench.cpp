// Every shipped level (levels/*.json) played headless and drawn offscreen at 1280 x 720 with
// what the level authored (shadows, fog, the final pass), on Mesa's software rasteriser with two
// rasteriser threads unless LP_NUM_THREADS says otherwise: the median and 95th-percentile frame
// time per level over frames 30..210 (the first frames build shaders and load textures), and
// the heap allocations of a steady frame. Each frame waits for the driver (glFinish), so the
// times are the drawing's, not the queueing's. Then the overlay on its own: a HUD of labels,
// images, fade groups, a slider, a joystick, a touch pad and the crosshair drawn 300 times,
// which must allocate nothing once warm (the benchmark fails otherwise).
//
//   build/default/bench/level_render_bench [--benchmark_filter=Level/Hexagons]
//
// The frame times count everything a frame does: the world's step (physics, scripts, the
// overlay's layout) and drawing. The machine's other load shows in them; compare runs made
// side by side.
//
// With DUSKROOM_PASS_TIMES=1 in the environment each level also reports the median milliseconds
// of each pass (ms_shadows, ms_opaque, ms_sprites, ms_camera_pass, ms_final, ms_overlay; the
// driver is waited for after each) and ms_rest, the rest of the frame (mostly the world's step).
// The waits cost a little, so take the frame times from a run without it.
// DUSKROOM_RENDER_SCALE=F draws the levels at that render scale (--render-scale F).

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "bench/support/CountingAllocator.h"
#include "engine/input/Cursor.h"
#include "engine/input/Joystick.h"
#include "engine/input/TouchPad.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/gles/GlesUiRenderer.h"
#include "engine/render/gles/PassClock.h"
#include "engine/scene/World.h"
#include "engine/ui/Crosshair.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Warmup = 30;
constexpr int Measured = 180;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * double(values.size())))];
}

std::string DataDir() { return App::FindDataDir("", App::ExecutablePath(nullptr)); }

void LevelFrames(benchmark::State& state, const std::string& level) {
    const fs::path temp = fs::temp_directory_path();
    const std::string shot = (temp / ("duskroom_bench_" + level + ".png")).string();
    std::vector<std::string> args = {"--headless",
                                     "--level",
                                     level,
                                     "--screenshot",
                                     shot,
                                     "--frames",
                                     std::to_string(Warmup + Measured + 1),
                                     "--fixed-dt",
                                     "0.0166667",
                                     "--seed",
                                     "1",
                                     "--user-dir",
                                     (temp / "duskroom_bench_levels").string()};
    if (const char* scale = std::getenv("DUSKROOM_RENDER_SCALE"))
        args.insert(args.end(), {"--render-scale", scale});
    App::ParseResult parsed = App::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        state.SkipWithError(parsed.error.c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<double> frames;
        std::vector<double> allocations;
        std::vector<double> passes[std::size(Engine::PassClock::Times{}) + 1];
        frames.reserve(Measured);
        allocations.reserve(Measured);
        for (auto& pass : passes) pass.reserve(Measured);
        Clock::time_point previous;
        uint64_t allocationsBefore = 0;
        App::RunHooks hooks;
        hooks.frameDrawn = [&](long long index) {
            glFinish();
            const Clock::time_point now = Clock::now();
            const uint64_t count = Bench::AllocationCount();
            const Engine::PassClock::Times times = Engine::PassClock::TakeFrame();
            if (index > Warmup) {
                frames.push_back(Milliseconds(now - previous));
                allocations.push_back(double(count - allocationsBefore));
                double rest = frames.back();
                for (std::size_t p = 0; p < times.size(); ++p) {
                    passes[p].push_back(times[p]);
                    rest -= times[p];
                }
                passes[times.size()].push_back(rest);
            }
            previous = now;
            // Taken last, so that the bookkeeping above is not counted against the next frame.
            allocationsBefore = Bench::AllocationCount();
        };
        const auto started = Clock::now();
        const int code = App::Run(parsed.options, App::ExecutablePath(nullptr), hooks);
        if (code != 0) {
            state.SkipWithError(
                ("the " + level + " run failed (no offscreen drawing here?)").c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
        state.counters["median_frame_ms"] = Percentile(frames, 0.5);
        state.counters["p95_frame_ms"] = Percentile(frames, 0.95);
        state.counters["median_allocs_per_frame"] = Percentile(allocations, 0.5);
        if (Engine::PassClock::Enabled()) {
            const std::size_t count = std::size(passes) - 1;
            for (std::size_t p = 0; p < count; ++p)
                state.counters[std::string("ms_") +
                               Engine::PassClock::Name(static_cast<Engine::RenderPass>(p))] =
                    Percentile(passes[p], 0.5);
            state.counters["ms_rest"] = Percentile(passes[count], 0.5);
        }
    }
}

void OverlayDraw(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    Engine::WindowSettings settings;
    settings.hidden = true;
    settings.vsync = false;
    static std::unique_ptr<Engine::Window> window = Engine::Window::Create(settings, error);
    if (!window) {
        state.SkipWithError(("no offscreen window: " + error).c_str());
        return;
    }
    Engine::Services services;
    Engine::RenderAssets::SetRoot(DataDir() + "/assets");
    auto overlay = Engine::GlesUiRenderer::Create([] { return window->DrawableSize(); }, error);
    if (!overlay) {
        state.SkipWithError(error.c_str());
        return;
    }
    Engine::World world(services);
    auto element = [&](const std::string& name, glm::vec2 at, glm::vec2 size,
                       Engine::SceneObject* parent = nullptr) -> Engine::SceneObject& {
        Engine::SceneObject& o = world.CreateObject(name, parent);
        auto& e = o.AddComponent<Engine::ScreenElement>();
        e.SetPosition(at);
        e.SetSize(size);
        return o;
    };
    Engine::SceneObject& hud = element("Hud", {0, 0}, {1920, 1080});
    hud.AddComponent<Engine::FadeGroup>();
    for (int i = 0; i < 6; ++i) {
        Engine::SceneObject& row =
            element("Row" + std::to_string(i), {40, 40.0f + 60 * i}, {600, 50}, &hud);
        row.AddComponent<Engine::FadeGroup>().SetAlpha(0.9f);
        row.AddComponent<Engine::UiImage>().SetCornerRadius(8);
        auto& label = element("Label", {10, 5}, {580, 40}, &row).AddComponent<Engine::TextLabel>();
        label.SetText(i % 2 ? "Записка под ковром" : "The note under the rug");
        label.SetFontSize(28);
    }
    element("Brightness", {1300, 40}, {500, 40}, &hud).AddComponent<Engine::Slider>();
    element("Stick", {80, 700}, {300, 300}, &hud).AddComponent<Engine::Joystick>();
    element("Pad", {1400, 600}, {400, 400}, &hud).AddComponent<Engine::TouchPad>();
    Engine::Cursor::SetLockState(Engine::CursorLockMode::Locked);

    int frame = 0;
    uint64_t steadyAllocations = 0;
    for (auto _ : state) {
        // The selection flips now and then, as the aim moves over things.
        Engine::Crosshair::SetSelection(frame / 30 % 2 == 1);
        const uint64_t before = Bench::AllocationCount();
        overlay->Draw(world);
        glFinish();
        if (frame >= 10) steadyAllocations += Bench::AllocationCount() - before;
        ++frame;
    }
    Engine::Cursor::SetLockState(Engine::CursorLockMode::None);
    state.counters["allocs_per_draw"] =
        frame > 10 ? double(steadyAllocations) / double(frame - 10) : 0.0;
    if (steadyAllocations != 0)
        state.SkipWithError("the overlay allocated in steady frames (see allocs_per_draw)");
}

}  // namespace

int main(int argc, char** argv) {
    // Before the driver loads: it reads the thread count once.
    ::setenv("LP_NUM_THREADS", "2", 0);
    std::vector<std::string> levels;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(DataDir()) / "levels", ec))
        if (entry.path().extension() == ".json") levels.push_back(entry.path().stem().string());
    std::sort(levels.begin(), levels.end());
    for (const std::string& level : levels)
        benchmark::RegisterBenchmark(("Level/" + level).c_str(),
                                     [level](benchmark::State& s) { LevelFrames(s, level); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OverlayDraw", OverlayDraw)->Iterations(300);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
