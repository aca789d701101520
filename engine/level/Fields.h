#pragma once
// Authored fields: a component (or a plain record) declares its fields once,
//
//   static void Describe(Engine::FieldList<Door>& f) {
//       f.Field("_angle", &Door::_angle).Field("_target", &Door::_target);
//   }
//
// and levels set them by name. FieldCodec<T> reads one JSON value into a T; the codecs below
// cover numbers, strings, vectors, rotations, colours, enums, lists, records and references.

#include <array>
#include <concepts>
#include <exception>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/level/ReadContext.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

using Json = nlohmann::json;

struct FieldReader {
    std::string name;
    std::function<void(void* owner, const Json& value, ReadContext& ctx)> read;
};

template <class Owner>
class FieldList {
public:
    template <class V>
    FieldList& Field(std::string name, V Owner::*member);

    // Pulls in the fields a base class declares.
    template <class Base>
    FieldList& Inherit() {
        FieldList<Base> base;
        Base::Describe(base);
        for (auto& reader : base.Readers()) {
            auto read = reader.read;
            _readers.push_back(
                {reader.name, [read](void* owner, const Json& value, ReadContext& ctx) {
                     read(static_cast<Base*>(static_cast<Owner*>(owner)), value, ctx);
                 }});
        }
        return *this;
    }

    const std::vector<FieldReader>& Readers() const { return _readers; }

private:
    std::vector<FieldReader> _readers;
};

template <class T>
concept Describable = requires(FieldList<T>& f) {
    T::Describe(f);
};

// Maps enum values to the names levels use. Specialise with a `values` array of pairs.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::values;
};

template <NamedEnum E>
const char* EnumName(E value) {
    for (auto& [name, v] : EnumNames<E>::values)
        if (v == value) return name;
    return "?";
}

template <class T, class Enable = void>
struct FieldCodec {
    static_assert(sizeof(T) == 0, "no FieldCodec for this field type");
};

// Reads every key of `object` into `owner` with the given readers; unknown keys are errors.
void ReadFields(const std::vector<FieldReader>& readers, void* owner, const Json& object,
                ReadContext& ctx, const std::string& ownerName);

template <class Owner>
template <class V>
FieldList<Owner>& FieldList<Owner>::Field(std::string name, V Owner::*member) {
    _readers.push_back(
        {std::move(name), [member](void* owner, const Json& value, ReadContext& ctx) {
             FieldCodec<V>::Read(value, static_cast<Owner*>(owner)->*member, ctx);
         }});
    return *this;
}

std::string JsonKind(const Json& value);
// The level name of a registered type, else the C++ name; for messages.
std::string ReadableTypeName(std::type_index type);

template <>
struct FieldCodec<bool> {
    static void Read(const Json& j, bool& out, ReadContext& ctx);
};
template <>
struct FieldCodec<int> {
    static void Read(const Json& j, int& out, ReadContext& ctx);
};
template <>
struct FieldCodec<float> {
    static void Read(const Json& j, float& out, ReadContext& ctx);
};
template <>
struct FieldCodec<double> {
    static void Read(const Json& j, double& out, ReadContext& ctx);
};
template <>
struct FieldCodec<std::string> {
    static void Read(const Json& j, std::string& out, ReadContext& ctx);
};
template <>
struct FieldCodec<glm::vec2> {
    static void Read(const Json& j, glm::vec2& out, ReadContext& ctx);
};
template <>
struct FieldCodec<glm::vec3> {
    static void Read(const Json& j, glm::vec3& out, ReadContext& ctx);
};
// Colours are vec4 (r, g, b, a in 0..1); "#RRGGBB" or "#RRGGBBAA" is accepted too.
template <>
struct FieldCodec<glm::vec4> {
    static void Read(const Json& j, glm::vec4& out, ReadContext& ctx);
};
// Euler degrees [x, y, z], or a quaternion {"x":..,"y":..,"z":..,"w":..}.
template <>
struct FieldCodec<glm::quat> {
    static void Read(const Json& j, glm::quat& out, ReadContext& ctx);
};

template <NamedEnum E>
struct FieldCodec<E> {
    static void Read(const Json& j, E& out, ReadContext& ctx) {
        if (j.is_string()) {
            for (auto& [name, v] : EnumNames<E>::values)
                if (j.get<std::string>() == name) {
                    out = v;
                    return;
                }
            ctx.Fail("unknown value \"" + j.get<std::string>() + "\"");
        }
        if (j.is_number_integer()) {
            if (j.is_number_unsigned() && j.get<unsigned long long>() > 0x7fffffffffffffffull)
                ctx.Fail("unknown value " + j.dump());
            auto raw = j.get<long long>();
            for (auto& [name, v] : EnumNames<E>::values)
                if (static_cast<long long>(v) == raw) {
                    out = v;
                    return;
                }
            ctx.Fail("unknown value " + std::to_string(raw));
        }
        ctx.Fail("expected a name, got " + JsonKind(j));
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& out, ReadContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected a list, got " + JsonKind(j));
        // Sized first: references fixed up later point into these elements.
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            FieldScope scope(ctx, i);
            FieldCodec<T>::Read(j[i], out[i], ctx);
        }
    }
};

// null reads as absent; anything else as a T. Lets a field tell "not authored" from empty.
template <class T>
struct FieldCodec<std::optional<T>> {
    static void Read(const Json& j, std::optional<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        // Read in place: reference fix-ups keep the address of what they fill.
        out.emplace();
        FieldCodec<T>::Read(j, *out, ctx);
    }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static void Read(const Json& j, std::array<T, N>& out, ReadContext& ctx) {
        if (!j.is_array() || j.size() != N) ctx.Fail("expected a list of " + std::to_string(N));
        for (std::size_t i = 0; i < N; ++i) {
            FieldScope scope(ctx, i);
            FieldCodec<T>::Read(j[i], out[i], ctx);
        }
    }
};

template <Describable T>
struct FieldCodec<T> {
    static void Read(const Json& j, T& out, ReadContext& ctx) {
        static const std::vector<FieldReader> readers = [] {
            FieldList<T> list;
            T::Describe(list);
            return list.Readers();
        }();
        static const std::string name = ReadableTypeName(typeid(T));
        ReadFields(readers, &out, j, ctx, name);
    }
};

// Assets (clips, textures) are shared, immutable data held by std::shared_ptr. A level names one
// by its path under assets/ ("sounds/door.wav"), or null for none; it is loaded while the level is
// read, so a missing or undecodable file fails the level with the file, object and field.
// An asset type says what it is called in messages: `static constexpr const char* AssetKind`.
template <class T>
concept AssetType = requires {
    { T::AssetKind } -> std::convertible_to<const char*>;
};

template <AssetType T>
struct FieldCodec<std::shared_ptr<T>> {
    static void Read(const Json& j, std::shared_ptr<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string())
            ctx.Fail(std::string("expected the path of a ") + T::AssetKind + ", got " +
                     JsonKind(j));
        std::string path = j.get<std::string>();
        if (!ctx.Assets())
            ctx.Fail(std::string("cannot load ") + T::AssetKind + " \"" + path +
                     "\": no asset loader");
        try {
            out = ctx.Assets()->template Load<T>(path);
        } catch (const LevelError&) {
            throw;
        } catch (const std::exception& e) {
            ctx.Fail(e.what());
        }
    }
};

// Reference resolution, run after every object of the level exists.
SceneObject* ResolveReferencedObject(const ReadContext& ctx, const ReadContext::Place& place,
                                     const std::string& text, std::string& componentType,
                                     int& componentIndex);
std::shared_ptr<Component> FindReferencedComponent(
    const ReadContext& ctx, const ReadContext::Place& place, SceneObject& object,
    const std::string& text, const std::string& componentType, int componentIndex,
    const std::function<bool(Component*)>& isWanted, const std::string& wantedName);

template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.Reset();
            return;
        }
        if (!j.is_string()) ctx.Fail("expected an object path, got " + JsonKind(j));
        std::string text = j.get<std::string>();
        ctx.AddFixup([&out, text, place = ctx.Here()](const ReadContext& c) {
            std::string type;
            int index = 0;
            SceneObject* object = ResolveReferencedObject(c, place, text, type, index);
            if constexpr (std::is_same_v<T, SceneObject>) {
                if (!type.empty())
                    c.Fail(place, "\"" + text + "\" names a component where an object is expected");
                out = Ref<SceneObject>(object->shared_from_this());
            } else {
                auto found = FindReferencedComponent(
                    c, place, *object, text, type, index,
                    [](Component* candidate) { return dynamic_cast<T*>(candidate) != nullptr; },
                    ReadableTypeName(typeid(T)));
                out = Ref<T>(std::dynamic_pointer_cast<T>(found));
            }
        });
    }
};

}  // namespace Engine
