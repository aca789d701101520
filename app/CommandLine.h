#pragma once
// The duskroom command line. Parse errors name the flag; the caller prints them and exits 2.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace App {

struct Options {
    std::string level;  // empty: the first level of the game
    bool headless = false;
    std::optional<long long> frames;
    std::optional<double> fixedDt;
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string userDir;
    std::string logFile;
    std::string traceFile;
    std::string recordFile;  // --record: the input of every frame goes here
    std::string replayFile;  // --replay: input comes from here instead of the devices
    std::string lang;  // "", "en" or "ru"
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error;  // one line naming the flag; empty on success
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace App
