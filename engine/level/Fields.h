#pragma once
// Authored fields: a component (or a plain record) declares its fields once,
//
//   static void Describe(Engine::FieldList<Door>& f) {
//       f.Field("_angle", &Door::_angle).Field("_target", &Door::_target);
//   }
//
// and levels set them by name. FieldCodec<T> reads one JSON value into a T; the codecs below
// cover numbers, strings, vectors, rotations, colours, enums, lists, records and references.
// Only the JSON library's forward declarations are seen here: the templates below reach values
// through the functions under "JSON access", so the many headers that declare fields do not
// parse the whole library.

#include <array>
#include <concepts>
#include <exception>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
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
    // The level must give it a value: not left out, not null. For a list: no null element (an
    // empty or absent list is fine).
    bool required = false;
    bool list = false;
};

template <class V>
inline constexpr bool IsList = false;
template <class V>
inline constexpr bool IsList<std::vector<V>> = true;

template <class Owner>
class FieldList {
public:
    // `member` may be declared by a base class of Owner.
    template <class V, class Declaring>
    FieldList& Field(std::string name, V Declaring::*member);
    // A field the level must set (a reference the component cannot work without): left out or
    // null (for a list: holding a null), it fails the level with the file, object and field.
    template <class V, class Declaring>
    FieldList& Required(std::string name, V Declaring::*member);

    // Pulls in the fields a base class declares.
    template <class Base>
    FieldList& Inherit() {
        FieldList<Base> base;
        Base::Describe(base);
        for (auto& reader : base.Readers()) {
            auto read = reader.read;
            _readers.push_back({reader.name,
                                [read](void* owner, const Json& value, ReadContext& ctx) {
                                    read(static_cast<Base*>(static_cast<Owner*>(owner)), value,
                                         ctx);
                                },
                                reader.required, reader.list});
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

// Reads every key of `object` into `owner` with the given readers; unknown keys are errors, and
// so are required fields left unset.
void ReadFields(const std::vector<FieldReader>& readers, void* owner, const Json& object,
                ReadContext& ctx, const std::string& ownerName);

template <class Owner>
template <class V, class Declaring>
FieldList<Owner>& FieldList<Owner>::Field(std::string name, V Declaring::*member) {
    static_assert(std::is_base_of_v<Declaring, Owner>, "a field of another class");
    _readers.push_back(
        {std::move(name), [member](void* owner, const Json& value, ReadContext& ctx) {
             FieldCodec<V>::Read(value, static_cast<Owner*>(owner)->*member, ctx);
         }});
    return *this;
}

template <class Owner>
template <class V, class Declaring>
FieldList<Owner>& FieldList<Owner>::Required(std::string name, V Declaring::*member) {
    Field(std::move(name), member);
    _readers.back().required = true;
    _readers.back().list = IsList<V>;
    return *this;
}

std::string JsonKind(const Json& value);

// JSON access for the templates here (the library's full header stays in the .cpp files).
bool IsNull(const Json& value);
// The size of a list; anything else fails "expected a list".
std::size_t ListSize(const Json& value, ReadContext& ctx);
const Json& ListItem(const Json& list, std::size_t index);
// An enum's value by name (or by number) among `names`; else a level error.
long long ReadEnumValue(const Json& value,
                        const std::vector<std::pair<const char*, long long>>& names,
                        ReadContext& ctx);
// A path string, or nothing for null; anything else fails, naming what the field holds.
std::optional<std::string> ReadAssetPath(const Json& value, const char* assetKind,
                                         ReadContext& ctx);
std::optional<std::string> ReadObjectPath(const Json& value, ReadContext& ctx);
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
        static const std::vector<std::pair<const char*, long long>> names = [] {
            std::vector<std::pair<const char*, long long>> list;
            for (auto& [name, v] : EnumNames<E>::values)
                list.emplace_back(name, static_cast<long long>(v));
            return list;
        }();
        out = static_cast<E>(ReadEnumValue(j, names, ctx));
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& out, ReadContext& ctx) {
        const std::size_t size = ListSize(j, ctx);
        // Sized first: references fixed up later point into these elements.
        out.clear();
        out.resize(size);
        for (std::size_t i = 0; i < size; ++i) {
            FieldScope scope(ctx, i);
            ctx.Recover([&] { FieldCodec<T>::Read(ListItem(j, i), out[i], ctx); });
        }
    }
};

// null reads as absent; anything else as a T. Lets a field tell "not authored" from empty.
template <class T>
struct FieldCodec<std::optional<T>> {
    static void Read(const Json& j, std::optional<T>& out, ReadContext& ctx) {
        if (IsNull(j)) {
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
        if (ListSize(j, ctx) != N) ctx.Fail("expected a list of " + std::to_string(N));
        for (std::size_t i = 0; i < N; ++i) {
            FieldScope scope(ctx, i);
            FieldCodec<T>::Read(ListItem(j, i), out[i], ctx);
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
        std::optional<std::string> named = ReadAssetPath(j, T::AssetKind, ctx);
        if (!named) {
            out.reset();
            return;
        }
        const std::string& path = *named;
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
        std::optional<std::string> named = ReadObjectPath(j, ctx);
        if (!named) {
            out.Reset();
            return;
        }
        std::string text = std::move(*named);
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
