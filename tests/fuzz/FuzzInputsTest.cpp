// Every fuzz target over the project's own files (its seeds) and every reproducer a fuzz run
// found (tests/fuzz/<target>/): each must come back without crashing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "fuzz/targets/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

// Has to stay above Seeds: these objects are initialised in the order they are declared, and Seeds
// builds its paths from this one.
const fs::path Repo = DUSKROOM_SOURCE_DIR;

// The seed files of each target: what the game itself reads of that kind.
const std::map<std::string, std::vector<std::pair<fs::path, std::string>>> Seeds = {
    {"level", {{Repo / "levels", ".json"}, {Repo / "tests" / "fixtures" / "levels", ".json"}}},
    {"settings", {}},
    {"replay", {{Repo / "tests" / "fixtures", ".replay"}}},
    {"obj", {{Repo / "assets" / "meshes", ".obj"}}},
    {"story", {{Repo / "assets" / "story", ".json"}}},
    {"text", {{Repo / "assets" / "story", ".json"}}},
    {"commandline", {}},
};

// A target without an entry in Seeds throws std::out_of_range here, so a new target needs one even
// if it is empty. Folders that do not exist add nothing.
std::vector<fs::path> Inputs(const std::string& target) {
    std::vector<fs::path> files;
    // An empty extension turns the filter off.
    auto add = [&](const fs::path& dir, const std::string& extension) {
        if (!fs::is_directory(dir)) return;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.is_regular_file() &&
                (extension.empty() || entry.path().extension() == extension))
                files.push_back(entry.path());
    };
    for (const auto& [dir, extension] : Seeds.at(target)) add(dir, extension);
    add(Repo / "tests" / "fuzz" / target, "");
    return files;
}

TEST(FuzzInputs, EveryTargetSurvivesItsSeedsAndEveryReproducerKept) {
    for (const Fuzz::NamedTarget& target : Fuzz::Targets()) {
        SCOPED_TRACE(target.name);
        const std::vector<fs::path> files = Inputs(target.name);
        // Without this a moved folder would let the test pass with nothing run. It is an EXPECT so
        // that the other targets still get their turn.
        EXPECT_FALSE(files.empty()) << "no inputs for " << target.name;
        for (const fs::path& file : files) {
            SCOPED_TRACE(file.string());
            // Binary mode keeps line endings as they are, so the target gets the exact bytes of
            // the file. An empty file is run too, with size 0.
            std::ifstream in(file, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            const std::string data = bytes.str();
            EXPECT_EQ(0, target.run(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
        }
    }
}

}  // namespace
