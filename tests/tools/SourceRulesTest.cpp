// Rules about the sources themselves that the compiler does not enforce.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> ProjectSources() {
    std::vector<fs::path> files;
    for (const char* folder : {"engine", "analytics", "core", "game", "app", "tools"}) {
        fs::path root = fs::path(DUSKROOM_SOURCE_DIR) / folder;
        if (!fs::exists(root)) continue;
        for (auto& entry : fs::recursive_directory_iterator(root)) {
            auto ext = entry.path().extension();
            if (ext == ".cpp" || ext == ".h") files.push_back(entry.path());
        }
    }
    return files;
}

// GCC 12 destroys the temporaries of a co_await operand twice (a lambda converted to a
// std::function, a string built for an argument): a double free at run time. The routine must be
// made in a local first and then awaited.
TEST(SourceRules, NoTemporaryWithADestructorInsideACoAwait) {
    const std::regex unsafe(
        R"(co_await\s+[^;]*(\[[^\]]*\]\s*\(|"|std::string\s*\(|std::function))");
    std::vector<std::string> offences;
    for (const fs::path& file : ProjectSources()) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        std::string source = text.str();
        // Comments may show the unsafe form on purpose.
        source = std::regex_replace(source, std::regex(R"(//[^\n]*)"), "");
        for (std::sregex_iterator it(source.begin(), source.end(), unsafe), end; it != end; ++it) {
            auto line = 1 + std::count(source.begin(), source.begin() + it->position(), '\n');
            offences.push_back(fs::relative(file, DUSKROOM_SOURCE_DIR).string() + ":" +
                               std::to_string(line));
        }
    }
    std::string list;
    for (auto& o : offences) list += "\n  " + o;
    EXPECT_TRUE(offences.empty()) << "make the routine in a local and co_await std::move(it):"
                                  << list;
}

// The JSON library's full header costs every file that parses it about a second: headers name
// JSON values through its forward declarations and leave the codecs to .cpp files.
TEST(SourceRules, HeadersSeeOnlyTheJsonDeclarations) {
    std::vector<std::string> offences;
    for (const fs::path& file : ProjectSources()) {
        if (file.extension() != ".h" || file.string().find("/tools/") != std::string::npos)
            continue;
        std::ifstream in(file);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (line.find("#include <nlohmann/json.hpp>") != std::string::npos)
                offences.push_back(fs::relative(file, DUSKROOM_SOURCE_DIR).string() + ":" +
                                   std::to_string(number));
        }
    }
    std::string list;
    for (auto& o : offences) list += "\n  " + o;
    EXPECT_TRUE(offences.empty()) << "include <nlohmann/json_fwd.hpp> in headers:" << list;
}

// The game and the core helpers stand on engine types only: a backend header reached from them,
// directly or through a project header, ties game code to one platform.
TEST(SourceRules, GameAndCoreReachNoBackendHeader) {
    const std::regex projectInclude(R"re(#include\s+"([^"]+)")re");
    const std::regex systemInclude(R"(#include\s+<([^>]+)>)");
    const std::regex backend(
        R"(^(SDL|GL/|GLES|EGL|KHR/|AL/|btBullet|Bullet|BulletCollision|LinearMath|curl/|sqlite3|ft2build|freetype|hb\.h|hb-|sndfile|vorbis))");
    const fs::path root(DUSKROOM_SOURCE_DIR);

    auto includesOf = [](const fs::path& file, const std::regex& pattern) {
        std::ifstream in(file);
        std::vector<std::string> found;
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_search(line, m, pattern)) found.push_back(m[1]);
        }
        return found;
    };

    std::vector<std::string> offences;
    for (const char* folder : {"game", "core"}) {
        for (auto& entry : fs::recursive_directory_iterator(root / folder)) {
            auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            // Walk the project headers this file reaches; report the first backend header on each
            // path.
            std::set<std::string> seen;
            std::vector<std::pair<fs::path, std::string>> pending{{entry.path(), ""}};
            while (!pending.empty()) {
                auto [file, via] = pending.back();
                pending.pop_back();
                for (const std::string& header : includesOf(file, systemInclude)) {
                    if (std::regex_search(header, backend)) {
                        offences.push_back(fs::relative(entry.path(), root).string() +
                                           " reaches <" + header + ">" + via);
                    }
                }
                for (const std::string& header : includesOf(file, projectInclude)) {
                    fs::path next = root / header;
                    if (!fs::exists(next)) next = file.parent_path() / header;
                    if (!fs::exists(next) ||
                        !seen.insert(fs::weakly_canonical(next).string()).second)
                        continue;
                    pending.push_back({next, " through " + header});
                }
            }
        }
    }
    std::string list;
    for (auto& o : offences) list += "\n  " + o;
    EXPECT_TRUE(offences.empty()) << "keep backend headers inside the engine's .cpp files:" << list;
}

}  // namespace
