/*
 * Interns names in a two-way table: the map finds the id for a name, and the vector finds the name
 * for an id.
 */
#include "engine/render/ShaderProperty.h"

#include <unordered_map>
#include <vector>

namespace Engine {

namespace {
struct Table {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
Table& GetTable() {
    static Table table;
    return table;
}
}  // namespace

int ShaderProperty::Id(std::string_view name) {
    Table& table = GetTable();
    std::string key(name);
    auto it = table.ids.find(key);
    if (it != table.ids.end()) return it->second;
    // The id is the name's index in the vector, so ids run 0, 1, 2 in order of first use and
    // entries must not be removed or reordered.
    int id = static_cast<int>(table.names.size());
    table.names.push_back(key);
    table.ids.emplace(std::move(key), id);
    return id;
}

const std::string& ShaderProperty::Name(int id) {
    static const std::string none;
    Table& table = GetTable();
    if (id < 0 || static_cast<std::size_t>(id) >= table.names.size()) return none;
    return table.names[static_cast<std::size_t>(id)];
}

}  // namespace Engine
