#pragma once
// The duskroom command line. Parse errors name the flag; the caller prints them and exits 2.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace App {

// What --lang asked for. System leaves the choice to the system language.
enum class LanguageRequest : int32_t { System = 0, English = 1, Russian = 2 };

struct Options {
    std::string level;  // empty: the first level of the game
    bool headless = false;
    std::optional<long long> frames;
    std::optional<double> fixedDt;
    // --render-scale: the 3D image is drawn at this fraction of the window's size (0.25 .. 1),
    // then scaled up (a phone's fill rate; 1 draws every pixel). Given, it overrides the player's
    // setting for the run.
    std::optional<double> renderScale;
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string levelsDir;  // --levels: level files from here; assets still from the data folder
    std::string walkthroughFile;  // --walkthrough: a bot plays these steps through the controls
    std::string userDir;
    std::string logFile;
    std::string traceFile;
    LanguageRequest lang = LanguageRequest::System;
    std::string recordFile;      // --record: the input of every frame goes here
    std::string replayFile;      // --replay: input comes from here instead of the devices
    std::string screenshotFile;  // --screenshot: the last frame (frame N of --frames N) as a PNG
    bool help = false;

    // The language forced for this run by --lang, if any; the language choice reads it once
    // at start-up and falls back to the system language for System.
    LanguageRequest RequestedLanguage() const { return lang; }
};

struct ParseResult {
    Options options;
    std::string error;  // one line naming the flag; empty on success
};

// `args` excludes the program name. Flags take their value as the next argument or after "=".
ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace App
