#pragma once
// What a field reader knows while a level is being read: where it is (file, object, field) for
// error messages, the fix-ups that resolve references once every object of the level exists, and
// the faults found so far. A fault throws LevelError to leave the part being read (a field, a
// component, an object); the loader records it there and reads on, so one pass names them all.

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/level/LevelError.h"

namespace Engine {

class SceneObject;
class Component;
class World;

// Loads assets named by path under assets/ (clips, materials, textures). Backends add kinds.
class AssetLoader {
public:
    virtual ~AssetLoader() = default;

    // The asset of type T at `path` ("sounds/door.wav"); throws an exception naming the path when
    // it is missing, cannot be decoded, or no loader knows T.
    template <class T>
    std::shared_ptr<T> Load(const std::string& path) {
        return std::static_pointer_cast<T>(LoadAsset(typeid(T), path));
    }

protected:
    virtual std::shared_ptr<void> LoadAsset(std::type_index kind, const std::string& path);
};

class ReadContext {
public:
    ReadContext(std::string file, World& world) : _file(std::move(file)), _world(world) {}

    const std::string& File() const { return _file; }
    World& GetWorld() const { return _world; }
    AssetLoader* Assets() const { return _assets; }
    void SetAssets(AssetLoader* assets) { _assets = assets; }

    // The object whose fields are being read (relative references start here).
    SceneObject* CurrentObject() const { return _object; }
    void SetCurrentObject(SceneObject* object, std::string path) {
        _object = object;
        _objectPath = std::move(path);
    }
    void SetComponent(std::string typeName) { _component = std::move(typeName); }

    // Sets the field stack aside for a scope (a nested object starts with no field) and puts it
    // back.
    class FieldStackReset {
    public:
        explicit FieldStackReset(ReadContext& ctx) : _ctx(ctx), _saved(std::move(ctx._fields)) {
            ctx._fields.clear();
        }
        ~FieldStackReset() { _ctx._fields = std::move(_saved); }
        FieldStackReset(const FieldStackReset&) = delete;
        FieldStackReset& operator=(const FieldStackReset&) = delete;

    private:
        ReadContext& _ctx;
        std::vector<std::string> _saved;
    };

    void PushField(const std::string& name) { _fields.push_back(name); }
    void PushIndex(std::size_t index);
    void PopField() { _fields.pop_back(); }
    std::string FieldPath() const;

    [[noreturn]] void Fail(const std::string& message) const;
    // Like Fail, but for a place recorded earlier (fix-ups run after the walk).
    struct Place {
        std::string objectPath, component, field;
        SceneObject* object = nullptr;
    };
    Place Here() const { return {_objectPath, _component, FieldPath(), _object}; }
    [[noreturn]] void Fail(const Place& place, const std::string& message) const;

    // Runs after every object exists; roots of the level being built.
    void AddFixup(std::function<void(const ReadContext&)> fixup) {
        _fixups.push_back(std::move(fixup));
    }
    // Runs every fix-up, recording the faults of each.
    void RunFixups();

    // Whether faults are gathered (the loader: every fault of a level) or the first one throws
    // out to the caller (a codec used on its own).
    void GatherFaults(bool gather) { _gather = gather; }
    // Records a fault caught at a recovery point; the level fails with all of them, in order.
    void Record(const LevelError& fault) { _faults.push_back(fault.what()); }
    // Runs `read`; while gathering, a fault it throws is recorded instead of passed on.
    template <class F>
    void Recover(F&& read) {
        if (!_gather) return read();
        try {
            read();
        } catch (const LevelError& fault) {
            Record(fault);
        }
    }
    const std::vector<std::string>& Faults() const { return _faults; }
    std::vector<std::shared_ptr<SceneObject>>& Roots() { return _roots; }
    const std::vector<std::shared_ptr<SceneObject>>& Roots() const { return _roots; }

    // Resolves "A/B/C" from the level's top, "." for the place's object, "./B" and "../B"
    // relative to it ("../B" from a top-level object is another top-level object). Null when
    // absent or when the path names the level's top itself; a name shared by two objects on
    // the path is an error.
    SceneObject* ResolveObject(const Place& place, const std::string& path) const;

private:
    std::string _file;
    World& _world;
    AssetLoader* _assets = nullptr;
    SceneObject* _object = nullptr;
    std::string _objectPath;
    std::string _component;
    std::vector<std::string> _fields;
    std::vector<std::function<void(const ReadContext&)>> _fixups;
    std::vector<std::shared_ptr<SceneObject>> _roots;
    std::vector<std::string> _faults;
    bool _gather = false;
};

// Scope guard for the field stack.
class FieldScope {
public:
    FieldScope(ReadContext& ctx, const std::string& name) : _ctx(ctx) { ctx.PushField(name); }
    FieldScope(ReadContext& ctx, std::size_t index) : _ctx(ctx) { ctx.PushIndex(index); }
    ~FieldScope() { _ctx.PopField(); }
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

private:
    ReadContext& _ctx;
};

}  // namespace Engine
