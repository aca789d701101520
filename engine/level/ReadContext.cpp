#include "engine/level/ReadContext.h"

#include <stdexcept>

#include "engine/scene/SceneObject.h"
#include "engine/text/Utf8.h"

namespace Engine {

std::shared_ptr<void> AssetLoader::LoadAsset(std::type_index kind, const std::string& path) {
    throw std::runtime_error("cannot load \"" + path + "\": no loader for assets of type " +
                             kind.name());
}

void ReadContext::PushIndex(std::size_t index) {
    std::string part = "[" + std::to_string(index) + "]";
    _fields.push_back(part);
}

std::string ReadContext::FieldPath() const {
    std::string path;
    for (const auto& part : _fields) {
        if (!path.empty() && part[0] != '[') path += '.';
        path += part;
    }
    return path;
}

// "file: object "A/B", component T, field "f[1].g": message", leaving out the parts that are
// unknown.
static std::string Describe(const std::string& file, const ReadContext::Place& place,
                            const std::string& message) {
    std::string where;
    auto add = [&](const std::string& part) { where += (where.empty() ? "" : ", ") + part; };
    if (!place.objectPath.empty()) add("object \"" + place.objectPath + "\"");
    if (!place.component.empty()) add("component " + place.component);
    if (!place.field.empty()) add("field \"" + place.field + "\"");
    return file + ": " + (where.empty() ? "" : where + ": ") + message;
}

void ReadContext::Fail(const std::string& message) const { Fail(Here(), message); }

void ReadContext::Fail(const Place& place, const std::string& message) const {
    // Messages quote names and values from the file: bytes that are not text are escaped here,
    // before the message becomes an exception's C string (which would end at a NUL).
    throw LevelError(Utf8::Escape(Describe(_file, place, message)));
}

void ReadContext::RunFixups() {
    for (auto& fixup : _fixups) Recover([&] { fixup(*this); });
    _fixups.clear();
}

// Exactly one child of that name, or a clear error: a path must name one object.
static SceneObject* UniqueChild(const ReadContext& ctx, const ReadContext::Place& place,
                                const std::vector<std::shared_ptr<SceneObject>>& candidates,
                                const std::string& name, const std::string& path) {
    SceneObject* found = nullptr;
    for (auto& c : candidates) {
        if (c->Name() != name) continue;
        if (found)
            ctx.Fail(place, "reference \"" + path +
                                "\" is ambiguous: more than one object is named \"" + name + "\"");
        found = c.get();
    }
    return found;
}

SceneObject* ReadContext::ResolveObject(const Place& place, const std::string& path) const {
    if (path.empty()) return nullptr;
    // `current` null with `atTop` set stands for the level's top, whose children are the roots.
    SceneObject* current = nullptr;
    bool atTop = true;
    // Relative when the first step is "." or ".." ("./Child", "../Sibling"); ".hidden/x" is not.
    std::string first = path.substr(0, path.find('/'));
    if (first == "." || first == "..") {
        current = place.object;
        atTop = current == nullptr;
    }
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == ".") {
        } else if (part == "..") {
            if (atTop) return nullptr;  // above the level's top
            current = current->Parent();
            atTop = current == nullptr;
        } else if (!part.empty()) {
            current = UniqueChild(*this, place, atTop ? _roots : current->Children(), part, path);
            if (!current) return nullptr;
            atTop = false;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return current;
}

}  // namespace Engine
