#include "engine/level/ComponentRegistry.h"

#include <stdexcept>
#include <unordered_map>

#include "engine/scene/Services.h"

namespace Engine {

// Every registered type's name, whichever registry took it, for messages about components. Like
// the types themselves it is the same for the whole process, so it is no service's state.
static std::unordered_map<std::type_index, std::string>& TypeNames() {
    static std::unordered_map<std::type_index, std::string> names;
    return names;
}

ComponentRegistry& ComponentRegistry::Global() {
    return Services::Current().Get<ComponentRegistry>();
}

void ComponentRegistry::Add(ComponentType type) {
    auto existing = _types.find(type.name);
    if (existing != _types.end() && existing->second.type != type.type)
        throw std::logic_error("component type name \"" + type.name +
                               "\" registered twice for different types");
    TypeNames()[type.type] = type.name;
    _types[type.name] = std::move(type);
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
    auto it = _types.find(name);
    return it == _types.end() ? nullptr : &it->second;
}

// The names come out sorted, because _types is an ordered map.
std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (auto& [name, type] : _types) names.push_back(name);
    return names;
}

const std::string* ComponentRegistry::NameOf(std::type_index type) {
    auto& names = TypeNames();
    auto it = names.find(type);
    return it == names.end() ? nullptr : &it->second;
}

}  // namespace Engine
