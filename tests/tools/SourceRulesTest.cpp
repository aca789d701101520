// Rules about the sources themselves that the compiler does not enforce.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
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
    const std::regex unsafe(R"(co_await\s+[^;]*(\[[^\]]*\]\s*\(|"|std::string\s*\(|std::function))");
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
            offences.push_back(fs::relative(file, DUSKROOM_SOURCE_DIR).string() + ":" + std::to_string(line));
        }
    }
    std::string list;
    for (auto& o : offences) list += "\n  " + o;
    EXPECT_TRUE(offences.empty()) << "make the routine in a local and co_await std::move(it):" << list;
}

}  // namespace
