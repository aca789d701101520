// duskroom-hexfield LEVEL_FILE [--seed N] [--inner-mesh OBJ]: the hexagon field's authoring
// command. Finds the object whose RandomizeCubes names a column template in `_prefab`, makes the
// 30 x 30 columns with the field's own SpawnHexagonal and ArrangeHexagonal, and writes them into
// the file as the field's children (each a copy of the template's components, its pose rounded),
// replacing any columns written before. Everything else in the file is kept as it was.
// --inner-mesh gives the columns off the field's border that mesh (an OBJ file under the assets
// folder) instead of the template's: they stand among others, so a shorter one looks the same.

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>

#include "engine/EngineComponents.h"
#include "engine/audio/AudioClip.h"
#include "engine/level/AssetCache.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "game/hexagons/RandomizeCubes.h"
#include "tools/hexfield/CompactJson.h"

namespace {

using Json = nlohmann::ordered_json;

// The level object (searched depth-first) whose RandomizeCubes has a `_prefab`, or null.
Json* FindField(Json& objects, std::string& prefab) {
    for (Json& object : objects) {
        if (object.contains("components"))
            for (const Json& component : object["components"])
                if (component.value("type", "") == "RandomizeCubes" &&
                    component.contains("fields") && component["fields"].contains("_prefab")) {
                    prefab = component["fields"]["_prefab"].get<std::string>();
                    return &object;
                }
        if (object.contains("children"))
            if (Json* found = FindField(object["children"], prefab)) return found;
    }
    return nullptr;
}

// The object at a level path ("A/B"), or null.
const Json* FindPath(const Json& objects, const std::string& path) {
    const std::string head = path.substr(0, path.find('/'));
    for (const Json& object : objects)
        if (object.value("name", "") == head) {
            if (head.size() == path.size()) return &object;
            if (!object.contains("children")) return nullptr;
            return FindPath(object["children"], path.substr(head.size() + 1));
        }
    return nullptr;
}

// Rounded, and written as a whole number where it is one, to keep the file small.
Json Round(double value, double step) {
    const double r = std::round(value / step) * step;
    if (std::abs(r - std::round(r)) < 1e-9) return static_cast<long long>(std::llround(r));
    return std::round(r * 1000.0) / 1000.0;
}

// Whether the column named "i  j" lies on the field's border (or the name is not a lattice one).
bool OnBorder(const std::string& name) {
    int i = -1, j = -1;
    if (std::sscanf(name.c_str(), "%d %d", &i, &j) != 2) return true;
    const int last = static_cast<int>(Game::Hexagons::RandomizeCubes::count) - 1;
    return i <= 0 || j <= 0 || i >= last || j >= last;
}

int Fail(const std::string& text) {
    std::fprintf(stderr, "duskroom-hexfield: %s\n", text.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string file;
    unsigned long long seed = 1;
    std::string innerMesh;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) {
            try {
                seed = std::stoull(argv[++i]);
            } catch (const std::exception&) {
                std::fprintf(stderr, "duskroom-hexfield: --seed needs a whole number\n");
                return 2;
            }
        } else if (arg == "--inner-mesh" && i + 1 < argc) {
            innerMesh = argv[++i];
        } else if (arg.rfind("--", 0) != 0 && file.empty()) {
            file = arg;
        } else {
            std::fprintf(stderr,
                         "usage: duskroom-hexfield LEVEL_FILE [--seed N] [--inner-mesh OBJ]\n");
            return 2;
        }
    }
    if (file.empty()) {
        std::fprintf(stderr, "usage: duskroom-hexfield LEVEL_FILE [--seed N] [--inner-mesh OBJ]\n");
        return 2;
    }
    Json level;
    {
        std::ifstream in(file);
        if (!in) return Fail(file + ": cannot be read");
        try {
            level = Json::parse(in);
        } catch (const std::exception& e) {
            return Fail(file + ": " + e.what());
        }
    }
    if (!level.contains("objects") || !level["objects"].is_array())
        return Fail(file + ": no \"objects\" list");
    std::string prefabPath;
    Json* field = FindField(level["objects"], prefabPath);
    if (!field) return Fail(file + ": no object has a RandomizeCubes with a _prefab");
    const Json* prefab = FindPath(level["objects"], prefabPath);
    if (!prefab) return Fail(file + ": field _prefab: no object \"" + prefabPath + "\"");
    const Json prefabCopy = *prefab;
    Json innerComponents;
    if (!innerMesh.empty()) {
        innerComponents = prefabCopy.value("components", Json::array());
        Json* renderer = nullptr;
        for (Json& component : innerComponents)
            if (component.value("type", "") == "MeshRenderer") renderer = &component;
        if (!renderer)
            return Fail(file + ": --inner-mesh: the template \"" + prefabPath +
                        "\" has no MeshRenderer");
        (*renderer)["fields"]["_mesh"] = innerMesh;
    }
    field->erase("children");  // columns written before are made afresh

    namespace fs = std::filesystem;
    const fs::path path = fs::absolute(file);
    Engine::Services services;
    auto& registry = Engine::ComponentRegistry::Global();
    Engine::RegisterEngineComponents(registry);
    Game::RegisterComponents(registry);
    // Assets sit beside the levels folder, as the game and duskroom-check find them.
    const std::string assetsDir = (path.parent_path().parent_path() / "assets").string();
    Engine::RenderAssets::SetRoot(assetsDir);
    Engine::AssetCache assets(assetsDir);
    if (!innerMesh.empty() && !fs::is_regular_file(fs::path(assetsDir) / innerMesh))
        return Fail("--inner-mesh: no file \"" + innerMesh + "\" under " + assetsDir);
    Engine::AudioClip::RegisterKind(assets);
    Game::RegisterAssetKinds(assets);
    // The level is loaded as the game loads it (so every fault is caught), from the edited text.
    struct Text : Engine::LevelSource {
        Engine::LevelLoader loader;
        std::string file, text;
        Text(const Engine::ComponentRegistry& r, std::string dir) : loader(r, std::move(dir)) {}
        Result Build(Engine::World& world, const std::string&) override {
            return loader.BuildFromText(world, file, text);
        }
    } source(registry, path.parent_path().string());
    source.loader.SetAssets(&assets);
    source.file = path.filename().string();
    source.text = level.dump();
    Engine::World world(services);
    world.SetLevelSource(&source);
    Engine::Random::Seed(seed);
    if (std::string error = world.LoadLevelNow(path.stem().string()); !error.empty())
        return Fail(error);
    auto* cubes = world.FindComponent<Game::Hexagons::RandomizeCubes>();
    if (!cubes) return Fail(file + ": the field did not load");
    try {
        cubes->SpawnHexagonal();
        cubes->ArrangeHexagonal();
    } catch (const std::exception& e) {
        return Fail(e.what());
    }

    Json columns = Json::array();
    for (const auto& ref : cubes->Hexagons()) {
        const Engine::SceneObject* column = ref.Get();
        if (!column) continue;
        const Engine::Transform& t = column->GetTransform();
        const glm::vec3 p = t.LocalPosition();
        const glm::vec3 r = t.LocalEulerAngles();
        Json entry;
        entry["name"] = column->Name();
        entry["position"] = {Round(p.x, 0.01), Round(p.y, 0.01), Round(p.z, 0.01)};
        entry["rotation"] = {Round(r.x, 0.1), Round(r.y, 0.1), Round(r.z, 0.1)};
        if (prefabCopy.contains("scale")) entry["scale"] = prefabCopy["scale"];
        if (!innerMesh.empty() && !OnBorder(column->Name()))
            entry["components"] = innerComponents;
        else if (prefabCopy.contains("components"))
            entry["components"] = prefabCopy["components"];
        columns.push_back(std::move(entry));
    }
    (*field)["children"] = std::move(columns);

    std::ofstream out(file, std::ios::trunc);
    out << Tools::CompactJson(level) << "\n";
    if (!out) return Fail(file + ": cannot be written");
    std::printf("%s: %zu columns written into \"%s\"\n", file.c_str(), cubes->Hexagons().size(),
                field->value("name", "").c_str());
    return 0;
}
