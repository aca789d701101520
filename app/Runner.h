#pragma once
// Wires the engine's services for one run of the game and steps the world.

#include <functional>
#include <string>

#include "app/CommandLine.h"

namespace App {

// The level the game opens when --level is not given.
inline constexpr const char* FirstLevel = "MainMenu";

// Where levels/ and assets/ are: --data, else next to the executable (or one folder up), else
// the source tree; "" when none has a levels/ folder.
std::string FindDataDir(const std::string& requested, const std::string& executablePath);
// The running program's own path: /proc/self/exe where there is one, else argv[0] (which is a
// bare name when the program was found through PATH).
std::string ExecutablePath(const char* argv0);
// --user-dir, else $XDG_DATA_HOME/duskroom, else ~/.local/share/duskroom.
std::string FindUserDir(const std::string& requested);

// What a caller in the same process (benchmarks) hears of a run.
struct RunHooks {
    // After frame `index` (from 0) was stepped and drawn, before its image is shown.
    std::function<void(long long index)> frameDrawn;
    // Just before the first level's load is asked for (load-time benchmarks start here).
    std::function<void()> levelLoading;
};

// Whether there is a display to open the game's window on (on Linux: DISPLAY or WAYLAND_DISPLAY,
// or a video driver named in SDL_VIDEODRIVER).
bool DisplayAvailable();
inline constexpr const char* NoDisplayMessage =
    "duskroom: no display found (DISPLAY and WAYLAND_DISPLAY are not set); to run without one add "
    "--headless, and --screenshot FILE.png to draw a picture\n";

// Returns the process exit code. Without --headless the game opens its window (GLES 3.0) and
// the default sound device and runs until the window is closed (or --frames run out); with
// --headless and --screenshot it draws into a hidden offscreen window; plain --headless draws
// nothing.
int Run(const Options& options, const std::string& executablePath, const RunHooks& hooks = {});

}  // namespace App
