#include "engine/level/Fields.h"

#include <cstdlib>

#include "engine/level/ComponentRegistry.h"
#include "engine/math/Math.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

std::string JsonKind(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

void ReadFields(const std::vector<FieldReader>& readers, void* owner, const Json& object, ReadContext& ctx,
                const std::string& ownerName) {
    if (!object.is_object()) ctx.Fail("expected an object of fields, got " + JsonKind(object));
    for (auto& [key, value] : object.items()) {
        const FieldReader* reader = nullptr;
        for (auto& r : readers)
            if (r.name == key) reader = &r;
        FieldScope scope(ctx, key);
        if (!reader) ctx.Fail("unknown field of " + ownerName);
        reader->read(owner, value, ctx);
    }
}

void FieldCodec<bool>::Read(const Json& j, bool& out, ReadContext& ctx) {
    if (!j.is_boolean()) ctx.Fail("expected true or false, got " + JsonKind(j));
    out = j.get<bool>();
}

void FieldCodec<int>::Read(const Json& j, int& out, ReadContext& ctx) {
    if (!j.is_number_integer()) ctx.Fail("expected an integer, got " + JsonKind(j));
    auto v = j.get<long long>();
    if (v < INT32_MIN || v > INT32_MAX) ctx.Fail("integer out of range");
    out = static_cast<int>(v);
}

void FieldCodec<float>::Read(const Json& j, float& out, ReadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number, got " + JsonKind(j));
    out = j.get<float>();
}

void FieldCodec<double>::Read(const Json& j, double& out, ReadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number, got " + JsonKind(j));
    out = j.get<double>();
}

void FieldCodec<std::string>::Read(const Json& j, std::string& out, ReadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a string, got " + JsonKind(j));
    out = j.get<std::string>();
}

template <int N>
static void ReadNumbers(const Json& j, float* out, ReadContext& ctx) {
    if (!j.is_array() || j.size() != N) ctx.Fail("expected a list of " + std::to_string(N) + " numbers, got " + JsonKind(j));
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) ctx.Fail("expected a list of " + std::to_string(N) + " numbers");
        out[i] = j[i].get<float>();
    }
}

void FieldCodec<glm::vec2>::Read(const Json& j, glm::vec2& out, ReadContext& ctx) { ReadNumbers<2>(j, &out.x, ctx); }
void FieldCodec<glm::vec3>::Read(const Json& j, glm::vec3& out, ReadContext& ctx) { ReadNumbers<3>(j, &out.x, ctx); }

void FieldCodec<glm::vec4>::Read(const Json& j, glm::vec4& out, ReadContext& ctx) {
    if (j.is_string()) {
        std::string text = j.get<std::string>();
        bool ok = text.size() == 7 || text.size() == 9;
        ok = ok && text[0] == '#' && text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ok) ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + text + "\"");
        auto channel = [&](int i) { return std::strtol(text.substr(1 + 2 * i, 2).c_str(), nullptr, 16) / 255.0f; };
        out = {channel(0), channel(1), channel(2), text.size() == 9 ? channel(3) : 1.0f};
        return;
    }
    ReadNumbers<4>(j, &out.x, ctx);
}

void FieldCodec<glm::quat>::Read(const Json& j, glm::quat& out, ReadContext& ctx) {
    if (j.is_object()) {
        for (const char* key : {"x", "y", "z", "w"})
            if (!j.contains(key) || !j[key].is_number()) ctx.Fail(std::string("quaternion needs a number \"") + key + "\"");
        out = glm::normalize(glm::quat(j["w"].get<float>(), j["x"].get<float>(), j["y"].get<float>(), j["z"].get<float>()));
        return;
    }
    glm::vec3 euler;
    ReadNumbers<3>(j, &euler.x, ctx);
    out = Math::Euler(euler);
}

SceneObject* ResolveReferencedObject(const ReadContext& ctx, const ReadContext::Place& place, const std::string& text,
                                     std::string& componentType, int& componentIndex) {
    std::string path = text;
    componentType.clear();
    componentIndex = 0;
    auto colon = text.find(':');
    if (colon != std::string::npos) {
        path = text.substr(0, colon);
        componentType = text.substr(colon + 1);
        auto bracket = componentType.find('[');
        if (bracket != std::string::npos) {
            if (componentType.back() != ']') ctx.Fail(place, "malformed reference \"" + text + "\"");
            std::string number = componentType.substr(bracket + 1, componentType.size() - bracket - 2);
            char* end = nullptr;
            long index = std::strtol(number.c_str(), &end, 10);
            if (number.empty() || *end != '\0' || index < 0) ctx.Fail(place, "malformed reference \"" + text + "\"");
            componentIndex = static_cast<int>(index);
            componentType = componentType.substr(0, bracket);
        }
    }
    SceneObject* object = ctx.ResolveObject(place, path);
    if (!object) ctx.Fail(place, "reference \"" + text + "\" does not resolve: no object \"" + path + "\" in the level");
    return object;
}

std::shared_ptr<Component> FindReferencedComponent(const ReadContext& ctx, const ReadContext::Place& place,
                                                   SceneObject& object, const std::string& text,
                                                   const std::string& componentType, int componentIndex,
                                                   const std::function<bool(Component*)>& isWanted,
                                                   const char* wantedName) {
    int seen = 0;
    for (auto& c : object.Components()) {
        if (!componentType.empty() && c->TypeName() != componentType) continue;
        if (!isWanted(c.get())) {
            if (!componentType.empty())
                ctx.Fail(place, "reference \"" + text + "\": " + componentType + " is not the kind this field holds");
            continue;
        }
        if (seen++ == componentIndex) return c;
    }
    std::string what = componentType.empty() ? std::string("a component of the field's type (") + wantedName + ")"
                                             : componentType + "[" + std::to_string(componentIndex) + "]";
    ctx.Fail(place, "reference \"" + text + "\" does not resolve: object \"" + object.Path() + "\" has no " + what);
}

}  // namespace Engine
