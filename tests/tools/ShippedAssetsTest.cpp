// The game's own content: every asset a shipped level names is there and decodes, and so does
// every generated mesh, material and texture (a level loads with textures only checked to exist).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/level/AssetCache.h"
#include "engine/render/Image.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/ObjReader.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/Services.h"

namespace {

namespace fs = std::filesystem;

const fs::path Source = DUSKROOM_SOURCE_DIR;
// Built from Source, so it must stay below it: globals in one file are initialised in the order
// they are declared.
const fs::path Assets = Source / "assets";

bool EndsWith(const std::string& text, const std::string& suffix) {
    // The length test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON comes back as a discarded value. A file that cannot be
    // opened gives empty text and ends the same way, so callers have to check for it.
    return nlohmann::json::parse(text.str(), nullptr, false);
}

// What one asset path decodes to, or why it does not.
class AssetProbe {
public:
    // Members are constructed before this body runs, so _services already exists when the root is
    // set.
    AssetProbe() { Engine::RenderAssets::SetRoot(Assets.string()); }

    // Empty when `path` loads as what its name says it is.
    std::string Load(const std::string& path) {
        const std::string file = (Assets / path).string();
        // This comes before the choice by extension, so even a file whose content is not decoded
        // here must at least exist.
        if (!fs::is_regular_file(file)) return "no file " + file;
        std::string error;
        if (EndsWith(path, ".obj")) {
            auto mesh = Engine::ObjReader::ReadFile(file, path, error);
            if (!mesh) return error;
            // The three lists run in parallel, one entry per vertex, so a shorter one would leave
            // vertices without data.
            if (mesh->uvs.size() != mesh->positions.size() ||
                mesh->normals.size() != mesh->positions.size())
                return "a vertex without a normal or uv";
            return {};
        }
        if (EndsWith(path, ".png") || EndsWith(path, ".jpg")) {
            Engine::Image image = Engine::Image::ReadPng(file, error);
            // Success is judged by the width, not by whether an error text was set.
            return image.Width() > 0 ? std::string() : error;
        }
        if (EndsWith(path, ".wav") || EndsWith(path, ".ogg")) {
            // A clip can fail by exception or by a null result; both become text, so one bad clip
            // does not end the walk over the others.
            try {
                return Engine::AudioClip::Load(file, path) ? std::string() : "no clip";
            } catch (const Engine::AssetError& e) {
                return e.what();
            }
        }
        // A prefix test: it needs a path relative to the assets folder, with forward slashes. JSON
        // from other folders falls through to the plain existence check.
        if (path.rfind("materials/", 0) == 0 && EndsWith(path, ".json"))
            return LoadMaterial(ReadJson(file), path);
        return {};  // other data (story configuration) is read by its own loader with the level
    }

    // A material read from `data`, and the textures it names.
    std::string LoadMaterial(const nlohmann::json& data, const std::string& label) {
        std::string error;
        auto material = Engine::MaterialLibrary::Parse(data, label, error);
        if (!material) return error;
        // Each texture goes back through Load, and the first one that fails ends the check with
        // its path in front of the reason.
        for (const auto& [property, texture] : material->Values().Textures())
            if (std::string fault = Load(texture); !fault.empty()) return texture + ": " + fault;
        return {};
    }

private:
    Engine::Services _services;  // this probe's assets root
};

// Every string in a level that names a file, and every inline material, with where it is.
void Collect(const nlohmann::json& j, const std::string& where,
             std::set<std::pair<std::string, std::string>>& paths,
             std::vector<std::pair<std::string, nlohmann::json>>& inlineMaterials) {
    if (j.is_object()) {
        // A "shader" key is what marks an object as an inline material. The walk still goes on
        // into it, so texture files it names are collected as paths too.
        if (j.contains("shader")) inlineMaterials.emplace_back(where, j);
        // The place grows with each step down, for example "Hall.json" to "Hall.json.objects" to
        // "Hall.json.objects[1]".
        for (auto& [key, value] : j.items())
            Collect(value, where + "." + key, paths, inlineMaterials);
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i)
            Collect(j[i], where + "[" + std::to_string(i) + "]", paths, inlineMaterials);
    } else if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Strings are picked by their ending alone, whatever field they are in. The pair includes
        // the place, so a path named twice is loaded twice and reported at both places.
        for (const char* ext : {".obj", ".png", ".jpg", ".wav", ".ogg", ".json"})
            if (EndsWith(s, ext)) paths.emplace(s, where);
    }
}

TEST(ShippedAssets, EveryAssetALevelNamesLoads) {
    AssetProbe probe;
    int levels = 0;
    std::size_t named = 0;
    for (const auto& entry : fs::directory_iterator(Source / "levels")) {
        if (entry.path().extension() != ".json") continue;
        ++levels;
        nlohmann::json level = ReadJson(entry.path());
        // Without this stop a level that does not parse would pass: Collect finds nothing in a
        // discarded value.
        ASSERT_FALSE(level.is_discarded()) << entry.path();
        std::set<std::pair<std::string, std::string>> paths;
        std::vector<std::pair<std::string, nlohmann::json>> inlineMaterials;
        Collect(level, entry.path().filename().string(), paths, inlineMaterials);
        named += paths.size();
        for (const auto& [path, where] : paths)
            EXPECT_EQ(probe.Load(path), "") << where << ": " << path;
        for (const auto& [where, material] : inlineMaterials)
            EXPECT_EQ(probe.LoadMaterial(material, where), "") << where;
    }
    // These two guard against an empty pass, since the loops above check nothing when no level or
    // no path is found.
    EXPECT_GT(levels, 0);
    EXPECT_GT(named, 0u) << "the levels name no asset files: is the walk still finding them?";
}

TEST(ShippedAssets, EveryGeneratedMeshMaterialAndPictureLoads) {
    AssetProbe probe;
    std::size_t count = 0;
    for (const char* folder : {"meshes", "materials", "textures", "ui", "menu"}) {
        // The iterator would throw on a missing folder. Skipping it is silent, which the count at
        // the end makes up for in part.
        if (!fs::exists(Assets / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(Assets / folder)) {
            if (!entry.is_regular_file()) continue;
            // The generic form has forward slashes on every platform, as the "materials/" test in
            // Load needs.
            const std::string path = fs::relative(entry.path(), Assets).generic_string();
            EXPECT_EQ(probe.Load(path), "") << path;
            ++count;
        }
    }
    // A floor, not an exact number: files may come and go, but a walk that finds almost nothing
    // must fail.
    EXPECT_GT(count, 100u);
}

}  // namespace
