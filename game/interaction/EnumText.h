#pragma once
// The name of an enumeration value as levels and players read it; the number for a value that
// has no name, so that a corrupt value still says what it was.

#include <cstdint>
#include <string>

#include "engine/level/Fields.h"

namespace Core::Model {

template <Engine::NamedEnum E>
std::string EnumText(E value) {
    for (auto& [name, v] : Engine::EnumNames<E>::values)
        if (v == value) return name;
    return std::to_string(static_cast<int64_t>(value));
}

}  // namespace Core::Model
