#pragma once
// Builds levels from JSON files in a levels folder:
//
//   { "objects": [ { "name": "Drawer", "tag": "Untagged", "layer": 7, "active": true,
//                    "keep": false, "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1,
//                    1], "components": [ { "type": "OpenSlidingDoorAction", "enabled": true,
//                                      "fields": { "_door": "./Front", "_time": 0.5 } } ],
//                    "children": [ ... ] } ] }
//
// References are object paths from the level's top ("Room/Drawer"), relative to the object
// holding the field ("." itself, "./Child", "../Sibling"; from a top-level object "../Other" is
// another top-level object), optionally naming a component type and its index among components
// of that type on the object ("Room/Drawer:PlaySoundAction[1]"). Without a type, a component
// reference takes the object's first component of the field's type. Every name on a reference's
// path must be unique among its siblings; object names cannot contain "/" or ":".
// Everything is validated before the level replaces the running one; any fault fails the whole
// level, whose error has one line per fault found (every field, component and object is read):
// "FILE: object "PATH", component TYPE, field "FIELD[i].sub": why".

#include <functional>
#include <string>
#include <vector>

#include "engine/level/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace Engine {

struct DuplicateKey;

class LevelLoader : public LevelSource {
public:
    LevelLoader(const ComponentRegistry& registry, std::string levelsDir);

    Result Build(World& world, const std::string& levelName) override;
    bool HasLevel(const std::string& levelName) const override;
    // `file` labels the messages; `text` is the level's JSON.
    Result BuildFromText(World& world, const std::string& file, const std::string& text);

    void SetAssets(AssetLoader* assets) { _assets = assets; }
    // Called with each level's parsed file before it is built, so that the files it names can
    // start loading while its objects are made.
    void SetPrefetch(std::function<void(const Json& level)> prefetch) {
        _prefetch = std::move(prefetch);
    }
    const std::string& LevelsDir() const { return _levelsDir; }
    // Names of the level files in the folder, sorted.
    std::vector<std::string> LevelNames() const;
    // Level names are plain names; anything that could leave the levels folder is refused.
    static bool IsValidLevelName(const std::string& name);

private:
    // `index` is the entry's place in its parent's list (or the level's), for messages.
    [[noreturn]] static void FailDuplicate(const ReadContext& ctx, const Json& data,
                                           const DuplicateKey& duplicate);
    void ReadObject(const Json& data, ReadContext& ctx, SceneObject* parent,
                    const std::string& parentPath, std::size_t index, int depth,
                    std::vector<std::shared_ptr<SceneObject>>& roots);
    void ReadComponent(const Json& data, ReadContext& ctx, SceneObject& object, std::size_t index);
    void ReadLevel(const Json& data, const std::string& text, const std::string& file,
                   ReadContext& ctx);
    static void ReadObjectKey(const std::string& key, const Json& value, ReadContext& ctx,
                              SceneObject& object, bool hasParent);
    static std::string JoinFaults(const std::vector<std::string>& faults);

    const ComponentRegistry& _registry;
    std::function<void(const Json&)> _prefetch;
    std::string _levelsDir;
    AssetLoader* _assets = nullptr;
};

}  // namespace Engine
