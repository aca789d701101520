#pragma once
// Levels read from text by the loader the game uses: `texts` holds levels by name, and `text`
// answers every other name (for tests that hold one level at a time). With neither, a name fails
// to load as a missing file would.

#include <map>
#include <string>
#include <vector>

#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/scene/World.h"

namespace LevelTest {

class TextLevels : public Engine::LevelSource {
public:
    explicit TextLevels(const Engine::ComponentRegistry& registry) : _loader(registry, "") {}

    std::map<std::string, std::string> texts;
    std::string text;

    void SetAssets(Engine::AssetLoader* assets) { _loader.SetAssets(assets); }

    Result Build(Engine::World& world, const std::string& name) override {
        auto found = texts.find(name);
        if (found != texts.end())
            return _loader.BuildFromText(world, name + ".json", found->second);
        if (text.empty()) return {{}, "no level \"" + name + "\""};
        return _loader.BuildFromText(world, name + ".json", text);
    }
    bool HasLevel(const std::string& name) const override {
        return texts.count(name) > 0 || !text.empty();
    }

private:
    Engine::LevelLoader _loader;
};

// A level's text holding these objects.
inline std::string LevelOf(const std::vector<std::string>& objects) {
    std::string text = R"({ "objects": [)";
    for (std::size_t i = 0; i < objects.size(); ++i) text += (i ? ", " : "") + objects[i];
    return text + "] }";
}

}  // namespace LevelTest
