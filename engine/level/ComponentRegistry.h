#pragma once
// Maps the component type names that levels use to factories and authored-field lists.
// Game subsystems register their types explicitly at start-up (no static-initialiser magic,
// which static libraries would silently drop).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Engine {

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> create;
    std::vector<FieldReader> fields;
};

class ComponentRegistry {
public:
    // The registry of the current engine services (the one the game uses).
    static ComponentRegistry& Global();

    template <class T>
    void Register(const std::string& name) {
        ComponentType type;
        type.name = name;
        type.type = typeid(T);
        type.create = [] { return Component::Make<T>(); };
        if constexpr (Describable<T>) {
            FieldList<T> list;
            T::Describe(list);
            for (auto& reader : list.Readers()) {
                auto read = reader.read;
                // Readers take the concrete type; levels hand them the Component base.
                type.fields.push_back({reader.name,
                                       [read](void* owner, const Json& value, ReadContext& ctx) {
                                           read(static_cast<T*>(static_cast<Component*>(owner)),
                                                value, ctx);
                                       },
                                       reader.required, reader.list});
            }
        }
        Add(std::move(type));
    }

    const ComponentType* Find(const std::string& name) const;
    std::vector<std::string> Names() const;
    static const std::string* NameOf(std::type_index type);

private:
    void Add(ComponentType type);
    std::map<std::string, ComponentType> _types;
};

}  // namespace Engine
