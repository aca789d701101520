/*
 * Settles whether texts are Russian and keeps the answer with the current engine services. The
 * first IsRussian call takes it from the environment unless Override came earlier; after that it
 * stays fixed.
 */
#include "core/Language.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/scene/Services.h"

namespace Core {

namespace {
struct Choice {
    // Empty means undecided, which is different from a decided false.
    std::optional<bool> isRussian;
};
}  // namespace

std::optional<bool>& Language::State() {
    return Engine::Services::Current().Get<Choice>().isRussian;
}

bool Language::IsRussian() {
    auto& state = State();
    if (!state) state = SystemIsRussian();
    return *state;
}

void Language::Override(bool isRussian) {
    auto& state = State();
    // Repeating the settled value is accepted; only a contradiction throws.
    if (state && *state != isRussian)
        throw std::logic_error(
            "the language is already fixed for this run; choose it before the first text is shown");
    state = isRussian;
}

bool Language::IsRussianLocale(std::string_view locale) {
    // The language code is what precedes the territory, codeset or modifier.
    std::string code;
    // "uk_UA.UTF-8" yields "uk". The unsigned cast matters because std::tolower is undefined for
    // negative values.
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code == "ru" || code == "be" || code == "uk" || code == "rus" || code == "bel" ||
           code == "ukr";
}

// Unset and empty variables look the same to the caller.
static std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

bool Language::SystemIsRussian() {
    // The first non-empty variable decides even when it says no: LC_ALL=en_US beats LANG=ru_RU.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (std::string_view value = Variable(name); !value.empty()) return IsRussianLocale(value);
    // LANGUAGE is a priority list, "uk:ru:en"; its first entry is the language wanted most.
    std::string_view list = Variable("LANGUAGE");
    while (!list.empty()) {
        auto colon = list.find(':');
        std::string_view first = list.substr(0, colon);
        // Empty entries are passed over, so ":uk:en" is judged by "uk".
        if (!first.empty()) return IsRussianLocale(first);
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return false;
}

}  // namespace Core
