// The Sandbox room drawn offscreen at 1280 x 720 (the window's default size) for 600 frames on
// whatever GLES driver the offscreen video driver finds (Mesa's software rasteriser on machines
// without a GPU): the median and 95th-percentile frame time, and the time from the start of the
// process to the first frame finished. Each frame waits for the driver (glFinish), so the times
// are the drawing's, not the queueing's.
//
//   build/default/bench/sandbox_render_bench
//
// The frame times count everything a frame does: the world's step (physics, scripts, the
// overlay's layout) and drawing.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runner.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long the process had been running when this file's statics were made, from the kernel's
// start time (clock ticks since boot) and the boot-time clock.
double ProcessAgeSeconds() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Fields after the command name start at 3 (state); the start time is field 22.
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return 0.0;
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    double now = double(boot.tv_sec) + double(boot.tv_nsec) * 1e-9;
    return std::max(0.0, now - double(startTicks) / double(sysconf(_SC_CLK_TCK)));
}

const double g_ageAtLoad = ProcessAgeSeconds();
const Clock::time_point g_loaded = Clock::now();

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * double(values.size())))];
}

void SandboxFrames(benchmark::State& state) {
    const std::string shot =
        (std::filesystem::temp_directory_path() / "duskroom_bench_sandbox.png").string();
    // The levels are found in the source tree the program was built from.
    App::ParseResult parsed = App::ParseCommandLine(std::vector<std::string>{
        "--headless", "--level", "Sandbox", "--screenshot", shot, "--frames", "600", "--fixed-dt",
        "0.0166667", "--seed", "1", "--user-dir",
        (std::filesystem::temp_directory_path() / "duskroom_bench").string()});
    if (!parsed.error.empty()) {
        state.SkipWithError(parsed.error.c_str());
        return;
    }
    bool first = true;
    for (auto _ : state) {
        std::vector<double> frames;
        frames.reserve(600);
        double firstFrame = 0.0;
        Clock::time_point previous;
        App::RunHooks hooks;
        hooks.frameDrawn = [&](long long index) {
            glFinish();
            Clock::time_point now = Clock::now();
            if (index == 0 && first)
                firstFrame = (g_ageAtLoad * 1000.0) + Milliseconds(now - g_loaded);
            else if (index > 0)
                frames.push_back(Milliseconds(now - previous));
            previous = now;
        };
        auto started = Clock::now();
        int code = App::Run(parsed.options, App::ExecutablePath(nullptr), hooks);
        if (code != 0) {
            state.SkipWithError("the Sandbox run failed (no offscreen drawing here?)");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
        state.counters["median_frame_ms"] = Percentile(frames, 0.5);
        state.counters["p95_frame_ms"] = Percentile(frames, 0.95);
        state.counters["max_frame_ms"] = Percentile(frames, 1.0);
        if (first) state.counters["first_frame_ms_since_process_start"] = firstFrame;
        first = false;
    }
}

}  // namespace

BENCHMARK(SandboxFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
