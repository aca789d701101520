/*
 * Converts the JSON of authored fields into C++ values and reports faults through the ReadContext.
 * ReadFields matches the keys of an object to a component's readers, and the FieldCodec
 * specialisations check and convert single values. References to objects and components are
 * handled in two steps: the text is read first, then ResolveReferencedObject splits it and finds
 * the object, and FindReferencedComponent picks the component on it. The code after a ctx.Fail
 * call relies on that call not returning.
 */
#include "engine/level/Fields.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/level/ComponentRegistry.h"
#include "engine/math/Math.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

// The article is part of the text because callers append it straight after "got ". A 1 is "an
// integer" while 1.0 is "a number", which explains the message when an int field is given 1.0.
std::string JsonKind(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

bool IsNull(const Json& value) { return value.is_null(); }

std::size_t ListSize(const Json& value, ReadContext& ctx) {
    // The check is needed because size() also answers for other kinds: it is 1 for a number or a
    // string.
    if (!value.is_array()) ctx.Fail("expected a list, got " + JsonKind(value));
    return value.size();
}

// The index must be below ListSize, as operator[] on a const list does no range check.
const Json& ListItem(const Json& list, std::size_t index) { return list[index]; }

// Accepts a value's name or its number, but a number must also be in the table, so the result is
// always one of the listed values. If two names share a value, either one works.
long long ReadEnumValue(const Json& j, const std::vector<std::pair<const char*, long long>>& names,
                        ReadContext& ctx) {
    if (j.is_string()) {
        for (auto& [name, v] : names)
            if (j.get<std::string>() == name) return v;
        ctx.Fail("unknown value \"" + j.get<std::string>() + "\"");
    }
    if (j.is_number_integer()) {
        // As a signed number, 18446744073709551615 would wrap to -1 and could match a listed -1.
        if (j.is_number_unsigned() && j.get<unsigned long long>() > 0x7fffffffffffffffull)
            ctx.Fail("unknown value " + j.dump());
        auto raw = j.get<long long>();
        for (auto& [name, v] : names)
            if (v == raw) return v;
        ctx.Fail("unknown value " + std::to_string(raw));
    }
    ctx.Fail("expected a name, got " + JsonKind(j));
}

// Null means no asset and gives nullopt. Only the JSON kind is checked here; whether the path is
// acceptable or the file exists is not.
std::optional<std::string> ReadAssetPath(const Json& j, const char* assetKind, ReadContext& ctx) {
    if (j.is_null()) return std::nullopt;
    if (!j.is_string())
        ctx.Fail(std::string("expected the path of a ") + assetKind + ", got " + JsonKind(j));
    return j.get<std::string>();
}

// Null means no reference. The text is returned as written, and its ":Type[n]" part is taken apart
// in ResolveReferencedObject.
std::optional<std::string> ReadObjectPath(const Json& j, ReadContext& ctx) {
    if (j.is_null()) return std::nullopt;
    if (!j.is_string()) ctx.Fail("expected an object path, got " + JsonKind(j));
    return j.get<std::string>();
}

// Works in two passes. The first goes over the keys present and reads each one; the second goes
// over the readers, because a required field that was left out has no key to visit. The owner must
// be of the type the readers were built for, as they cast the void pointer back without a check.
void ReadFields(const std::vector<FieldReader>& readers, void* owner, const Json& object,
                ReadContext& ctx, const std::string& ownerName) {
    if (!object.is_object()) ctx.Fail("expected an object of fields, got " + JsonKind(object));
    // Each field on its own: a fault in one is recorded and the others are still read.
    for (auto& [key, value] : object.items()) {
        // Opened outside Recover, so the context still names this field while a fault in it is
        // being handled.
        FieldScope scope(ctx, key);
        // Key and value are structured bindings, which a lambda cannot capture by default before
        // C++20, so they are bound again as references.
        ctx.Recover([&, &key = key, &value = value] {
            const FieldReader* reader = nullptr;
            // The search does not stop at a match, so if two readers share a name the later one is
            // used.
            for (auto& r : readers)
                if (r.name == key) reader = &r;
            if (!reader) ctx.Fail("unknown field of " + ownerName);
            try {
                reader->read(owner, value, ctx);
            } catch (const LevelError&) {
                // Passed on as it is, so a fault that is already a LevelError is not wrapped in a
                // second one.
                throw;
            } catch (const std::exception& e) {
                // A codec that throws something else still gets the field named.
                ctx.Fail(e.what());
            }
        });
    }
    for (auto& reader : readers) {
        if (!reader.required) continue;
        FieldScope scope(ctx, reader.name);
        ctx.Recover([&] {
            // An explicit null counts as not set. The contains test must come first, since
            // operator[] on a const object requires the key to exist.
            const bool absent = !object.contains(reader.name) || object[reader.name].is_null();
            // A required list may be left out altogether; the rule then applies to its elements.
            if (absent && !reader.list) ctx.Fail("required, but not set");
            if (absent) return;
            const Json& value = object[reader.name];
            // For ["a", null] this fails at index 1. Only the first null is reported, since the
            // failure leaves the lambda.
            for (std::size_t i = 0; value.is_array() && i < value.size(); ++i)
                if (value[i].is_null()) {
                    FieldScope at(ctx, i);
                    ctx.Fail("required, but not set");
                }
        });
    }
}

void FieldCodec<bool>::Read(const Json& j, bool& out, ReadContext& ctx) {
    if (!j.is_boolean()) ctx.Fail("expected true or false, got " + JsonKind(j));
    out = j.get<bool>();
}

void FieldCodec<int>::Read(const Json& j, int& out, ReadContext& ctx) {
    if (!j.is_number_integer()) ctx.Fail("expected an integer, got " + JsonKind(j));
    // Above 2^63 the JSON value is unsigned, and reading it as signed would wrap it negative.
    if (j.is_number_unsigned() &&
        j.get<unsigned long long>() > static_cast<unsigned long long>(INT32_MAX))
        ctx.Fail("integer out of range");
    // Handles values stored as signed: -2147483648 passes and -2147483649 is refused.
    auto v = j.get<long long>();
    if (v < INT32_MIN || v > INT32_MAX) ctx.Fail("integer out of range");
    out = static_cast<int>(v);
}

void FieldCodec<float>::Read(const Json& j, float& out, ReadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number, got " + JsonKind(j));
    // Beyond float's range the conversion is undefined; 1e39 is a typo, not infinity.
    double v = j.get<double>();
    // The size test is false for NaN, so the finite test is needed beside it.
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max())
        ctx.Fail("number out of range");
    out = static_cast<float>(v);
}

void FieldCodec<double>::Read(const Json& j, double& out, ReadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number, got " + JsonKind(j));
    out = j.get<double>();
}

void FieldCodec<std::string>::Read(const Json& j, std::string& out, ReadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a string, got " + JsonKind(j));
    out = j.get<std::string>();
}

// Reads exactly N numbers into N consecutive floats, so the pointer must be to the first of them.
// Values are stored as they are read: if the third is bad, the first two have already been
// overwritten.
template <int N>
static void ReadNumbers(const Json& j, float* out, ReadContext& ctx) {
    const std::string expected = "expected a list of " + std::to_string(N) + " numbers, got ";
    if (!j.is_array()) ctx.Fail(expected + JsonKind(j));
    if (j.size() != N) ctx.Fail(expected + std::to_string(j.size()));
    for (int i = 0; i < N; ++i) {
        // Adds the index to the place, so a fault names the element and not just the list.
        FieldScope scope(ctx, static_cast<std::size_t>(i));
        FieldCodec<float>::Read(j[i], out[i], ctx);
    }
}

void FieldCodec<glm::vec2>::Read(const Json& j, glm::vec2& out, ReadContext& ctx) {
    ReadNumbers<2>(j, &out.x, ctx);
}
void FieldCodec<glm::vec3>::Read(const Json& j, glm::vec3& out, ReadContext& ctx) {
    ReadNumbers<3>(j, &out.x, ctx);
}

// Takes a hex colour or a list of four numbers. List values are stored as given, with no limit to
// 0..1.
void FieldCodec<glm::vec4>::Read(const Json& j, glm::vec4& out, ReadContext& ctx) {
    if (j.is_string()) {
        std::string text = j.get<std::string>();
        // Seven characters are '#' and three pairs of digits, nine add a pair for alpha. The size
        // is tested first so that text[0] is only read from a string that has one.
        bool ok = text.size() == 7 || text.size() == 9;
        ok = ok && text[0] == '#' &&
             text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ok) ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + text + "\"");
        // Channel i starts after the '#' and i pairs. "#FF8000" gives 255/255 = 1, 128/255 = about
        // 0.502 and 0, with alpha 1 because the text has no fourth pair.
        auto channel = [&](int i) {
            return std::strtol(text.substr(1 + 2 * i, 2).c_str(), nullptr, 16) / 255.0f;
        };
        out = {channel(0), channel(1), channel(2), text.size() == 9 ? channel(3) : 1.0f};
        return;
    }
    ReadNumbers<4>(j, &out.x, ctx);
}

// Takes an object with x, y, z and w, or a list of three Euler angles, which Math::Euler turns
// into a quaternion.
void FieldCodec<glm::quat>::Read(const Json& j, glm::quat& out, ReadContext& ctx) {
    if (j.is_object()) {
        for (const char* key : {"x", "y", "z", "w"})
            if (!j.contains(key) || !j[key].is_number())
                ctx.Fail(std::string("quaternion needs a number \"") + key + "\"");
        // The constructor takes w first, unlike the order of the keys checked above.
        glm::quat q(j["w"].get<float>(), j["x"].get<float>(), j["y"].get<float>(),
                    j["z"].get<float>());
        // A zero quaternion is no rotation at all; normalising it gives NaN.
        float length = glm::length(q);
        // Written as a negated comparison so that NaN fails too. The finite test catches overflow:
        // components of 1e30 have squares beyond float's range.
        if (!(length > 1e-6f) || !std::isfinite(length)) ctx.Fail("quaternion must not be zero");
        out = q / length;
        return;
    }
    glm::vec3 euler;
    ReadNumbers<3>(j, &euler.x, ctx);
    out = Math::Euler(euler);
}

// Splits a reference at its first colon and finds the object named before it. "Door:Light[2]"
// gives the object "Door", type "Light" and index 2; plain "Door" leaves the type empty and the
// index 0. Both outputs are reset first, so nothing remains from an earlier call.
SceneObject* ResolveReferencedObject(const ReadContext& ctx, const ReadContext::Place& place,
                                     const std::string& text, std::string& componentType,
                                     int& componentIndex) {
    std::string path = text;
    componentType.clear();
    componentIndex = 0;
    auto colon = text.find(':');
    if (colon != std::string::npos) {
        path = text.substr(0, colon);
        componentType = text.substr(colon + 1);
        auto bracket = componentType.find('[');
        if (bracket != std::string::npos) {
            // A final ']' also proves that at least two characters follow from the bracket on, so
            // the length computed below cannot go under zero.
            if (componentType.back() != ']')
                ctx.Fail(place, "malformed reference \"" + text + "\"");
            std::string number =
                componentType.substr(bracket + 1, componentType.size() - bracket - 2);
            char* end = nullptr;
            long index = std::strtol(number.c_str(), &end, 10);
            // strtol alone would accept leading spaces and a sign, as in "[+2]"; only plain digits
            // are allowed.
            bool digits =
                !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
            // The limit also covers numbers too long for strtol, which returns LONG_MAX for them,
            // and it keeps the cast to int in range.
            if (!digits || *end != '\0' || index > 100000)
                ctx.Fail(place, "malformed reference \"" + text + "\"");
            componentIndex = static_cast<int>(index);
            componentType = componentType.substr(0, bracket);
        }
    }
    // Happens for ":Light"; a component on the same object is written ".:Light".
    if (path.empty())
        ctx.Fail(place, "reference \"" + text + "\" names no object (\".\" is the object itself)");
    SceneObject* object = ctx.ResolveObject(place, path);
    if (!object)
        ctx.Fail(place, "reference \"" + text + "\" does not resolve: no object \"" + path +
                            "\" in the level");
    return object;
}

// Goes through the object's components in order and returns the match at componentIndex. With a
// type name, a match has exactly that name; without one, it is whatever isWanted accepts.
// wantedName must not be empty, because its first letter chooses "a" or "an" in the message.
std::shared_ptr<Component> FindReferencedComponent(
    const ReadContext& ctx, const ReadContext::Place& place, SceneObject& object,
    const std::string& text, const std::string& componentType, int componentIndex,
    const std::function<bool(Component*)>& isWanted, const std::string& wantedName) {
    int seen = 0;
    for (auto& c : object.Components()) {
        if (!componentType.empty() && c->TypeName() != componentType) continue;
        if (!isWanted(c.get())) {
            // A component with the right name but the wrong kind is an error in the reference, so
            // the search ends at once. Without a name it is just passed over.
            if (!componentType.empty())
                ctx.Fail(place,
                         "reference \"" + text + "\": " + componentType + " is not " +
                             (std::string("AEIOU").find(wantedName.front()) != std::string::npos
                                  ? "an "
                                  : "a ") +
                             wantedName + ", the kind this field holds");
            continue;
        }
        // Counts matches only, from zero: index 1 lets the first match go by and returns the
        // second.
        if (seen++ == componentIndex) return c;
    }
    std::string what = componentType.empty()
                           ? std::string("component of the field's type (") + wantedName + ")"
                           : componentType + "[" + std::to_string(componentIndex) + "]";
    ctx.Fail(place, "reference \"" + text + "\" does not resolve: object \"" + object.Path() +
                        "\" has no " + what);
}

// Uses the name levels know the type by when it is registered, and otherwise a shortened C++ name.
std::string ReadableTypeName(std::type_index type) {
    if (const std::string* name = ComponentRegistry::NameOf(type)) return *name;
    // A base kind no level names by itself (Collider, Renderer): its plain class name, without
    // the C++ namespaces a level author never sees.
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Copied into a string before the buffer is freed. If demangling fails, the raw type name is
    // used, and free accepts the null pointer.
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Template names stay whole because the last "::" may be inside the arguments:
    // "A::Box<B::Clip>" would be cut to "Clip>".
    if (auto colons = name.rfind("::");
        colons != std::string::npos && name.find('<') == std::string::npos)
        name = name.substr(colons + 2);
    return name;
}

}  // namespace Engine
