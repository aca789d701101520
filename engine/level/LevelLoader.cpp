/*
 * Turns level JSON into a tree of staged objects, or into one error text that lists the faults
 * found. Build checks the name and reads the file, then BuildFromText parses it and hands it to
 * ReadLevel, which walks objects, their components and their children recursively. One ReadContext
 * goes through the whole walk: it holds the current object, component and field for messages, the
 * root objects, the recorded faults and the reference fixups. Faults are thrown by Fail and caught
 * by the nearest Recover, so where a Recover stands decides how much is skipped after a fault.
 * Fixups run last, once the objects they may name exist.
 */
#include "engine/level/LevelLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/level/DuplicateKeys.h"
#include "engine/math/Math.h"
#include "engine/text/Utf8.h"

namespace Engine {

namespace fs = std::filesystem;

// The registry is kept by reference, so it must outlive the loader.
LevelLoader::LevelLoader(const ComponentRegistry& registry, std::string levelsDir)
    : _registry(registry), _levelsDir(std::move(levelsDir)) {}

// Accepts 1 to 128 characters, so "Room 2.night" passes, while ".hidden", "a..b" and "sub/room"
// are refused. Without slashes or "..", the name stays a single file name when it is joined to the
// folder.
bool LevelLoader::IsValidLevelName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) {
                           // The parameter is unsigned char because isalnum is undefined for
                           // negative values, which plain char can give for bytes above 127.
                           return std::isalnum(c) || c == '_' || c == '-' || c == ' ' || c == '.';
                       }) &&
           name.find("..") == std::string::npos;
}

std::vector<std::string> LevelLoader::LevelNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened yields an empty range, and so an empty
    // list, instead of an exception.
    for (auto& entry : fs::directory_iterator(_levelsDir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The name is checked first, so a refused name never reaches the file system. File system errors
// count as "no such level".
bool LevelLoader::HasLevel(const std::string& levelName) const {
    std::error_code ec;
    return IsValidLevelName(levelName) &&
           fs::is_regular_file(fs::path(_levelsDir) / (levelName + ".json"), ec);
}

// Failures here come back as a Result with no roots and a message. Nothing is created in the world
// until the text has been read and parsed.
LevelSource::Result LevelLoader::Build(World& world, const std::string& levelName) {
    if (!IsValidLevelName(levelName))
        return {{}, "level name \"" + levelName + "\" is not a valid level name"};
    std::string file = (fs::path(_levelsDir) / (levelName + ".json")).string();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return {{}, file + ": level \"" + levelName + "\" not found"};
    // Levels are small; a huge file is a mistake (a wrong file renamed), not something to parse.
    constexpr std::uintmax_t MaxLevelBytes = 64u << 20;
    // The limit applies only when the size could be read; a failed query falls through to the open
    // below. A file of exactly 67108864 bytes is still accepted.
    if (auto size = fs::file_size(file, ec); !ec && size > MaxLevelBytes)
        return {{}, file + ": larger than 64 MiB; not a level"};
    // Binary mode hands the parser the bytes as they are on disk, with no newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) return {{}, file + ": cannot read level \"" + levelName + "\""};
    std::stringstream text;
    text << in.rdbuf();
    return BuildFromText(world, file, text.str());
}

LevelSource::Result LevelLoader::BuildFromText(World& world, const std::string& file,
                                               const std::string& text) {
    // With exceptions off, malformed text gives a discarded value instead of throwing.
    Json data = Json::parse(text, nullptr, false);
    if (data.is_discarded()) {
        // Parse again with exceptions on, for the position of the fault.
        try {
            Json reparsed = Json::parse(text);
            (void)reparsed;
        } catch (const Json::exception& e) {
            // A syntax error or a number too large for a double (out_of_range). Drop the
            // library's "[json.exception.parse_error.101] " tag; keep line and column.
            std::string what = e.what();
            if (auto tag = what.find("] ");
                what.rfind("[json.", 0) == 0 && tag != std::string::npos)
                what = what.substr(tag + 2);
            // The library quotes the bytes it last read, which may be anything.
            return {{}, file + ": malformed JSON: " + Utf8::Escape(what)};
        }
        // Reached only if the second parse does not throw; the level still fails, just without a
        // position.
        return {{}, file + ": malformed JSON"};
    }
    ReadContext ctx(file, world);
    ctx.SetAssets(_assets);
    ctx.GatherFaults(true);
    // Runs before any check of the level's shape, so the callback may be given any valid JSON,
    // even a bare list or number.
    if (_prefetch) _prefetch(data);
    try {
        ReadLevel(data, text, file, ctx);
    } catch (const LevelError& e) {
        // Takes the faults that no Recover inside ReadLevel caught, such as a missing "objects"
        // list. Those end the read, but faults recorded earlier are still reported with them.
        ctx.Record(e);  // escaped where it was made
    } catch (const std::exception& e) {
        // Whatever else goes wrong while building fails this level only, never the running one.
        ctx.Record(LevelError(Utf8::Escape(file + ": " + e.what())));
    }
    // A single fault is enough to withhold the roots, even when most objects were built.
    if (!ctx.Faults().empty()) return {{}, JoinFaults(ctx.Faults())};
    return {ctx.Roots(), ""};
}

// One line per fault; a file broken throughout is not worth thousands of lines.
std::string LevelLoader::JoinFaults(const std::vector<std::string>& faults) {
    // With 250 faults the text has 100 of them, then "... and 150 more faults".
    constexpr std::size_t MaxFaults = 100;
    std::string joined;
    for (std::size_t i = 0; i < faults.size() && i < MaxFaults; ++i)
        joined += (i ? "\n" : "") + faults[i];
    if (faults.size() > MaxFaults)
        joined += "\n... and " + std::to_string(faults.size() - MaxFaults) + " more faults";
    return joined;
}

void LevelLoader::ReadLevel(const Json& data, const std::string& text, const std::string& file,
                            ReadContext& ctx) {
    // Searched for in the raw text, because the parsed object keeps one value per key and no
    // longer shows the repeat. It is recoverable, so the rest of the level is still checked.
    if (auto duplicate = FindDuplicateKey(text))
        ctx.Recover([&] { FailDuplicate(ctx, data, *duplicate); });
    // Not wrapped in Recover: without an object at the top there is nothing further to read.
    if (!data.is_object()) ctx.Fail("a level is an object with \"objects\"");
    for (auto& [key, value] : data.items())
        if (key != "objects" && key != "name")
            ctx.Recover([&, &key = key] {
                ctx.Fail("unknown key \"" + key + "\" at the top of the level");
            });
    if (data.contains("name")) {
        // The file name is the level's name; a different one inside is a copy not renamed.
        std::string stem = fs::path(file).stem().string();
        // "name" is optional. When present in Kitchen.json it must be exactly "Kitchen".
        FieldScope scope(ctx, "name");
        ctx.Recover([&] {
            if (!data["name"].is_string())
                ctx.Fail("expected a string, got " + JsonKind(data["name"]));
            // Fail does not return, so the value is known to be a string here.
            if (data["name"].get<std::string>() != stem)
                ctx.Fail("\"" + data["name"].get<std::string>() +
                         "\" does not match the file name \"" + stem + "\"");
        });
    }
    if (!data.contains("objects") || !data["objects"].is_array())
        ctx.Fail("\"objects\" must be a list");
    const Json& objects = data["objects"];
    // Each top-level object has its own Recover, so one that cannot be read does not hide the
    // faults of the next. Top-level objects have no parent, an empty parent path and depth 0.
    for (std::size_t i = 0; i < objects.size(); ++i)
        ctx.Recover([&] { ReadObject(objects[i], ctx, nullptr, "", i, 0, ctx.Roots()); });
    // Must stay after the loop: a reference may name an object that comes later in the file.
    ctx.RunFixups();
}

// Names the place of a key written twice as the other faults are named: object path, component
// and field, read back along the key's path through the parsed level.
void LevelLoader::FailDuplicate(const ReadContext& ctx, const Json& data,
                                const DuplicateKey& duplicate) {
    // Example: the path objects, 2, components, 0, fields, "_points", 1 with key "x" gives the
    // object's name, the component's type and the field "_points[1].x".
    ReadContext::Place place;
    std::string field;
    // Joins parts with dots, except before an index, so "_points" and "[1]" become "_points[1]".
    auto addField = [&](const std::string& part) {
        if (!field.empty() && part[0] != '[') field += '.';
        field += part;
    };
    const Json* node = &data;
    std::size_t i = 0;
    const auto& path = duplicate.path;
    auto keyAt = [&](std::size_t at) -> const std::string* {
        return std::get_if<std::string>(&path[at]);
    };
    auto indexAt = [&](std::size_t at) -> const std::size_t* {
        return std::get_if<std::size_t>(&path[at]);
    };
    // Down "objects"/"children" lists to the object, then "components" to the component and
    // "fields" to the field; whatever is left is the field's inner path.
    while (i + 1 < path.size() && place.component.empty()) {
        const std::string* key = keyAt(i);
        const std::size_t* index = indexAt(i + 1);
        // The walk stops at the first step that is not a list key followed by an index. The steps
        // from there on are not lost: they become the field's path below.
        if (!key || !index || !node->is_object() || !node->contains(*key)) break;
        const Json& list = (*node)[*key];
        // The path comes from the text, but the parsed tree keeps one value of a repeated key, so
        // an index may lie beyond the list that was kept.
        if (!list.is_array() || *index >= list.size()) break;
        const Json& item = list[*index];
        if (*key == "objects" || *key == "children") {
            // An entry without a usable name is shown by its position, such as "[2]", so the path
            // still has one step per level.
            const bool named =
                item.is_object() && item.contains("name") && item["name"].is_string();
            std::string name =
                named ? item["name"].get<std::string>() : "[" + std::to_string(*index) + "]";
            place.objectPath += (place.objectPath.empty() ? "" : "/") + name;
        } else if (*key == "components") {
            const bool typed =
                item.is_object() && item.contains("type") && item["type"].is_string();
            // Setting the component also ends the loop, since objects do not nest inside
            // components.
            place.component =
                typed ? item["type"].get<std::string>() : "[" + std::to_string(*index) + "]";
        } else {
            break;
        }
        node = &item;
        i += 2;
    }
    // "fields" is dropped so that the message shows the field's own name. A repeated "type" has no
    // such step and is reported as the field "type".
    if (!place.component.empty() && i < path.size() && keyAt(i) && *keyAt(i) == "fields") ++i;
    for (; i < path.size(); ++i) {
        if (const std::string* key = keyAt(i))
            addField(*key);
        else
            addField("[" + std::to_string(*indexAt(i)) + "]");
    }
    // The path leads to the object that holds the repeated key, so the key itself is added last.
    addField(duplicate.key);
    place.field = field;
    ctx.Fail(place, "duplicate key \"" + duplicate.key + "\"; each key may appear once");
}

// ReadObjectKey refuses keys missing from this set. "name", "components" and "children" are listed
// so that they pass there, but ReadObject reads them itself; a new simple key needs an entry here
// and a branch there.
static const std::set<std::string> ObjectKeys = {"name",       "tag",      "layer",    "active",
                                                 "keep",       "position", "rotation", "scale",
                                                 "components", "children"};

// A name must be usable as one step of a path: "/" and ":" split paths, "." and ".." move.
static bool IsValidObjectName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/:") == std::string::npos;
}

// Deeper nesting than this is a broken file, not a level; it would only exhaust the stack.
static constexpr int MaxObjectDepth = 256;

// Reads one entry and then its children, depth first. A fault before the object is created skips
// the entry with its whole subtree; after that, faults are recorded one by one and reading goes
// on.
void LevelLoader::ReadObject(const Json& data, ReadContext& ctx, SceneObject* parent,
                             const std::string& parentPath, std::size_t index, int depth,
                             std::vector<std::shared_ptr<SceneObject>>& roots) {
    // Until the object has a name, faults are placed at its entry in the parent's list.
    ctx.SetCurrentObject(parent, parentPath);
    // Clears the component left in the context by whatever was read before, so faults here are not
    // blamed on it.
    ctx.SetComponent("");
    FieldScope entry(ctx, parent ? "children" : "objects");
    FieldScope at(ctx, index);
    // Top-level objects have depth 0, so depths 0 to 255 are accepted and 256 fails.
    if (depth >= MaxObjectDepth)
        ctx.Fail("objects nested deeper than " + std::to_string(MaxObjectDepth));
    if (!data.is_object()) ctx.Fail("an object entry must be a JSON object, got " + JsonKind(data));
    {
        FieldScope nameScope(ctx, "name");
        if (!data.contains("name")) ctx.Fail("an object needs a \"name\"");
        if (!data["name"].is_string()) ctx.Fail("expected a string, got " + JsonKind(data["name"]));
        if (!IsValidObjectName(data["name"].get<std::string>()))
            ctx.Fail("\"" + data["name"].get<std::string>() +
                     "\" is not a usable object name (empty, \".\", \"..\", or contains \"/\" or "
                     "\":\")");
    }
    std::string name = data["name"].get<std::string>();
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    auto object = ctx.GetWorld().CreateStagedObject(name);
    // The object is placed by its path from here on; the entry scopes stay until the return.
    ReadContext::FieldStackReset reset(ctx);
    ctx.SetCurrentObject(object.get(), path);
    if (parent)
        object->SetParent(parent, false);
    else
        roots.push_back(object);

    // Each key, component and child on its own: a fault in one is recorded, the rest still read.
    for (auto& [key, value] : data.items())
        ctx.Recover([&, &key = key, &value = value] {
            ReadObjectKey(key, value, ctx, *object, parent != nullptr);
        });
    if (data.contains("components")) {
        const Json& components = data["components"];
        // Recover returns after recording the fault, which is why the loop condition tests
        // is_array again.
        ctx.Recover([&] {
            if (!components.is_array()) ctx.Fail("\"components\" must be a list");
        });
        for (std::size_t i = 0; components.is_array() && i < components.size(); ++i) {
            ctx.SetCurrentObject(object.get(), path);
            ctx.Recover([&] { ReadComponent(components[i], ctx, *object, i); });
        }
    }
    ctx.SetCurrentObject(object.get(), path);
    // The context still names the last component read; without this, a bad "children" value would
    // be reported against it.
    ctx.SetComponent("");
    if (data.contains("children")) {
        const Json& children = data["children"];
        ctx.Recover([&] {
            if (!children.is_array()) ctx.Fail("\"children\" must be a list");
        });
        // A child changes the current object and nothing here puts it back. That works because
        // each ReadObject sets its own place on entry.
        for (std::size_t i = 0; children.is_array() && i < children.size(); ++i)
            ctx.Recover(
                [&] { ReadObject(children[i], ctx, object.get(), path, i, depth + 1, roots); });
    }
}

void LevelLoader::ReadObjectKey(const std::string& key, const Json& value, ReadContext& ctx,
                                SceneObject& object, bool hasParent) {
    // Checked before the scope is opened, so an unknown key is reported against the object and not
    // as a field of it.
    if (!ObjectKeys.count(key)) ctx.Fail("unknown key \"" + key + "\"");
    {
        FieldScope scope(ctx, key);
        if (key == "tag") {
            // Each branch reads into a local first, so a value that fails to read never reaches
            // the object.
            std::string tag;
            FieldCodec<std::string>::Read(value, tag, ctx);
            object.SetTag(tag);
        } else if (key == "layer") {
            int layer = 0;
            FieldCodec<int>::Read(value, layer, ctx);
            if (layer < 0 || layer > 31) ctx.Fail("layer must be 0..31");
            object.SetLayer(layer);
        } else if (key == "active") {
            bool active = true;
            FieldCodec<bool>::Read(value, active, ctx);
            object.SetActive(active);
        } else if (key == "keep") {
            bool keep = false;
            FieldCodec<bool>::Read(value, keep, ctx);
            // An explicit false is accepted on a child; only true is refused.
            if (keep && hasParent)
                ctx.Fail("only top-level objects can be kept across level loads");
            if (keep) object.KeepOnLevelLoad();
        } else if (key == "position") {
            glm::vec3 p;
            FieldCodec<glm::vec3>::Read(value, p, ctx);
            object.GetTransform().SetLocalPosition(p);
        } else if (key == "rotation") {
            glm::quat r;
            FieldCodec<glm::quat>::Read(value, r, ctx);
            object.GetTransform().SetLocalRotation(r);
        } else if (key == "scale") {
            glm::vec3 s;
            FieldCodec<glm::vec3>::Read(value, s, ctx);
            object.GetTransform().SetLocalScale(s);
        }
    }
}

void LevelLoader::ReadComponent(const Json& data, ReadContext& ctx, SceneObject& object,
                                std::size_t index) {
    // Until the type is known, the message identifies the component by its index, not by the type
    // of the one before it.
    ctx.SetComponent("");
    if (!data.is_object() || !data.contains("type") || !data["type"].is_string())
        ctx.Fail("component " + std::to_string(index) + " needs a \"type\" string");
    std::string typeName = data["type"].get<std::string>();
    ctx.SetComponent(typeName);
    const ComponentType* type = _registry.Find(typeName);
    // An unknown type ends this component, because its type supplies the readers for its fields.
    // Unknown keys below are only recorded.
    if (!type) ctx.Fail("unknown component type \"" + typeName + "\"");
    for (auto& [key, value] : data.items())
        if (key != "type" && key != "enabled" && key != "fields")
            ctx.Recover([&, &key = key] { ctx.Fail("unknown key \"" + key + "\""); });

    std::shared_ptr<Component> component;
    // Whatever exception creation throws is turned into a level fault that carries the object and
    // component.
    try {
        component = type->create();
    } catch (const std::exception& e) {
        ctx.Fail(std::string("cannot create the component: ") + e.what());
    }
    if (data.contains("enabled")) {
        FieldScope scope(ctx, "enabled");
        // A bad "enabled" is recorded on its own, so the component's fields are still checked.
        ctx.Recover([&] {
            bool enabled = true;
            FieldCodec<bool>::Read(data["enabled"], enabled, ctx);
            component->SetEnabled(enabled);
        });
    }
    // Attached before its fields are read: reference fixups keep addresses inside the component
    // and write there after this call has returned, so the object has to hold it by then.
    object.AttachComponent(component);
    // Read even when absent: a component with required fields needs them authored.
    static const Json NoFields = Json::object();
    ReadFields(type->fields, component.get(), data.contains("fields") ? data["fields"] : NoFields,
               ctx, typeName);
}

}  // namespace Engine
