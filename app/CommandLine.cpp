/*
 * Turns the program's arguments into Options, or into a one-line error naming the flag at fault.
 * ParseCommandLine walks the arguments once, handles the flags without a value itself and looks up
 * the others in a table of setters, which check a value and store it. The small parsers above it
 * accept a narrower notation than the C functions they call, and text from the user passes through
 * OneLine before an error repeats it. The first error ends the walk.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include "engine/level/LevelLoader.h"
#include "engine/text/Utf8.h"

namespace App {

std::string UsageText() {
    return "usage: duskroom [options]\n"
           "  --level NAME      start in level NAME instead of the first one\n"
           "  --headless        no window, no sound device\n"
           "  --frames N        run N frames, then exit 0\n"
           "  --fixed-dt S      every frame lasts S seconds of game time\n"
           "  --render-scale F  draw the 3D image at F (0.25 .. 1) of the window's size\n"
           "  --seed N          seed of the random source\n"
           "  --data DIR        folder holding levels/ and assets/\n"
           "  --levels DIR      read the level files from DIR instead of the data folder's "
           "levels/\n"
           "  --walkthrough FILE  play FILE's steps through the on-screen controls; exit 1 when a\n"
           "                    step times out, 0 when the last step is done\n"
           "  --user-dir DIR    where settings and logs are written\n"
           "  --log FILE        also write the log to FILE\n"
           "  --trace FILE      write one JSON line per log entry and level load to FILE\n"
           "  --record FILE     save the input of every frame to FILE\n"
           "  --replay FILE     feed the input saved by --record instead of the devices\n"
           "  --lang en|ru      language of the texts for this run\n"
           "  --screenshot FILE write the last frame (frame N of --frames N, else the first) as a "
           "PNG;\n"
           "                    with --headless the frames are drawn offscreen\n"
           "  --help            this text\n";
}

// Digits only: strtoll and strtoull would also take spaces, signs, and wrap "-1" around.
static bool IsDigits(const std::string& text) {
    // Twenty digits are enough for the largest 64-bit value, 18446744073709551615. Longer text is
    // refused even if it is only padded with zeros.
    return !text.empty() && text.size() <= 20 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

static bool ParseCount(const std::string& text, long long& out) {
    if (!IsDigits(text)) return false;
    // The C library never clears errno itself, so an old error would make a good number look bad.
    // On overflow strtoll returns the largest value and sets ERANGE, which the return below turns
    // into a refusal.
    errno = 0;
    out = std::strtoll(text.c_str(), nullptr, 10);
    return errno == 0;
}

// Same steps as ParseCount but unsigned, so seeds between 2^63 and 2^64 - 1 are accepted too.
static bool ParseSeed(const std::string& text, uint64_t& out) {
    if (!IsDigits(text)) return false;
    errno = 0;
    out = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0;
}

// A value echoed in an error stays on the one line the error is allowed, and short.
// At most 80 characters, on one line, with bytes that are not text shown as "\xNN".
static std::string OneLine(const std::string& value) {
    std::string_view first = Engine::Utf8::Slice(value, 0, 80);
    std::string shown = Engine::Utf8::Escape(first);
    // The cut is made before escaping, so an escape sequence is never split, and the dots appear
    // only when something was left out.
    if (first.size() < value.size()) shown += "...";
    return shown;
}

static std::string Shown(const std::string& value) { return "\"" + OneLine(value) + "\""; }

static bool ParseNumber(const std::string& text, double& out) {
    // Plain decimal notation only; strtod also reads hex floats, "inf" and leading spaces.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos)
        return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The character check above still lets through text such as "1e" or "1-2"; strtod stops early
    // there and end does not reach the terminator. "1e999" overflows and is refused through errno.
    return errno == 0 && *end == '\0' && std::isfinite(out);
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    // The setters below write through this reference into result, so both must outlive the table.
    Options& o = result.options;
    using Setter = std::function<std::string(const std::string&)>;
    // A setter returns an empty string on success, otherwise the part of the message that follows
    // the flag's name. A flag given twice runs its setter twice, and the later value wins.
    const std::map<std::string, Setter> valued = {
        {"--level",
         [&](const std::string& v) -> std::string {
             if (!Engine::LevelLoader::IsValidLevelName(v))
                 return Shown(v) + " is not a level name";
             o.level = v;
             return "";
         }},
        {"--frames",
         [&](const std::string& v) -> std::string {
             long long n;
             // n is read only after ParseCount succeeds. A sign is refused with the rest of the
             // non-digits, so "-5" ends here with a message instead of becoming a negative count.
             if (!ParseCount(v, n)) return "needs a whole number of frames, not " + Shown(v);
             o.frames = n;
             return "";
         }},
        {"--fixed-dt",
         [&](const std::string& v) -> std::string {
             double s;
             // The range test relies on ParseNumber having run first: s has no value before that,
             // and infinities are already gone.
             if (!ParseNumber(v, s) || s <= 0 || s > 10)
                 return "needs seconds per frame above 0 and up to 10, not " + Shown(v);
             o.fixedDt = s;
             return "";
         }},
        {"--render-scale",
         [&](const std::string& v) -> std::string {
             double f;
             if (!ParseNumber(v, f) || f < 0.25 || f > 1)
                 return "needs a fraction from 0.25 to 1, not " + Shown(v);
             o.renderScale = f;
             return "";
         }},
        {"--seed",
         [&](const std::string& v) -> std::string {
             uint64_t n;
             if (!ParseSeed(v, n))
                 return "needs a non-negative whole number below 2^64, not " + Shown(v);
             o.seed = n;
             return "";
         }},
        {"--data",
         [&](const std::string& v) {
             // An empty value can arrive as "--data=" or as an empty argument. It is stored before
             // the check, but the error returned with it ends the parsing.
             o.dataDir = v;
             return v.empty() ? "needs a folder" : "";
         }},
        {"--levels",
         [&](const std::string& v) {
             o.levelsDir = v;
             return v.empty() ? "needs a folder" : "";
         }},
        {"--walkthrough",
         [&](const std::string& v) {
             o.walkthroughFile = v;
             return v.empty() ? "needs a file" : "";
         }},
        {"--user-dir",
         [&](const std::string& v) {
             o.userDir = v;
             return v.empty() ? "needs a folder" : "";
         }},
        {"--log",
         [&](const std::string& v) {
             o.logFile = v;
             return v.empty() ? "needs a file" : "";
         }},
        {"--trace",
         [&](const std::string& v) {
             o.traceFile = v;
             return v.empty() ? "needs a file" : "";
         }},
        {"--record",
         [&](const std::string& v) {
             o.recordFile = v;
             return v.empty() ? "needs a file" : "";
         }},
        {"--replay",
         [&](const std::string& v) {
             o.replayFile = v;
             return v.empty() ? "needs a file" : "";
         }},
        {"--screenshot",
         [&](const std::string& v) {
             o.screenshotFile = v;
             return v.empty() ? "needs a file" : "";
         }},
        {"--lang",
         [&](const std::string& v) -> std::string {
             // The match is exact, so "EN" is refused.
             if (v == "en")
                 o.lang = LanguageRequest::English;
             else if (v == "ru")
                 o.lang = LanguageRequest::Russian;
             else
                 return "needs en or ru, not " + Shown(v);
             return "";
         }},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::string value;
        bool inlineValue = false;
        // Only the first "=" splits, so "--log=a=b" gives the value "a=b". Arguments that don't
        // begin with "--" are left whole, which makes "-h=1" an unknown flag.
        if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
            inlineValue = true;
        }
        if (flag == "--headless" || flag == "--help" || flag == "-h") {
            // Without this check "--headless=0" would turn headless mode on.
            if (inlineValue) return {o, OneLine(flag) + ": takes no value"};
            if (flag == "--headless")
                o.headless = true;
            else
                o.help = true;
            continue;
        }
        auto it = valued.find(flag);
        if (it == valued.end()) {
            // A word without a leading dash is more likely a stray argument than a misspelled
            // flag, so it gets its own message.
            if (flag.rfind("-", 0) != 0)
                return {o, "unexpected argument " + Shown(flag) + " (see --help)"};
            return {o, "unknown flag " + OneLine(flag) + " (see --help)"};
        }
        // Only a double dash marks the next argument as a flag: "--frames -5" takes "-5" as the
        // value and lets the setter explain what is wrong. A value that does begin with "--" can
        // still be given inline, as in "--log=--x".
        if (!inlineValue) {
            // "--level --headless" is a forgotten value, not a level named "--headless".
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                return {o, flag + ": missing value"};
            // Advancing i here consumes the value, so the loop doesn't read it again as a flag.
            value = args[++i];
        }
        // The setter's text is completed with the flag, for example: --frames: needs a whole
        // number of frames, not "x". Options set by earlier arguments are returned along with the
        // error.
        if (std::string error = it->second(value); !error.empty()) return {o, flag + ": " + error};
    }
    return result;
}

}  // namespace App
