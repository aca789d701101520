#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace App {

std::string UsageText() {
    return "usage: duskroom [options]\n"
           "  --level NAME      start in level NAME instead of the first one\n"
           "  --headless        no window, no sound device\n"
           "  --frames N        run N frames, then exit 0\n"
           "  --fixed-dt S      every frame lasts S seconds of game time\n"
           "  --seed N          seed of the random source\n"
           "  --data DIR        folder holding levels/ and assets/\n"
           "  --user-dir DIR    where settings and logs are written\n"
           "  --log FILE        also write the log to FILE\n"
           "  --trace FILE      write one JSON line per log entry and level load to FILE\n"
           "  --record FILE     save the input of every frame to FILE\n"
           "  --replay FILE     feed the input saved by --record instead of the devices\n"
           "  --lang en|ru      language of the texts for this run\n"
           "  --help            this text\n";
}

static bool ParseInteger(const std::string& text, long long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

static bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(out);
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    using Setter = std::function<std::string(const std::string&)>;
    const std::map<std::string, Setter> valued = {
        {"--level", [&](const std::string& v) { o.level = v; return v.empty() ? "needs a level name" : ""; }},
        {"--frames",
         [&](const std::string& v) -> std::string {
             long long n;
             if (!ParseInteger(v, n) || n < 0) return "needs a whole number of frames, not \"" + v + "\"";
             o.frames = n;
             return "";
         }},
        {"--fixed-dt",
         [&](const std::string& v) -> std::string {
             double s;
             if (!ParseNumber(v, s) || s <= 0 || s > 10) return "needs seconds per frame above 0 and up to 10, not \"" + v + "\"";
             o.fixedDt = s;
             return "";
         }},
        {"--seed",
         [&](const std::string& v) -> std::string {
             long long n;
             if (!ParseInteger(v, n) || n < 0) return "needs a non-negative whole number, not \"" + v + "\"";
             o.seed = static_cast<uint64_t>(n);
             return "";
         }},
        {"--data", [&](const std::string& v) { o.dataDir = v; return v.empty() ? "needs a folder" : ""; }},
        {"--user-dir", [&](const std::string& v) { o.userDir = v; return v.empty() ? "needs a folder" : ""; }},
        {"--log", [&](const std::string& v) { o.logFile = v; return v.empty() ? "needs a file" : ""; }},
        {"--trace", [&](const std::string& v) { o.traceFile = v; return v.empty() ? "needs a file" : ""; }},
        {"--record", [&](const std::string& v) { o.recordFile = v; return v.empty() ? "needs a file" : ""; }},
        {"--replay", [&](const std::string& v) { o.replayFile = v; return v.empty() ? "needs a file" : ""; }},
        {"--lang",
         [&](const std::string& v) -> std::string {
             if (v != "en" && v != "ru") return "needs en or ru, not \"" + v + "\"";
             o.lang = v;
             return "";
         }},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::string value;
        bool inlineValue = false;
        if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
            inlineValue = true;
        }
        if (flag == "--headless" || flag == "--help" || flag == "-h") {
            if (inlineValue) return {o, flag + ": takes no value"};
            if (flag == "--headless") o.headless = true;
            else o.help = true;
            continue;
        }
        auto it = valued.find(flag);
        if (it == valued.end()) return {o, "unknown flag " + flag + " (see --help)"};
        if (!inlineValue) {
            if (i + 1 >= args.size()) return {o, flag + ": missing value"};
            value = args[++i];
        }
        if (std::string error = it->second(value); !error.empty()) return {o, flag + ": " + error};
    }
    return result;
}

}  // namespace App
