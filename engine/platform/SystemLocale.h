#pragma once
// The user's preferred languages as the system reports them.

#include <string>
#include <vector>

namespace Engine {

class SystemLocale {
public:
    // Most preferred first: "ru-RU", "en", ... Empty when the system says nothing.
    static std::vector<std::string> Preferred();
    // The language of the first preference, lower case ("ru"); "en" when unknown.
    static std::string Language();
};

}  // namespace Engine
