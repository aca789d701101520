/*
 * Turns SDL's list of user locales into tags such as "ru-RU", and cuts the first one down to its
 * bare language.
 */
#include "engine/platform/SystemLocale.h"

#include <SDL2/SDL.h>

#include <cctype>

namespace Engine {

std::vector<std::string> SystemLocale::Preferred() {
    std::vector<std::string> out;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return out;
    // The array ends with an entry whose language is null.
    for (SDL_Locale* l = locales; l->language; ++l) {
        std::string entry = l->language;
        // "C" and "POSIX" name no human language.
        if (entry.empty() || entry == "C" || entry == "POSIX") continue;
        if (l->country && *l->country) entry += std::string("-") + l->country;
        out.push_back(entry);
    }
    SDL_free(locales);
    return out;
}

std::string SystemLocale::Language() {
    auto preferred = Preferred();
    if (preferred.empty()) return "en";
    // Without a dash find returns npos, and substr keeps the whole tag.
    std::string language = preferred.front().substr(0, preferred.front().find('-'));
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return language;
}

}  // namespace Engine
